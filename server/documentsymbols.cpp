#include "server/documentsymbols.h"

#include "server/analysis.h"
#include "server/jsonwriter.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = SyntaxTree::Kind;

// The protocol's SymbolKind.
constexpr int kClassSymbol = 5;
constexpr int kPropertySymbol = 7;
constexpr int kEnumSymbol = 10;
constexpr int kArraySymbol = 18;
// A value is shown up to this many characters.
constexpr qsizetype kLongestDetail = 80;

// Text of the document shown on one line, up to kLongestDetail characters.
QString oneLine(QByteArrayView text) {
    QString shown = QString::fromUtf8(text).simplified();
    if (shown.size() > kLongestDetail)
        shown = shown.left(kLongestDetail - 1) + QStringLiteral("…");
    return shown;
}

struct Symbol {
    QString name;
    int kind = 0;
    QString detail;
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;
};

// The symbol of node `i` of the document, or false for a statement that is no symbol.
bool symbolOf(const SyntaxTree& tree, std::uint32_t i, Symbol& symbol) {
    const SyntaxTree::Node& node = tree.node(i);
    const QByteArray& text = tree.text(0);
    switch (node.kind) {
    case Kind::Class:
    case Kind::Forward:
        symbol.kind = kClassSymbol;
        break;
    case Kind::Property:
        symbol.kind = kPropertySymbol;
        break;
    case Kind::Array:
    case Kind::ArrayAppend:
        symbol.kind = kArraySymbol;
        break;
    case Kind::Enum:
        symbol.kind = kEnumSymbol;
        break;
    default:
        return false;
    }
    symbol.start = std::min<qsizetype>(node.start, text.size());
    symbol.end = std::clamp<qsizetype>(node.end, symbol.start, text.size());
    const QByteArrayView name = tree.name(i);
    symbol.nameStart = std::clamp<qsizetype>(tree.namePosition(i), symbol.start, symbol.end);
    if (node.kind == Kind::Enum) {
        symbol.name = QStringLiteral("enum");
        symbol.nameEnd = symbol.nameStart;
    } else if (!name.isEmpty()) {
        symbol.name = QString::fromUtf8(name);
        symbol.nameEnd = std::min(symbol.end, symbol.nameStart + name.size());
        if (node.flags & (SyntaxTree::MacroName | SyntaxTree::FromMacro))
            symbol.nameEnd = symbol.nameStart; // the name is not written there
    } else {
        // A name a macro makes that nobody can expand: as it is written, up to what follows.
        qsizetype end = symbol.nameStart;
        while (end < symbol.end && end - symbol.nameStart < kLongestDetail &&
               !QByteArrayView("{:;\n\r").contains(text[end]))
            ++end;
        symbol.name =
            QString::fromUtf8(QByteArrayView(text).sliced(symbol.nameStart, end - symbol.nameStart))
                .trimmed();
        if (symbol.name.isEmpty())
            symbol.name = QStringLiteral("?");
        symbol.nameEnd = end;
    }
    if (node.kind == Kind::Class && (node.flags & SyntaxTree::HasBase)) {
        const QByteArrayView base = tree.base(i);
        if (!base.isEmpty())
            symbol.detail = QStringLiteral(": ") + QString::fromUtf8(base);
    } else if (node.kind == Kind::Forward) {
        symbol.detail = QStringLiteral("class %1;").arg(symbol.name);
    } else if (node.kind != Kind::Class && node.kind != Kind::Enum) {
        // The value, from where it begins to the statement's end, its ; left out.
        const qsizetype from = std::clamp<qsizetype>(node.link, symbol.start, symbol.end);
        qsizetype to = symbol.end;
        if (to > from && text[to - 1] == ';')
            --to;
        const QString value = oneLine(QByteArrayView(text).sliced(from, to - from));
        const QString sign = node.kind == Kind::ArrayAppend ? QStringLiteral("[] += ")
                             : node.kind == Kind::Array     ? QStringLiteral("[] = ")
                                                            : QStringLiteral("= ");
        symbol.detail = sign + value;
    }
    return true;
}

} // namespace

QByteArray documentSymbols(const OpenDocument& document, const Analysis& analysis,
                           PositionEncoding encoding, bool tree, const Cancellation& cancellation) {
    const SyntaxTree& syntax = analysis.tree();
    // The classes around the statement: in a tree, each one's children are being written.
    struct Open {
        std::uint32_t end = 0; // the node after the class's body
        QString name;
    };
    std::vector<Open> open;
    JsonWriter json;
    json.beginArray();
    auto closeBefore = [&](std::uint32_t i) {
        while (!open.empty() && i >= open.back().end) {
            open.pop_back();
            if (tree)
                json.endArray().endObject();
        }
    };
    CancellationCheck<4096> often(cancellation);
    for (std::uint32_t i = 0; i < syntax.size(); ++i) {
        often.step();
        closeBefore(i);
        if (syntax.fileOf(i) != 0) {
            // An included file's statements, with their bodies.
            i = syntax.next(i) - 1;
            continue;
        }
        Symbol symbol;
        if (!symbolOf(syntax, i, symbol))
            continue;
        const bool isClass = syntax.node(i).kind == Kind::Class;
        json.beginObject()
            .key("name"_L1)
            .value(QStringView(symbol.name))
            .key("kind"_L1)
            .value(symbol.kind);
        if (tree) {
            json.key("range"_L1);
            Lsp::writeRange(json, document.text, symbol.start, symbol.end, encoding);
            json.key("selectionRange"_L1);
            Lsp::writeRange(json, document.text, symbol.nameStart, symbol.nameEnd, encoding);
            if (!symbol.detail.isEmpty())
                json.key("detail"_L1).value(QStringView(symbol.detail));
            if (isClass)
                json.key("children"_L1).beginArray(); // closed with the class's body
            else
                json.endObject();
        } else {
            json.key("location"_L1).beginObject().key("uri"_L1).value(QStringView(document.uri));
            json.key("range"_L1);
            Lsp::writeRange(json, document.text, symbol.start, symbol.end, encoding);
            json.endObject();
            if (!open.empty())
                json.key("containerName"_L1).value(QStringView(open.back().name));
            json.endObject();
        }
        if (isClass)
            open.push_back({syntax.next(i), symbol.name});
    }
    closeBefore(syntax.size());
    json.endArray();
    return json.take();
}
