#include "server/completion.h"

#include "language/completion.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <QFileInfo>
#include <QJsonArray>
#include <limits>

namespace {

// The protocol's CompletionItemKind.
constexpr int kClassKind = 7;
constexpr int kPropertyKind = 10;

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
    document.index.document().update(std::numeric_limits<qsizetype>::max());
    const ClassIndex& index = document.index;
    const Completion::List list = Completion::listAt(index, TextPieces(document.text.text()),
                                                     offset, Completion::Trigger::Typing);
    const QJsonObject range = Lsp::rangeJson(document.text, list.start, offset, encoding);
    const QString documentName = document.path.isEmpty() ? QStringLiteral("this document")
                                                         : QFileInfo(document.path).fileName();
    QJsonArray items;
    int order = 0;
    for (const Completion::Item& entry : list.items)
        items.append(item(
            entry.name, entry.kind == Completion::Item::Kind::Property ? kPropertyKind : kClassKind,
            Completion::detailOf(index, entry, documentName),
            Completion::documentationOf(index, entry), order++, range));
    return QJsonObject{{QStringLiteral("isIncomplete"), list.incomplete},
                       {QStringLiteral("items"), items}};
}
