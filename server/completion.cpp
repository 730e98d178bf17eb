#include "server/completion.h"

#include "language/configsyntax.h"
#include "server/namespan.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <QFileInfo>
#include <QJsonArray>
#include <limits>

namespace {

// The protocol's CompletionItemKind.
constexpr int kClassKind = 7;
constexpr int kPropertyKind = 10;
// Bytes looked at before a name for what ends the statement before it.
constexpr qsizetype kLookBack = 4096;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether a name that begins at `start` begins a statement in a block: the first byte
// before it that is no blank nor comment ends a statement or opens a block, and the block is
// a block by the `{` or by the line's indentation, as the editing pane tells it in a large
// document.
bool atStatementStartInBody(const TextDocument& text, const DocumentClasses& classes,
                            qsizetype start) {
    const QByteArray& bytes = text.text();
    qsizetype at = start - 1;
    for (; at >= 0 && start - at <= kLookBack; --at) {
        if (isBlank(bytes[at]) || classes.styleAt(at) == ConfigSyntax::Comment)
            continue;
        break;
    }
    if (at >= 0) {
        const char c = bytes[at];
        if (c == '{')
            return true;
        if (c != ';' && c != '}')
            return false;
    }
    const qsizetype lineStart = text.lineStart(text.lineOf(start));
    return lineStart < bytes.size() && (bytes[lineStart] == ' ' || bytes[lineStart] == '\t');
}

QJsonObject item(const QString& name, int kind, const QString& detail, const QString& documentation,
                 int order, const QJsonObject& range) {
    QJsonObject item{
        {QStringLiteral("label"), name},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("sortText"), QStringLiteral("%1").arg(order, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("filterText"), name},
        {QStringLiteral("textEdit"),
         QJsonObject{{QStringLiteral("range"), range}, {QStringLiteral("newText"), name}}}};
    if (!detail.isEmpty())
        item.insert(QStringLiteral("detail"), detail);
    if (!documentation.isEmpty())
        item.insert(QStringLiteral("documentation"),
                    QJsonObject{{QStringLiteral("kind"), QStringLiteral("plaintext")},
                                {QStringLiteral("value"), documentation}});
    return item;
}

} // namespace

QJsonObject completionList(OpenDocument& document, qsizetype offset, PositionEncoding encoding) {
    QJsonObject list{{QStringLiteral("isIncomplete"), false},
                     {QStringLiteral("items"), QJsonArray()}};
    DocumentClasses& classes = document.index.document();
    classes.update(std::numeric_limits<qsizetype>::max());
    const QByteArray& text = document.text.text();
    const NameSpan::Span name = NameSpan::before(text, offset);
    if (name.isEmpty() && name.start != offset)
        return list;
    // Nothing in a comment: the style of the name's first byte, or of the byte before the
    // caret in its line.
    const qsizetype probe = name.isEmpty() ? offset - 1 : name.start;
    if (probe >= 0 && text[probe] != '\n' && text[probe] != '\r' &&
        classes.styleAt(probe) == ConfigSyntax::Comment)
        return list;

    const QString prefix =
        QString::fromLatin1(QByteArrayView(text).sliced(name.start, name.end - name.start));
    const ClassIndex& index = document.index;
    const std::vector<ClassIndex::Completion> names =
        index.complete(prefix, Completion::kListLimit);
    const QStringList properties = atStatementStartInBody(document.text, classes, name.start)
                                       ? index.properties(prefix, Completion::kListLimit)
                                       : QStringList();
    const QJsonObject range = Lsp::rangeJson(document.text, name.start, offset, encoding);
    const QString documentName = document.path.isEmpty() ? QStringLiteral("this document")
                                                         : QFileInfo(document.path).fileName();

    QJsonArray items;
    int order = 0;
    for (const QString& property : properties)
        items.append(
            item(property, kPropertyKind, QStringLiteral("property"), QString(), order++, range));
    for (const ClassIndex::Completion& completion : names) {
        QString detail;
        QStringList documentation;
        if (completion.source < index.listCount()) {
            detail = index.listName(completion.source);
            for (const ClassIndex::ListHit& hit : index.listEntries(completion.name))
                documentation.append(
                    QStringLiteral("%1  (%2)").arg(hit.line.toString(), index.listName(hit.list)));
        } else if (completion.source == index.includedSource()) {
            for (const ClassIndex::IncludedHit& hit : index.includedEntries(completion.name)) {
                if (detail.isEmpty())
                    detail = hit.file;
                documentation.append(QStringLiteral("%1, line %2").arg(hit.file).arg(hit.line));
            }
        } else {
            detail = documentName;
        }
        items.append(item(completion.name, kClassKind, detail,
                          documentation.join(QLatin1Char('\n')), order++, range));
    }
    list.insert(QStringLiteral("isIncomplete"), int(names.size()) >= Completion::kListLimit ||
                                                    properties.size() >= Completion::kListLimit);
    list.insert(QStringLiteral("items"), items);
    return list;
}
