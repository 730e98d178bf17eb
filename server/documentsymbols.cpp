#include "server/documentsymbols.h"

#include "server/analysis.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <QJsonObject>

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

QJsonArray documentSymbols(const OpenDocument& document, const Analysis& analysis,
                           PositionEncoding encoding, bool tree, const Cancellation& cancellation) {
    const SyntaxTree& syntax = analysis.tree();
    struct Open {
        std::uint32_t end = 0; // the node after the class's body
        QJsonObject symbol;
        QJsonArray children;
        QString name;
    };
    std::vector<Open> open;
    QJsonArray top;
    auto closeBefore = [&](std::uint32_t i) {
        while (!open.empty() && i >= open.back().end) {
            Open done = std::move(open.back());
            open.pop_back();
            if (tree) {
                done.symbol.insert(QStringLiteral("children"), done.children);
                (open.empty() ? top : open.back().children).append(done.symbol);
            }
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
        const QJsonObject range = Lsp::rangeJson(document.text, symbol.start, symbol.end, encoding);
        QJsonObject json{{QStringLiteral("name"), symbol.name},
                         {QStringLiteral("kind"), symbol.kind}};
        if (tree) {
            json.insert(QStringLiteral("range"), range);
            json.insert(QStringLiteral("selectionRange"),
                        Lsp::rangeJson(document.text, symbol.nameStart, symbol.nameEnd, encoding));
            if (!symbol.detail.isEmpty())
                json.insert(QStringLiteral("detail"), symbol.detail);
        } else {
            json.insert(QStringLiteral("location"),
                        QJsonObject{{QStringLiteral("uri"), document.uri},
                                    {QStringLiteral("range"), range}});
            if (!open.empty())
                json.insert(QStringLiteral("containerName"), open.back().name);
        }
        if (syntax.node(i).kind == Kind::Class) {
            open.push_back({syntax.next(i), json, QJsonArray(), symbol.name});
            if (!tree)
                top.append(json);
            continue;
        }
        if (tree && !open.empty())
            open.back().children.append(json);
        else
            top.append(json);
    }
    closeBefore(syntax.size());
    return top;
}
