/*
 * Cuts an RTF buffer into tokens by moving m_pos forward; text, words and payloads are handed out
 * as pointers into the buffer, which must outlive them. next() reads one token, with readParam()
 * taking the number after a control word, while skipGroup() passes over a whole group without
 * making tokens. Both treat \bin alike, so that braces inside a payload do not count as groups.
 */
#include "platform/rtf/rtfscanner.h"

#include <cstring>

namespace {

// Bytes that end a run of text.
struct SpecialTable {
    // Indexed by the byte as unsigned char: where char is signed, bytes from 0x80 up would
    // otherwise give negative indexes.
    bool special[256] = {};
    constexpr SpecialTable() {
        special[static_cast<unsigned char>('\\')] = true;
        special[static_cast<unsigned char>('{')] = true;
        special[static_cast<unsigned char>('}')] = true;
        special[static_cast<unsigned char>('\r')] = true;
        special[static_cast<unsigned char>('\n')] = true;
        special[0] = true;
    }
};
constexpr SpecialTable kSpecial;

inline bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Null data gives an empty range whatever the size, so next() returns End at once.
RtfScanner::RtfScanner(const char* data, qsizetype size)
    : m_begin(data)
    , m_pos(data)
    , m_end(data + (data ? size : 0)) {}

// Moves m_pos only when it finds digits. A '-' without a digit after it is left in place and is
// read as text.
int RtfScanner::readParam(bool& hasParam) {
    hasParam = false;
    bool negative = false;
    const char* p = m_pos;
    if (p < m_end && *p == '-' && p + 1 < m_end && isDigit(p[1])) {
        negative = true;
        ++p;
    }
    if (p >= m_end || !isDigit(*p))
        return 0;
    hasParam = true;
    qint64 value = 0;
    while (p < m_end && isDigit(*p)) {
        // Tested before multiplying, so the value stays below ten times the limit plus ten, well
        // inside qint64. Further digits are passed over but still consumed, or they would show up
        // as text.
        if (value <= ParamLimit)
            value = value * 10 + (*p - '0');
        ++p;
    }
    m_pos = p;
    if (value > ParamLimit)
        value = ParamLimit;
    return static_cast<int>(negative ? -value : value);
}

RtfToken RtfScanner::next() {
    RtfToken token;
    while (m_pos < m_end) {
        const char c = *m_pos;
        // Line breaks and NULs between tokens carry nothing; text that contains one comes out as
        // two Text tokens.
        if (c == '\r' || c == '\n' || c == 0) {
            ++m_pos;
            continue;
        }
        if (c == '{') {
            ++m_pos;
            token.type = RtfToken::Type::GroupOpen;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.type = RtfToken::Type::GroupClose;
            return token;
        }
        if (c != '\\') {
            const char* start = m_pos;
            const char* p = m_pos + 1;
            while (p < m_end && !kSpecial.special[static_cast<unsigned char>(*p)])
                ++p;
            m_pos = p;
            token.type = RtfToken::Type::Text;
            token.data = start;
            token.size = static_cast<int>(p - start);
            return token;
        }
        // Backslash.
        ++m_pos;
        // A lone backslash at the very end of the input is dropped and End follows.
        if (m_pos >= m_end)
            break;
        const char s = *m_pos;
        if (isLetter(s)) {
            const char* start = m_pos;
            while (m_pos < m_end && isLetter(*m_pos))
                ++m_pos;
            const qsizetype length = m_pos - start;
            token.type = RtfToken::Type::ControlWord;
            token.data = start;
            // An over-long word is still consumed whole, with its parameter, so that none of its
            // letters leak into the text.
            token.size = length <= MaxWordLength ? static_cast<int>(length) : 0;
            token.param = readParam(token.hasParam);
            // One space belongs to the word as its delimiter; a second one is text. "\b  x" gives
            // the word and then " x".
            if (m_pos < m_end && *m_pos == ' ')
                ++m_pos;
            if (length == 3 && std::memcmp(start, "bin", 3) == 0) {
                const qsizetype left = m_end - m_pos;
                // Without a positive parameter the payload is empty, and one that claims more than
                // the input holds is cut at the end.
                qsizetype count = token.hasParam && token.param > 0 ? token.param : 0;
                if (count > left)
                    count = left;
                token.type = RtfToken::Type::Binary;
                token.data = m_pos;
                token.size = static_cast<int>(count);
                m_pos += count;
            }
            return token;
        }
        ++m_pos;
        if (s == '\'') {
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_end) {
                const int h = hexValue(*m_pos);
                if (h < 0)
                    break;
                // For \'e9 the value goes from 14 to 14 * 16 + 9 = 233.
                value = value * 16 + h;
                ++digits;
                ++m_pos;
            }
            if (digits < 2)
                continue; // a broken escape shows nothing; what follows it is text
            token.type = RtfToken::Type::HexByte;
            token.byte = static_cast<quint8>(value);
            return token;
        }
        token.type = RtfToken::Type::ControlSymbol;
        token.symbol = s;
        return token;
    }
    token.type = RtfToken::Type::End;
    return token;
}

bool RtfScanner::skipGroup() {
    // The group's opening brace has already been consumed, so one level is open at the start.
    // Counting levels instead of recursing keeps deep nesting off the call stack.
    qint64 depth = 1;
    const char* p = m_pos;
    while (p < m_end) {
        const char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
        } else if (c == '}') {
            ++p;
            if (--depth == 0)
                break;
        } else if (c == '\\') {
            ++p;
            if (p >= m_end)
                break;
            if (!isLetter(*p)) {
                ++p; // escaped brace or backslash, \' and the rest
                continue;
            }
            const char* start = p;
            while (p < m_end && isLetter(*p))
                ++p;
            if (p - start == 3 && std::memcmp(start, "bin", 3) == 0) {
                // readParam() works on m_pos, so the local position is handed over to it and taken
                // back afterwards.
                m_pos = p;
                bool hasParam = false;
                const int n = readParam(hasParam);
                p = m_pos;
                if (p < m_end && *p == ' ')
                    ++p;
                const qsizetype left = m_end - p;
                const qsizetype count = hasParam && n > 0 ? qMin<qsizetype>(n, left) : 0;
                p += count;
            }
        } else {
            ++p;
            while (p < m_end && *p != '{' && *p != '}' && *p != '\\')
                ++p;
        }
    }
    m_pos = p;
    // False means that the input ended with the group still open; m_pos is then at the end.
    return depth == 0;
}

bool RtfScanner::closingBraceAhead() const {
    // A plain byte search: escaped braces and those in \bin payloads count too, and each call may
    // scan all that is left.
    return m_pos < m_end && std::memchr(m_pos, '}', static_cast<size_t>(m_end - m_pos));
}
