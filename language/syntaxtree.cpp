#include "language/syntaxtree.h"

#include "language/configsyntax.h"

#include <algorithm>

using namespace ConfigSyntax;

std::uint32_t SyntaxTree::append(const Node& node, int file) {
    setFileFrom(m_nodes.size(), file);
    return m_nodes.push_back(node);
}

int SyntaxTree::fileOf(std::uint32_t i) const {
    const auto after =
        std::upper_bound(m_fileRuns.begin(), m_fileRuns.end(), i,
                         [](std::uint32_t n, const FileRun& r) { return n < r.first; });
    return after == m_fileRuns.begin() ? 0 : std::prev(after)->file;
}

void SyntaxTree::setFileFrom(std::uint32_t first, int file) {
    if (!m_fileRuns.empty() && m_fileRuns.back().first == first) {
        m_fileRuns.back().file = file;
        return;
    }
    if (m_fileRuns.empty() ? file == 0 : m_fileRuns.back().file == file)
        return;
    m_fileRuns.push_back({first, file});
}

int SyntaxTree::addFile(File file) {
    m_files.push_back(std::move(file));
    return int(m_files.size()) - 1;
}

std::uint32_t SyntaxTree::nameAt(std::uint32_t i) const {
    const Node& n = node(i);
    if (n.nameOffset != kFarName)
        return n.start + n.nameOffset;
    const auto it = m_farNames.find(i);
    return it == m_farNames.end() ? n.start : it->second;
}

std::uint32_t SyntaxTree::namePosition(std::uint32_t i) const {
    return nameAt(i);
}

void SyntaxTree::setName(std::uint32_t i, std::uint32_t position) {
    Node& n = node(i);
    const std::uint32_t offset = position - n.start;
    if (position >= n.start && offset < kFarName) {
        n.nameOffset = std::uint16_t(offset);
        return;
    }
    n.nameOffset = kFarName;
    m_farNames[i] = position;
}

void SyntaxTree::setMadeName(std::uint32_t i, QByteArray name) {
    node(i).flags |= MacroName;
    m_madeNames[i] = std::move(name);
}

void SyntaxTree::setMadeBase(std::uint32_t i, QByteArray name) {
    node(i).flags |= MacroBase | HasBase;
    m_madeBases[i] = std::move(name);
}

QByteArrayView SyntaxTree::name(std::uint32_t i) const {
    const Node& n = node(i);
    if (n.flags & MacroName) {
        const auto it = m_madeNames.find(i);
        return it == m_madeNames.end() ? QByteArrayView() : QByteArrayView(it->second);
    }
    if (n.flags & UnknownName)
        return QByteArrayView();
    const QByteArray& text = this->text(fileOf(i));
    const std::uint32_t at = nameAt(i);
    if (at >= std::uint32_t(text.size()))
        return QByteArrayView();
    const auto* s = reinterpret_cast<const unsigned char*>(text.constData());
    const std::uint32_t size = std::uint32_t(text.size());
    std::uint32_t end = at;
    if (n.kind == Kind::Include) {
        // The path between its quotes or angle brackets.
        const unsigned char close = s[at] == '<' ? '>' : '"';
        if (s[at] != '"' && s[at] != '<')
            return QByteArrayView();
        end = at + 1;
        while (end < size && s[end] != close && s[end] != '\n' && s[end] != '\r')
            ++end;
        return QByteArrayView(text.constData() + at + 1, qsizetype(end - at - 1));
    }
    while (end < size && isWordByte(s[end]))
        ++end;
    return QByteArrayView(text.constData() + at, qsizetype(end - at));
}

std::uint32_t SyntaxTree::basePosition(std::uint32_t i) const {
    const Node& n = node(i);
    if (!(n.flags & HasBase) || (n.flags & (MacroBase | MacroName | FromMacro)))
        return n.start;
    // After the name: blanks, comments and line ends, the colon, more of them, the base.
    const QByteArray& text = this->text(fileOf(i));
    const QByteArrayView name = this->name(i);
    const std::uint32_t from = nameAt(i) + std::uint32_t(name.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.constData());
    Tokenizer tokens(s + from, size_t(text.size()) - from);
    Token t;
    bool colon = false;
    while (tokens.next(t)) {
        if (t.kind == TokenKind::Blank || t.kind == TokenKind::Comment ||
            t.kind == TokenKind::LineEnd)
            continue;
        if (!colon && t.kind == TokenKind::Punct && s[from + t.start] == ':') {
            colon = true;
            continue;
        }
        if (colon &&
            (t.kind == TokenKind::Word ||
             (t.kind == TokenKind::Number && isNameRun(s + from + t.start, t.end - t.start))))
            return from + std::uint32_t(t.start);
        break;
    }
    return n.start;
}

QByteArrayView SyntaxTree::base(std::uint32_t i) const {
    const Node& n = node(i);
    if (!(n.flags & HasBase) || (n.flags & UnknownBase))
        return QByteArrayView();
    if (n.flags & (MacroBase | MacroName | FromMacro)) {
        const auto it = m_madeBases.find(i);
        return it == m_madeBases.end() ? QByteArrayView() : QByteArrayView(it->second);
    }
    const QByteArray& text = this->text(fileOf(i));
    const std::uint32_t at = basePosition(i);
    if (at == n.start)
        return QByteArrayView();
    const auto* s = reinterpret_cast<const unsigned char*>(text.constData());
    std::uint32_t end = at;
    while (end < std::uint32_t(text.size()) && isWordByte(s[end]))
        ++end;
    return QByteArrayView(text.constData() + at, qsizetype(end - at));
}

size_t SyntaxTree::memoryUse() const {
    size_t bytes = m_nodes.capacityBytes();
    bytes += m_fileRuns.capacity() * sizeof(FileRun);
    bytes += (m_farNames.size() + m_madeNames.size() + m_madeBases.size()) * 48;
    for (const auto& [node, name] : m_madeNames)
        bytes += size_t(name.capacity());
    for (const auto& [node, name] : m_madeBases)
        bytes += size_t(name.capacity());
    return bytes;
}
