#include "server/documentsymbols.h"

#include "language/documentreadings.h"
#include "language/outline.h"
#include "server/jsonwriter.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

using namespace Qt::StringLiterals;

namespace {

// The protocol's SymbolKind.
int kindOf(OutlineSymbol::Kind kind) {
    switch (kind) {
    case OutlineSymbol::Kind::Class:
    case OutlineSymbol::Kind::Declaration:
        return 5;
    case OutlineSymbol::Kind::Property:
        return 7;
    case OutlineSymbol::Kind::Enum:
        return 10;
    case OutlineSymbol::Kind::Array:
        return 18;
    }
    return 5;
}

// The outline written as the protocol's symbols: DocumentSymbol with children, or
// SymbolInformation naming the class that holds each.
class SymbolWriter : public OutlineVisitor {
public:
    SymbolWriter(JsonWriter& json, const OpenDocument& document, PositionEncoding encoding,
                 bool tree)
        : m_json(json)
        , m_document(document)
        , m_encoding(encoding)
        , m_tree(tree) {}

    void symbol(const OutlineSymbol& symbol, bool opensBody) override {
        m_json.beginObject()
            .key("name"_L1)
            .value(QStringView(symbol.name))
            .key("kind"_L1)
            .value(kindOf(symbol.kind));
        if (m_tree) {
            m_json.key("range"_L1);
            Lsp::writeRange(m_json, m_document.text, symbol.start, symbol.end, m_encoding);
            m_json.key("selectionRange"_L1);
            Lsp::writeRange(m_json, m_document.text, symbol.nameStart, symbol.nameEnd, m_encoding);
            if (!symbol.detail.isEmpty())
                m_json.key("detail"_L1).value(QStringView(symbol.detail));
            if (opensBody)
                m_json.key("children"_L1).beginArray(); // closed with the class's body
            else
                m_json.endObject();
        } else {
            m_json.key("location"_L1)
                .beginObject()
                .key("uri"_L1)
                .value(QStringView(m_document.uri));
            m_json.key("range"_L1);
            Lsp::writeRange(m_json, m_document.text, symbol.start, symbol.end, m_encoding);
            m_json.endObject();
            if (!m_open.isEmpty())
                m_json.key("containerName"_L1).value(QStringView(m_open.back()));
            m_json.endObject();
        }
        if (opensBody)
            m_open.append(symbol.name);
    }
    void bodyEnd() override {
        m_open.removeLast();
        if (m_tree)
            m_json.endArray().endObject();
    }

private:
    JsonWriter& m_json;
    const OpenDocument& m_document;
    PositionEncoding m_encoding;
    bool m_tree;
    QStringList m_open; // the names of the classes around
};

} // namespace

QByteArray documentSymbols(const OpenDocument& document, const Reading& reading,
                           PositionEncoding encoding, bool tree, const Cancellation& cancellation) {
    JsonWriter json;
    json.beginArray();
    SymbolWriter writer(json, document, encoding, tree);
    walkOutline(reading.tree(), writer, cancellation);
    json.endArray();
    return json.take();
}
