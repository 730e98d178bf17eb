#include "server/foldingranges.h"

#include "server/analysis.h"
#include "server/jsonwriter.h"
#include "server/opendocument.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = SyntaxTree::Kind;

} // namespace

QByteArray foldingRanges(const OpenDocument& document, const Analysis& analysis, qint64 limit,
                         const Cancellation& cancellation) {
    const SyntaxTree& tree = analysis.tree();
    const TextDocument& text = document.text;
    const QByteArray& bytes = text.text();
    JsonWriter json;
    json.beginArray();
    qint64 count = 0;
    CancellationCheck<4096> often(cancellation);
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        often.step();
        if (limit >= 0 && count >= limit)
            break;
        const SyntaxTree::Node& node = tree.node(i);
        if (tree.fileOf(i) != 0) {
            i = tree.next(i) - 1;
            continue;
        }
        if (node.kind != Kind::Class && node.kind != Kind::Enum && node.kind != Kind::Array &&
            node.kind != Kind::ArrayAppend)
            continue;
        if (node.flags & SyntaxTree::FromMacro)
            continue;
        const qsizetype start = std::min<qsizetype>(node.start, bytes.size());
        const qsizetype end = std::clamp<qsizetype>(node.end, start, bytes.size());
        // The closing brace: the last } before the statement's end.
        qsizetype brace = end - 1;
        while (brace > start && bytes[brace] != '}')
            --brace;
        if (brace <= start)
            continue; // no block written (a class that is only declared, a value)
        const qsizetype startLine = text.lineOf(start);
        qsizetype endLine = text.lineOf(brace);
        const qsizetype braceLineStart = text.lineStart(endLine);
        bool braceFirst = true;
        for (qsizetype at = braceLineStart; at < brace; ++at)
            if (bytes[at] != ' ' && bytes[at] != '\t')
                braceFirst = false;
        if (braceFirst)
            --endLine;
        if (endLine <= startLine)
            continue;
        json.beginObject()
            .key("startLine"_L1)
            .value(qint64(startLine))
            .key("endLine"_L1)
            .value(qint64(endLine))
            .endObject();
        ++count;
    }
    json.endArray();
    return json.take();
}
