#include "server/hover.h"

#include "language/lookup.h"
#include "language/namespan.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <limits>

QJsonValue hoverAt(OpenDocument& document, qsizetype offset, PositionEncoding encoding) {
    const TextPieces text(document.text.text());
    const NameSpan::Span span = NameSpan::around(text, offset);
    if (span.isEmpty())
        return QJsonValue();
    document.index.document().update(std::numeric_limits<qsizetype>::max());
    const QString tip = LookUp::tipOf(document.index, text.slice(span.start, span.end));
    if (tip.isEmpty())
        return QJsonValue();
    return QJsonObject{
        {QStringLiteral("contents"),
         QJsonObject{{QStringLiteral("kind"), QStringLiteral("plaintext")},
                     {QStringLiteral("value"), tip}}},
        {QStringLiteral("range"), Lsp::rangeJson(document.text, span.start, span.end, encoding)}};
}
