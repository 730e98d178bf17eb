#include "language/documentclasses.h"

#include "language/configsyntax.h"
#include "language/names.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace {

using namespace ConfigSyntax;

// Whether the byte at `i` is a blank or a comment: what may stand between the parts of a
// class head.
bool isSpacing(QByteArrayView line, const std::vector<char>& styles, qsizetype i) {
    return styles[i] == Comment ||
           (styles[i] == Default && static_cast<unsigned char>(line[i]) <= ' ');
}

qsizetype skipSpacing(QByteArrayView line, const std::vector<char>& styles, qsizetype i) {
    while (i < line.size() && isSpacing(line, styles, i))
        ++i;
    return i;
}

} // namespace

int readClassHeads(QByteArrayView line, int state, std::vector<char>& styles,
                   std::vector<ClassHead>& heads) {
    if (styles.size() < size_t(line.size()))
        styles.resize(line.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const int next =
        scanConfig(bytes, size_t(line.size()), state, styles.data(), [](int, size_t) {});
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (styles[i] != ClassName || (i > 0 && styles[i - 1] == ClassName))
            continue;
        qsizetype end = i + 1;
        while (end < line.size() && styles[end] == ClassName)
            ++end;
        const QByteArrayView name = line.sliced(i, end - i);
        // What follows the name on its line: a macro's arguments, a base, a semicolon.
        qsizetype after = skipSpacing(line, styles, end);
        if (!Names::isName(name) || (after < line.size() && line[after] == '(')) {
            i = end - 1;
            continue;
        }
        if (after < line.size() && line[after] == ':') {
            const qsizetype base = skipSpacing(line, styles, after + 1);
            qsizetype baseEnd = base;
            while (baseEnd < line.size() && styles[baseEnd] == BaseClass)
                ++baseEnd;
            after = skipSpacing(line, styles, baseEnd);
        }
        ClassHead head;
        head.position = i;
        head.length = end - i;
        head.forward = after < line.size() && line[after] == ';';
        heads.push_back(head);
        i = end - 1;
    }
    return next;
}

DocumentClasses::DocumentClasses(const DocumentLines& lines)
    : m_lines(lines) {
    reset();
}

void DocumentClasses::reset() {
    m_names.clear();
    m_states.assign(size_t(m_lines.lineCount()), 0);
    m_dirty.clear();
    m_dirty[0] = 0;
    m_pending = Pending();
}

int DocumentClasses::countLine(qsizetype line, int state, int sign) {
    std::vector<ClassHead> heads;
    const QByteArrayView text = m_lines.line(line);
    const int next = readClassHeads(text, state, m_styles, heads);
    for (const ClassHead& head : heads) {
        const QByteArrayView name = text.sliced(head.position, head.length);
        if (sign > 0)
            m_names.add(name, head.forward);
        else
            m_names.remove(name, head.forward);
    }
    return next;
}

void DocumentClasses::uncount(qsizetype line) {
    const std::uint8_t flags = m_states.at(size_t(line));
    if (!(flags & kCounted))
        return;
    countLine(line, flags & kStateMask, -1);
    m_states.set(size_t(line), flags & kStateMask);
}

void DocumentClasses::beforeInsert(qsizetype position) {
    beforeChange(position, position);
}

void DocumentClasses::beforeDelete(qsizetype position, qsizetype length) {
    beforeChange(position, position + length);
}

void DocumentClasses::beforeChange(qsizetype from, qsizetype to) {
    settle();
    qsizetype first = m_lines.lineOf(from);
    // A change at the start of a line may join the line end before it with its own (a CR
    // and an LF make one line end): the line before counts as changed too.
    if (first > 0 && from == m_lines.lineStart(first))
        --first;
    const qsizetype last = m_lines.lineOf(to);
    if (last - first > kForgetLines) {
        // Taking back the names of so many lines would hold the editor as long as reading
        // them: every name is forgotten instead, and the whole text read again in steps.
        forgetAll();
    } else {
        for (qsizetype line = first; line <= last; ++line)
            uncount(line);
    }
    m_pending = {first, last - first, m_lines.lineCount()};
}

void DocumentClasses::forgetAll() {
    m_names.clear();
    m_states.assign(m_states.size(), 0);
    m_dirty.clear();
    m_dirty[0] = 0;
}

void DocumentClasses::markDirty(qsizetype line, int state) {
    const auto [it, added] = m_dirty.emplace(line, state);
    if (!added && state >= 0)
        it->second = state;
}

void DocumentClasses::settle() {
    if (m_pending.line < 0)
        return;
    const Pending change = m_pending;
    m_pending = Pending();
    const qsizetype delta = m_lines.lineCount() - change.lineCount;
    const qsizetype first = change.line;
    if (change.replaced + delta < 0) {
        // More lines went than the change touched: the text is read again.
        reset();
        return;
    }
    // The lines after the first that the change replaced go; the lines it brought come,
    // none of them counted yet.
    m_states.erase(size_t(first + 1), size_t(change.replaced));
    m_states.insert(size_t(first + 1), size_t(change.replaced + delta), 0);
    // Lines to read from, below the change, move with it; those inside it fall to its
    // first line, read from anyway. Those above it stay: many changes one after another
    // cost each only the lines to read from below it.
    const auto below = m_dirty.upper_bound(first + change.replaced);
    m_dirty.erase(m_dirty.upper_bound(first), below);
    if (delta != 0 && below != m_dirty.end()) {
        const std::vector<std::pair<qsizetype, int>> moved(below, m_dirty.end());
        m_dirty.erase(below, m_dirty.end());
        for (const auto& [line, state] : moved)
            m_dirty.emplace_hint(m_dirty.end(), line + delta, state);
    }
    markDirty(first, -1);
    // Changes by the thousand with no reading between (Replace All, or its undo): the whole
    // text is read again rather than each change's lines moved past all the others.
    if (m_dirty.size() > kForgetPlaces)
        forgetAll();
}

int DocumentClasses::startState(qsizetype line) {
    if (line == 0)
        return 0;
    const std::uint8_t flags = m_states.at(size_t(line));
    return flags & kStateMask;
}

bool DocumentClasses::update(qsizetype budget) {
    settle();
    qsizetype spent = 0;
    const qsizetype lineCount = qsizetype(m_states.size());
    while (!m_dirty.empty()) {
        auto first = m_dirty.begin();
        qsizetype line = first->first;
        int state = first->second >= 0 ? first->second : startState(line);
        m_dirty.erase(first);
        bool chain = true; // the first line is read whatever it holds
        while (line < lineCount) {
            const std::uint8_t flags = m_states.at(size_t(line));
            const bool counted = flags & kCounted;
            // Lines read before from the state they still begin in are as they were.
            if (!chain && counted && (flags & kStateMask) == state)
                break;
            chain = false;
            if (spent >= budget) {
                markDirty(line, state);
                return false;
            }
            if (counted)
                countLine(line, flags & kStateMask, -1);
            m_states.set(size_t(line), std::uint8_t(state | kCounted));
            spent += m_lines.line(line).size() + 1;
            state = countLine(line, state, +1);
            ++line;
            // A line to read from that this reading reaches is read with it.
            if (!m_dirty.empty() && m_dirty.begin()->first == line)
                m_dirty.erase(m_dirty.begin());
        }
    }
    return true;
}

int DocumentClasses::styleAt(qsizetype position) const {
    const qsizetype line = m_lines.lineOf(position);
    if (line < 0 || line >= qsizetype(m_states.size()))
        return -1;
    const std::uint8_t flags = m_states.at(size_t(line));
    if (!(flags & kCounted) || m_dirty.count(line) || m_pending.line >= 0)
        return -1;
    const QByteArrayView text = m_lines.line(line);
    const qsizetype offset = position - m_lines.lineStart(line);
    if (offset < 0 || offset >= text.size())
        return -1;
    if (m_styles.size() < size_t(text.size()))
        m_styles.resize(text.size());
    scanConfig(reinterpret_cast<const unsigned char*>(text.data()), size_t(text.size()),
               flags & kStateMask, m_styles.data(), [](int, size_t) {});
    return m_styles[offset];
}

std::vector<ClassHead> DocumentClasses::headsNamed(QByteArrayView name) const {
    std::vector<ClassHead> found;
    if (name.isEmpty())
        return found;
    // The spellings the document declares sort together, from the name's capitals on.
    std::vector<QByteArray> spellings;
    for (ClassNameTable::Cursor at = m_names.from(name); !at.atEnd(); at.next()) {
        // The shorter sort first: past the name's own length, no spelling of it follows.
        const QByteArrayView spelling = at.name();
        if (spelling.size() != name.size() || !Names::same(spelling, name))
            break;
        spellings.push_back(spelling.toByteArray());
    }
    for (const QByteArray& spelling : spellings) {
        std::vector<ClassHead> heads = headsOf(spelling);
        found.insert(found.end(), heads.begin(), heads.end());
    }
    std::sort(found.begin(), found.end(),
              [](const ClassHead& a, const ClassHead& b) { return a.position < b.position; });
    return found;
}

std::vector<ClassHead> DocumentClasses::headsOf(QByteArrayView name) const {
    std::vector<ClassHead> found;
    if (name.isEmpty())
        return found;
    const auto [first, second] = m_lines.pieces();
    std::vector<qsizetype> hits;
    auto search = [&](QByteArrayView piece, qsizetype offset) {
        for (qsizetype at = piece.indexOf(name); at >= 0; at = piece.indexOf(name, at + 1))
            hits.push_back(at + offset);
    };
    search(first, 0);
    // A name lying across the two pieces.
    const qsizetype reach = std::min(name.size() - 1, first.size());
    QByteArray across = first.last(reach).toByteArray();
    across.append(second.first(std::min(name.size() - 1, second.size())));
    for (qsizetype at = across.indexOf(name); at >= 0; at = across.indexOf(name, at + 1))
        hits.push_back(first.size() - reach + at);
    search(second, first.size());

    std::vector<ClassHead> heads;
    qsizetype readLine = -1;
    for (const qsizetype hit : hits) {
        const qsizetype line = m_lines.lineOf(hit);
        if (line == readLine)
            continue;
        readLine = line;
        const std::uint8_t flags = m_states.at(size_t(line));
        if (!(flags & kCounted))
            continue;
        heads.clear();
        const QByteArrayView text = m_lines.line(line);
        readClassHeads(text, flags & kStateMask, m_styles, heads);
        const qsizetype start = m_lines.lineStart(line);
        for (ClassHead head : heads) {
            if (text.sliced(head.position, head.length) != name)
                continue;
            head.position += start;
            head.line = line;
            found.push_back(head);
        }
    }
    return found;
}
