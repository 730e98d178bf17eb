#include "server/definition.h"

#include "language/documentreadings.h"
#include "language/lookup.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <QJsonArray>
#include <limits>
#include <map>

QJsonValue definitionAt(OpenDocument& document, const Reading& reading, qsizetype offset,
                        PositionEncoding encoding) {
    const QByteArray name = LookUp::nameAt(TextPieces(document.text.text()), offset);
    if (name.isEmpty())
        return QJsonValue();
    document.index.document().update(std::numeric_limits<qsizetype>::max());
    const std::vector<LookUp::Place> places =
        LookUp::definitionOf(document.index, name, LookUp::Reach::Files);
    if (places.empty())
        return QJsonValue();
    const SyntaxTree& tree = reading.tree();
    std::map<QString, TextDocument> includedTexts; // made only for the files that have a place
    QJsonArray locations;
    for (const LookUp::Place& place : places) {
        if (place.where == LookUp::Place::Where::Document) {
            locations.append(
                QJsonObject{{QStringLiteral("uri"), document.uri},
                            {QStringLiteral("range"),
                             Lsp::rangeJson(document.text, place.position,
                                            place.position + place.length, encoding)}});
            continue;
        }
        auto it = includedTexts.find(place.path);
        if (it == includedTexts.end()) {
            for (int file = 1; file < tree.fileCount(); ++file) {
                if (tree.file(file).path == place.path) {
                    it = includedTexts.emplace(place.path, TextDocument(tree.text(file))).first;
                    break;
                }
            }
        }
        if (it == includedTexts.end() || place.line < 1 || place.line > it->second.lineCount())
            continue; // the reading has no such file: it changed since
        const qsizetype at = it->second.lineStart(place.line - 1) + place.column;
        locations.append(
            QJsonObject{{QStringLiteral("uri"), Lsp::uriOfPath(place.path)},
                        {QStringLiteral("range"),
                         Lsp::rangeJson(it->second, at, at + place.length, encoding)}});
    }
    return locations;
}
