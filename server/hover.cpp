#include "server/hover.h"

#include "language/lineindex.h"
#include "server/namespan.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <limits>

namespace {

// Declarations are shown up to this many bytes of their line.
constexpr qsizetype kLongestLine = 200;

QString shownLine(QByteArrayView line) {
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    line = line.trimmed();
    if (line.size() <= kLongestLine)
        return QString::fromUtf8(line);
    qsizetype cut = kLongestLine;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(line.first(cut)) + QStringLiteral("…");
}

// The line `line` (from 1) of an included file the last reading read, by its name as the
// #include writes it; empty when that reading has no such file.
QString includedLine(const Analysis* analysis, const QString& file, int line) {
    if (!analysis)
        return QString();
    const SyntaxTree& tree = analysis->tree();
    for (int i = 1; i < tree.fileCount(); ++i) {
        if (tree.file(i).shown != file)
            continue;
        const QByteArray& text = tree.text(i);
        const LineIndex lines(text);
        if (line < 1 || line > lines.lineCount())
            return QString();
        const qsizetype start = lines.lineStart(line - 1);
        const qsizetype end = line < lines.lineCount() ? lines.lineStart(line) : text.size();
        return shownLine(QByteArrayView(text).sliced(start, end - start));
    }
    return QString();
}

} // namespace

QJsonValue hoverAt(OpenDocument& document, qsizetype offset, PositionEncoding encoding) {
    const QByteArray& text = document.text.text();
    const NameSpan::Span span = NameSpan::around(text, offset);
    if (span.isEmpty())
        return QJsonValue();
    const QByteArrayView name = QByteArrayView(text).sliced(span.start, span.end - span.start);
    const QString wanted = QString::fromLatin1(name);

    DocumentClasses& classes = document.index.document();
    classes.update(std::numeric_limits<qsizetype>::max());
    QStringList lines;
    for (const ClassHead& head : classes.headsOf(name))
        lines.append(QStringLiteral("this document, line %1: %2")
                         .arg(head.line + 1)
                         .arg(shownLine(document.text.line(head.line))));
    const ClassIndex& index = document.index;
    for (const ClassIndex::IncludedHit& hit : index.includedEntries(wanted)) {
        const QString declaration = includedLine(document.analysis.get(), hit.file, hit.line);
        lines.append(
            declaration.isEmpty()
                ? QStringLiteral("%1, line %2").arg(hit.file).arg(hit.line)
                : QStringLiteral("%1, line %2: %3").arg(hit.file).arg(hit.line).arg(declaration));
    }
    for (const ClassIndex::ListHit& hit : index.listEntries(wanted))
        lines.append(QStringLiteral("%1  (%2)").arg(hit.line.toString(), index.listName(hit.list)));
    if (lines.isEmpty())
        return QJsonValue();
    return QJsonObject{
        {QStringLiteral("contents"),
         QJsonObject{{QStringLiteral("kind"), QStringLiteral("plaintext")},
                     {QStringLiteral("value"), lines.join(QLatin1Char('\n'))}}},
        {QStringLiteral("range"), Lsp::rangeJson(document.text, span.start, span.end, encoding)}};
}
