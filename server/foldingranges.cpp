#include "server/foldingranges.h"

#include "language/folds.h"
#include "server/jsonwriter.h"
#include "server/opendocument.h"

using namespace Qt::StringLiterals;

QByteArray foldingRanges(const OpenDocument& document, qint64 limit,
                         const Cancellation& cancellation) {
    JsonWriter json;
    json.beginArray();
    qint64 count = 0;
    for (const Folds::Fold& fold : Folds::foldsOf(document.text.text(), cancellation)) {
        if (limit >= 0 && count >= limit)
            break;
        // A client shows a fold's last line: the line of a brace that begins its line stays
        // in view, below the fold.
        const qsizetype endLine = fold.closedAtLineStart ? fold.lastLine - 1 : fold.lastLine;
        if (endLine <= fold.startLine)
            continue;
        json.beginObject()
            .key("startLine"_L1)
            .value(qint64(fold.startLine))
            .key("endLine"_L1)
            .value(qint64(endLine))
            .endObject();
        ++count;
    }
    json.endArray();
    return json.take();
}
