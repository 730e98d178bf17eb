#include "language/textdocument.h"

#include <algorithm>
#include <cstring>

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The code units that the character led by `c` takes in UTF-16.
int utf16Units(char c) {
    return static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
}

} // namespace

TextDocument::TextDocument(QByteArray text)
    : m_text(std::move(text)) {
    m_starts.push_back(0);
    for (qsizetype i = 1; i <= m_text.size(); ++i)
        if (beginsLine(i))
            m_starts.push_back(i);
}

bool TextDocument::beginsLine(qsizetype position) const {
    if (position <= 0 || position > m_text.size())
        return position == 0;
    const char before = m_text.at(position - 1);
    return before == '\n' ||
           (before == '\r' && (position == m_text.size() || m_text.at(position) != '\n'));
}

QByteArrayView TextDocument::line(qsizetype line) const {
    const qsizetype start = m_starts[size_t(line)];
    const qsizetype end = line + 1 < lineCount() ? m_starts[size_t(line + 1)] : m_text.size();
    return QByteArrayView(m_text).sliced(start, end - start);
}

qsizetype TextDocument::lineOf(qsizetype position) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max<qsizetype>(0, (after - m_starts.begin()) - 1);
}

qsizetype TextDocument::lineEnd(qsizetype line) const {
    if (line + 1 >= lineCount())
        return m_text.size();
    qsizetype end = m_starts[size_t(line + 1)];
    if (end > 0 && m_text.at(end - 1) == '\n')
        --end;
    if (end > m_starts[size_t(line)] && m_text.at(end - 1) == '\r')
        --end;
    return end;
}

std::optional<qsizetype> TextDocument::offsetOf(const TextPosition& position,
                                                PositionEncoding encoding) const {
    if (position.line < 0 || position.character < 0)
        return std::nullopt;
    if (position.line >= lineCount()) {
        if (position.line == lineCount() && position.character == 0)
            return m_text.size();
        return std::nullopt;
    }
    const qsizetype start = m_starts[size_t(position.line)];
    const qsizetype end = lineEnd(position.line);
    const char* const text = m_text.constData();
    if (encoding == PositionEncoding::Utf8) {
        qsizetype at = start + std::min(position.character, end - start);
        while (at > start && at < end && isContinuation(text[at]))
            --at;
        return at;
    }
    qsizetype units = 0;
    qsizetype at = start;
    while (at < end) {
        const int width = utf16Units(text[at]);
        if (units + width > position.character)
            break;
        units += width;
        ++at;
        while (at < end && isContinuation(text[at]))
            ++at;
    }
    return at;
}

TextPosition TextDocument::positionOf(qsizetype offset, PositionEncoding encoding) const {
    offset = std::clamp<qsizetype>(offset, 0, m_text.size());
    TextPosition position;
    position.line = lineOf(offset);
    const qsizetype start = m_starts[size_t(position.line)];
    if (encoding == PositionEncoding::Utf8) {
        position.character = offset - start;
        return position;
    }
    const char* const text = m_text.constData();
    qsizetype units = 0;
    for (qsizetype i = start; i < offset; ++i)
        if (!isContinuation(text[i]))
            units += utf16Units(text[i]);
    position.character = units;
    return position;
}

void TextDocument::replace(qsizetype from, qsizetype to, QByteArrayView inserted) {
    from = std::clamp<qsizetype>(from, 0, m_text.size());
    to = std::clamp<qsizetype>(to, from, m_text.size());
    // Line starts are looked at again from the start of the line before the change where
    // the change begins a line (a CR before it may now be followed by an LF), up to one byte
    // past what is inserted (an LF after it may now follow a CR); those after are moved.
    const qsizetype first = lineOf(from);
    const qsizetype rescanFrom = first > 0 && from == m_starts[size_t(first)]
                                     ? m_starts[size_t(first - 1)]
                                     : m_starts[size_t(first)];
    const qsizetype delta = inserted.size() - (to - from);
    const auto dropFrom = std::upper_bound(m_starts.begin(), m_starts.end(), rescanFrom);
    const auto dropTo = std::upper_bound(dropFrom, m_starts.end(), to + 1);
    const auto kept = m_starts.erase(dropFrom, dropTo);
    for (auto it = kept; it != m_starts.end(); ++it)
        *it += delta;

    if (m_text.isDetached()) {
        m_text.replace(from, to - from, inserted);
    } else {
        // A reading holds the text: the changed text is written once, beside it.
        QByteArray changed = spareBuffer(m_text.size() + delta);
        char* out = changed.data();
        std::memcpy(out, m_text.constData(), size_t(from));
        if (!inserted.isEmpty())
            std::memcpy(out + from, inserted.data(), size_t(inserted.size()));
        std::memcpy(out + from + inserted.size(), m_text.constData() + to,
                    size_t(m_text.size() - to));
        m_spare = std::move(m_text);
        m_text = std::move(changed);
    }

    const qsizetype rescanTo = std::min(m_text.size(), from + inserted.size() + 1);
    std::vector<qsizetype> found;
    for (qsizetype i = rescanFrom + 1; i <= rescanTo; ++i)
        if (beginsLine(i))
            found.push_back(i);
    m_starts.insert(std::upper_bound(m_starts.begin(), m_starts.end(), rescanFrom), found.begin(),
                    found.end());
}

QByteArray TextDocument::spareBuffer(qsizetype size) {
    QByteArray buffer = std::move(m_spare);
    m_spare = QByteArray();
    if (!buffer.isDetached() || buffer.capacity() < size) {
        // Still read, or too small: a new one, with room for the text to grow as it is typed.
        buffer = QByteArray();
        buffer.reserve(size + size / 16);
    }
    buffer.resize(size);
    return buffer;
}
