#include "server/definition.h"

#include "language/names.h"
#include "server/analysis.h"
#include "server/namespan.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <QJsonArray>
#include <map>

namespace {

struct Found {
    std::uint32_t node = 0;
    int file = 0;
};

} // namespace

QJsonValue definitionAt(const OpenDocument& document, const Analysis& analysis, qsizetype offset,
                        PositionEncoding encoding) {
    const QByteArray& text = document.text.text();
    const NameSpan::Span span = NameSpan::around(text, offset);
    if (span.isEmpty())
        return QJsonValue();
    const QByteArrayView name = QByteArrayView(text).sliced(span.start, span.end - span.start);

    // Blocks and declarations, written exactly so and in another case.
    std::vector<Found> found[2][2]; // [defined][exact]
    const SyntaxTree& tree = analysis.tree();
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        const SyntaxTree::Node& node = tree.node(i);
        if (node.kind != SyntaxTree::Kind::Class && node.kind != SyntaxTree::Kind::Forward)
            continue;
        const QByteArrayView own = tree.name(i);
        if (!Names::same(own, name))
            continue;
        found[node.kind == SyntaxTree::Kind::Class][own == name].push_back({i, tree.fileOf(i)});
    }
    const std::vector<Found>* chosen = nullptr;
    for (const auto& [defined, exact] : {std::pair{1, 1}, {1, 0}, {0, 1}, {0, 0}}) {
        if (!found[defined][exact].empty()) {
            chosen = &found[defined][exact];
            break;
        }
    }
    if (!chosen)
        return QJsonValue();

    // The document's places first, then the included files' in the order read.
    std::vector<Found> places = *chosen;
    std::stable_sort(places.begin(), places.end(),
                     [](const Found& a, const Found& b) { return (a.file != 0) < (b.file != 0); });
    std::map<int, TextDocument> includedTexts; // read only for the files that have a place
    QJsonArray locations;
    for (const Found& place : places) {
        const std::uint32_t at = tree.namePosition(place.node);
        const qsizetype length = tree.name(place.node).size();
        if (place.file == 0) {
            locations.append(
                QJsonObject{{QStringLiteral("uri"), document.uri},
                            {QStringLiteral("range"),
                             Lsp::rangeJson(document.text, at, at + length, encoding)}});
            continue;
        }
        const QString path = tree.file(place.file).path;
        auto it = includedTexts.find(place.file);
        if (it == includedTexts.end())
            it = includedTexts.emplace(place.file, TextDocument(tree.text(place.file))).first;
        locations.append(QJsonObject{
            {QStringLiteral("uri"), Lsp::uriOfPath(path)},
            {QStringLiteral("range"), Lsp::rangeJson(it->second, at, at + length, encoding)}});
    }
    return locations;
}
