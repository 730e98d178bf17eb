/*
 * Turns a parsed syntax tree into two views of the document: a flat list of classes linked to
 * their parents by index, and a stream of symbol and body-end calls to a visitor. Both read the
 * nodes in index order and keep a stack of open classes, popping one when the index reaches its
 * tree.next(). Only nodes of file 0, the document itself, give entries or symbols. The list holds
 * offsets and no strings, so pathOf() needs the same text again to show names.
 */
#include "language/outline.h"

#include <algorithm>
#include <utility>

namespace {

using Kind = SyntaxTree::Kind;

// A value is shown up to this many characters.
constexpr qsizetype kLongestDetail = 80;

// Text of the document shown on one line, up to kLongestDetail characters.
QString oneLine(QByteArrayView text) {
    QString shown = QString::fromUtf8(text).simplified();
    // The ellipsis counts towards the limit: 100 characters become the first 79 and the ellipsis.
    if (shown.size() > kLongestDetail)
        shown = shown.left(kLongestDetail - 1) + QStringLiteral("…");
    return shown;
}

// The symbol of node `i` of the document, or false for a statement that is no symbol.
bool symbolOf(const SyntaxTree& tree, std::uint32_t i, OutlineSymbol& symbol) {
    const SyntaxTree::Node& node = tree.node(i);
    const QByteArray& text = tree.text(0);
    switch (node.kind) {
    case Kind::Class:
        symbol.kind = OutlineSymbol::Kind::Class;
        break;
    case Kind::Forward:
        symbol.kind = OutlineSymbol::Kind::Declaration;
        break;
    case Kind::Property:
        symbol.kind = OutlineSymbol::Kind::Property;
        break;
    case Kind::Array:
    case Kind::ArrayAppend:
        symbol.kind = OutlineSymbol::Kind::Array;
        break;
    case Kind::Enum:
        symbol.kind = OutlineSymbol::Kind::Enum;
        break;
    default:
        return false;
    }
    // The clamps keep start <= nameStart <= end <= text.size(), which the indexing and slicing
    // below rely on.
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
        // From `NAME(x) : Base` this stops at the colon and shows `NAME(x)`; the trim shortens
        // only the shown name, so nameEnd still takes in the space.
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

std::vector<OutlineClass> outlineOf(const SyntaxTree& tree, const Cancellation& cancellation) {
    std::vector<OutlineClass> outline;
    // The classes whose bodies hold the node read: their tree nodes and outline entries.
    std::vector<std::pair<std::uint32_t, std::int32_t>> open;
    CancellationCheck<> often(cancellation);
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        often.step();
        // Several classes can end at the same node, so this is a loop: with A at 0, B inside it at
        // 1 and B's last property at 2, node 3 closes both.
        while (!open.empty() && i >= tree.next(open.back().first))
            open.pop_back();
        const SyntaxTree::Node& node = tree.node(i);
        // A class skipped here is not put on the stack either, so a class inside it gets the
        // nearest listed class as its parent.
        if (node.kind != Kind::Class || tree.fileOf(i) != 0 ||
            (node.flags &
             (SyntaxTree::FromMacro | SyntaxTree::MacroName | SyntaxTree::UnknownName)))
            continue;
        OutlineClass entry;
        entry.name = tree.namePosition(i);
        entry.length = std::uint32_t(tree.name(i).size());
        // A base that a macro makes or that is unknown leaves both base fields 0, and the path
        // then shows none.
        if ((node.flags & SyntaxTree::HasBase) &&
            !(node.flags & (SyntaxTree::MacroBase | SyntaxTree::UnknownBase))) {
            entry.base = tree.basePosition(i);
            entry.baseLength = std::uint32_t(tree.base(i).size());
        }
        entry.parent = open.empty() ? -1 : open.back().second;
        // The index is taken before push_back(), so it is that of this entry. Parents thus stand
        // before their children in the list.
        open.emplace_back(i, std::int32_t(outline.size()));
        outline.push_back(entry);
    }
    return outline;
}

QString pathOf(const std::vector<OutlineClass>& outline, size_t entry, QByteArrayView text) {
    auto slice = [&](std::uint32_t at, std::uint32_t length) {
        // Added as qsizetype because a sum in 32 bits could wrap and pass the check. A range past
        // the end of the text gives an empty string.
        if (qsizetype(at) + qsizetype(length) > text.size())
            return QString();
        return QString::fromUtf8(text.sliced(at, length));
    };
    const OutlineClass& own = outline[entry];
    QString path = slice(own.name, own.length);
    if (own.baseLength > 0)
        path += QStringLiteral(" : ") + slice(own.base, own.baseLength);
    // Goes outwards, putting each enclosing name in front, until a parent of -1. The indexes fall
    // at each step, so the loop ends.
    for (std::int32_t p = own.parent; p >= 0; p = outline[size_t(p)].parent)
        path = slice(outline[size_t(p)].name, outline[size_t(p)].length) +
               QStringLiteral(" \u203A ") + path;
    return path;
}

void walkOutline(const SyntaxTree& tree, OutlineVisitor& visitor,
                 const Cancellation& cancellation) {
    // The ends of the classes whose bodies are being walked.
    std::vector<std::uint32_t> open;
    CancellationCheck<4096> often(cancellation);
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        often.step();
        // Bodies are closed before the node is looked at, so bodyEnd() reaches the visitor ahead
        // of the next symbol outside the body.
        while (!open.empty() && i >= open.back()) {
            open.pop_back();
            visitor.bodyEnd();
        }
        if (tree.fileOf(i) != 0) {
            // An included file's statements, with their bodies.
            i = tree.next(i) - 1;
            continue;
        }
        OutlineSymbol symbol;
        if (!symbolOf(tree, i, symbol))
            continue;
        // Classes with a macro-made or unknown name open a body here too, though outlineOf()
        // leaves them out.
        const bool opensBody = tree.node(i).kind == Kind::Class;
        visitor.symbol(symbol, opensBody);
        if (opensBody)
            open.push_back(tree.next(i));
    }
    // A class that reaches the end of the tree has a next() the loop never gets to; its bodyEnd()
    // is sent here, so that each opened body is closed unless the walk is cancelled.
    while (!open.empty()) {
        open.pop_back();
        visitor.bodyEnd();
    }
}
