#include "platform/editor/textfinder.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

QByteArrayView SplitText::slice(qsizetype from, qsizetype to, QByteArray& buffer) const {
    const qsizetype gap = m_first.size();
    if (to <= gap)
        return m_first.sliced(from, to - from);
    if (from >= gap)
        return m_second.sliced(from - gap, to - from);
    buffer.resize(to - from);
    std::memcpy(buffer.data(), m_first.data() + from, size_t(gap - from));
    std::memcpy(buffer.data() + (gap - from), m_second.data(), size_t(to - gap));
    return buffer;
}

namespace {

// Whether the match from `start` to `end` stands as a whole word: at each edge, the match's
// own character or the one beside it is no word character.
bool standsAlone(const SplitText& text, qsizetype start, qsizetype end) {
    if (start > 0 && start < end && isWordByte(text.at(start - 1)) && isWordByte(text.at(start)))
        return false;
    if (end < text.size() && end > start && isWordByte(text.at(end)) &&
        isWordByte(text.at(end - 1)))
        return false;
    // An empty match between two word characters stands inside a word.
    return start != end || start == 0 || start >= text.size() || !isWordByte(text.at(start - 1)) ||
           !isWordByte(text.at(start));
}

// A plain text looked for byte by byte: the two pieces of the text are searched where they
// lie, and the few places where a match would lie across the gap one by one.
class ByteFinder : public TextFinder {
public:
    ByteFinder(QByteArray needle, bool wholeWord)
        : m_needle(std::move(needle))
        , m_wholeWord(wholeWord) {}

    qsizetype scan(const SplitText& text, qsizetype from, qsizetype limit,
                   const Found& found) const override {
        const qsizetype size = text.size();
        const qsizetype n = m_needle.size();
        qsizetype pos = std::max<qsizetype>(from, 0);
        while (pos < limit) {
            const qsizetype at = findFrom(text, pos, limit);
            if (at < 0)
                break;
            if (m_wholeWord && !standsAlone(text, at, at + n)) {
                pos = at + 1;
                continue;
            }
            pos = at + n;
            if (!found(TextMatch{at, at + n, nullptr}))
                return pos;
        }
        return limit >= size ? size + 1 : std::max(pos, limit);
    }

protected:
    // The offset of the first occurrence in `size` bytes at `data`, or -1.
    virtual qsizetype findIn(const char* data, qsizetype size) const = 0;
    virtual bool equalAt(const SplitText& text, qsizetype at) const = 0;

    const QByteArray m_needle;

private:
    // The first occurrence that starts at or after `pos` and before `limit`, or -1.
    qsizetype findFrom(const SplitText& text, qsizetype pos, qsizetype limit) const {
        const qsizetype n = m_needle.size();
        const qsizetype gap = text.first().size();
        const qsizetype startBound = std::min(limit, text.size() - n + 1);
        if (pos >= startBound)
            return -1;
        if (pos < gap) {
            // Wholly in the first piece.
            const qsizetype end = std::min(gap, startBound + n - 1);
            if (end - pos >= n) {
                const qsizetype at = findIn(text.first().data() + pos, end - pos);
                if (at >= 0)
                    return pos + at;
            }
            // Across the gap.
            for (qsizetype at = std::max(pos, gap - n + 1); at < std::min(gap, startBound); ++at)
                if (equalAt(text, at))
                    return at;
            pos = gap;
            if (pos >= startBound)
                return -1;
        }
        const qsizetype at = findIn(text.second().data() + (pos - gap), startBound + n - 1 - pos);
        return at >= 0 ? pos + at : -1;
    }

    const bool m_wholeWord;
};

class ExactBytes : public ByteFinder {
public:
    using ByteFinder::ByteFinder;

protected:
    qsizetype findIn(const char* data, qsizetype size) const override {
        const void* at = memmem(data, size_t(size), m_needle.constData(), size_t(m_needle.size()));
        return at ? static_cast<const char*>(at) - data : -1;
    }
    bool equalAt(const SplitText& text, qsizetype at) const override {
        for (qsizetype i = 0; i < m_needle.size(); ++i)
            if (text.at(at + i) != m_needle[i])
                return false;
        return true;
    }
};

// Sixteen bytes compared at once: the compiler makes them the machine's vector registers.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 splat(unsigned char byte) {
    Bytes16 bytes;
    for (int i = 0; i < 16; ++i)
        bytes[i] = byte;
    return bytes;
}

Bytes16 load16(const unsigned char* at) {
    Bytes16 bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

bool isAsciiLetter(unsigned char byte) {
    return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
}

// ASCII letters in either case; any other byte as it is. Sixteen places at a time are
// tried for the needle's first and last bytes (a letter with its case bit set, so that
// either case compares equal); only the places where both agree are compared whole.
class FoldedBytes : public ByteFinder {
public:
    FoldedBytes(QByteArray needle, bool wholeWord)
        : ByteFinder(needle.toLower(), wholeWord) {
        for (int b = 0; b < 256; ++b)
            m_fold[size_t(b)] = (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32)
                                                       : static_cast<unsigned char>(b);
        const auto first = static_cast<unsigned char>(m_needle.front());
        const auto last = static_cast<unsigned char>(m_needle.back());
        m_first = splat(first);
        m_last = splat(last);
        m_firstCase = splat(isAsciiLetter(first) ? 0x20 : 0);
        m_lastCase = splat(isAsciiLetter(last) ? 0x20 : 0);
    }

protected:
    qsizetype findIn(const char* data, qsizetype size) const override {
        const qsizetype n = m_needle.size();
        const auto* text = reinterpret_cast<const unsigned char*>(data);
        qsizetype i = 0;
        for (; i + (n - 1) + 16 <= size; i += 16) {
            const Bytes16 firsts = (load16(text + i) | m_firstCase) == m_first;
            const Bytes16 lasts = (load16(text + i + n - 1) | m_lastCase) == m_last;
            const Bytes16 both = firsts & lasts;
            std::uint64_t halves[2];
            std::memcpy(halves, &both, sizeof halves);
            for (int half = 0; half < 2; ++half) {
                for (std::uint64_t bits = halves[half]; bits;) {
                    const int lane = __builtin_ctzll(bits) / 8;
                    bits &= ~(std::uint64_t(0xFF) << (lane * 8));
                    const qsizetype at = i + half * 8 + lane;
                    if (equalFrom(text + at))
                        return at;
                }
            }
        }
        for (; i + n <= size; ++i)
            if (equalFrom(text + i))
                return i;
        return -1;
    }
    bool equalAt(const SplitText& text, qsizetype at) const override {
        for (qsizetype i = 0; i < m_needle.size(); ++i)
            if (m_fold[static_cast<unsigned char>(text.at(at + i))] !=
                static_cast<unsigned char>(m_needle[i]))
                return false;
        return true;
    }

private:
    bool equalFrom(const unsigned char* text) const {
        const auto* needle = reinterpret_cast<const unsigned char*>(m_needle.constData());
        for (qsizetype k = 0; k < m_needle.size(); ++k)
            if (m_fold[text[k]] != needle[k])
                return false;
        return true;
    }

    std::array<unsigned char, 256> m_fold{};
    Bytes16 m_first, m_last, m_firstCase, m_lastCase;
};

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Offsets in a piece of UTF-8 and in the same text as UTF-16, told from each other by
// walking forward from the last offset asked for (or from the start).
class OffsetMap {
public:
    OffsetMap(QByteArrayView bytes, const QString& text)
        : m_bytes(bytes.size())
        , m_text(text)
        , m_ascii(text.size() == bytes.size()) {}

    qsizetype toBytes(qsizetype utf16) {
        if (m_ascii)
            return utf16;
        if (utf16 < m_utf16)
            m_utf16 = m_byte = 0;
        while (m_utf16 < utf16 && m_utf16 < m_text.size())
            step();
        return std::min(m_byte, m_bytes);
    }
    qsizetype toUtf16(qsizetype bytes) {
        if (m_ascii)
            return bytes;
        if (bytes < m_byte)
            m_utf16 = m_byte = 0;
        while (m_byte < bytes && m_utf16 < m_text.size())
            step();
        return m_utf16;
    }

private:
    void step() {
        const char16_t c = m_text[m_utf16].unicode();
        if (c < 0x80) {
            m_byte += 1;
        } else if (c < 0x800) {
            m_byte += 2;
        } else if (QChar::isHighSurrogate(c) && m_utf16 + 1 < m_text.size() &&
                   m_text[m_utf16 + 1].isLowSurrogate()) {
            m_byte += 4;
            ++m_utf16;
        } else {
            m_byte += 3;
        }
        ++m_utf16;
    }

    const qsizetype m_bytes;
    const QString& m_text;
    const bool m_ascii;
    qsizetype m_utf16 = 0;
    qsizetype m_byte = 0;
};

// The UTF-16 units of the character at `at`: two for a surrogate pair.
qsizetype characterUnits(const QString& text, qsizetype at) {
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

// A regular expression, matched a piece of the text at a time: each piece is read as
// UTF-16 with a little of the text before it, so that look-behinds and '^' see what lies
// there. A match that reaches the end of a piece might go on beyond it: it is matched again
// from its start with the next piece, twice as long if it filled the whole piece.
class PatternFinder : public TextFinder {
public:
    static constexpr qsizetype kPiece = 256 * 1024;
    static constexpr qsizetype kContext = 256;

    PatternFinder(QRegularExpression expression, bool wholeWord)
        : m_expression(std::move(expression))
        , m_wholeWord(wholeWord) {
        m_expression.optimize();
    }

    qsizetype scan(const SplitText& text, qsizetype from, qsizetype limit,
                   const Found& found) const override {
        const qsizetype size = text.size();
        const bool toEnd = limit >= size;
        qsizetype pos = std::max<qsizetype>(from, 0);
        qsizetype piece = kPiece;
        QByteArray buffer;
        while (pos <= size && (toEnd || pos < limit)) {
            qsizetype pieceEnd = std::min(size, pos + piece);
            while (pieceEnd > pos && pieceEnd < size && isContinuationByte(text.at(pieceEnd)))
                --pieceEnd;
            if (pieceEnd == pos && pos < size)
                pieceEnd = std::min(size, pos + piece); // a piece of one character at least
            const bool last = pieceEnd == size;
            qsizetype contextStart = std::max<qsizetype>(0, pos - kContext);
            while (contextStart < pos && isContinuationByte(text.at(contextStart)))
                ++contextStart;

            const QByteArrayView bytes = text.slice(contextStart, pieceEnd, buffer);
            const QString subject = QString::fromUtf8(bytes);
            OffsetMap offsets(bytes, subject);
            qsizetype offset = offsets.toUtf16(pos - contextStart);
            const auto type = last ? QRegularExpression::NormalMatch
                                   : QRegularExpression::PartialPreferFirstMatch;
            qsizetype resume = last ? size + 1 : pieceEnd;
            bool cut = false; // a match may go on past the piece
            while (offset <= subject.size()) {
                const QRegularExpressionMatch match = m_expression.match(
                    subject, offset, type, QRegularExpression::DontCheckSubjectStringMatchOption);
                if (!match.hasMatch() && !match.hasPartialMatch())
                    break;
                const qsizetype start16 = match.capturedStart(0);
                const qsizetype end16 = match.capturedEnd(0);
                const qsizetype start = contextStart + offsets.toBytes(start16);
                if (match.hasPartialMatch() || (!last && end16 >= subject.size())) {
                    resume = start;
                    cut = true;
                    break;
                }
                if (!toEnd && start >= limit)
                    return start;
                const qsizetype end = contextStart + offsets.toBytes(end16);
                const qsizetype step = end16 > start16 ? 0 : characterUnits(subject, start16);
                if (m_wholeWord && !standsAlone(text, start, end)) {
                    offset = start16 + characterUnits(subject, start16);
                    continue;
                }
                if (!found(TextMatch{start, end, &match}))
                    return end > start ? end : start + 1;
                offset = end16 + step;
            }
            if (cut && resume == pos)
                piece *= 2; // one match fills the piece: read further at once
            else
                piece = kPiece;
            pos = resume;
        }
        return toEnd ? size + 1 : std::max(pos, limit);
    }

private:
    QRegularExpression m_expression;
    const bool m_wholeWord;
};

} // namespace

TextFinder::~TextFinder() = default;

std::unique_ptr<TextFinder> TextFinder::make(const QString& what, const FindOptions& options,
                                             QString* error) {
    if (error)
        error->clear();
    if (what.isEmpty())
        return nullptr;
    if (!options.regularExpression) {
        const QByteArray needle = what.toUtf8();
        if (options.matchCase)
            return std::make_unique<ExactBytes>(needle, options.wholeWord);
        bool ascii = true;
        for (const char byte : needle)
            ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
        if (ascii)
            return std::make_unique<FoldedBytes>(needle, options.wholeWord);
        // Letters beyond ASCII in either case: as the regular expression of the text.
        return std::make_unique<PatternFinder>(
            QRegularExpression(QRegularExpression::escape(what),
                               QRegularExpression::CaseInsensitiveOption),
            options.wholeWord);
    }
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::MultilineOption;
    if (!options.matchCase)
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression(what, patternOptions);
    if (!expression.isValid()) {
        if (error)
            *error = QStringLiteral("%1 at character %2")
                         .arg(expression.errorString())
                         .arg(expression.patternErrorOffset() + 1);
        return nullptr;
    }
    return std::make_unique<PatternFinder>(std::move(expression), options.wholeWord);
}

std::optional<TextMatch> TextFinder::next(const SplitText& text, qsizetype from,
                                          qsizetype limit) const {
    std::optional<TextMatch> first;
    scan(text, from, limit, [&first](const TextMatch& match) {
        first = TextMatch{match.start, match.end, nullptr};
        return false;
    });
    return first;
}

std::optional<TextMatch> TextFinder::previous(const SplitText& text, qsizetype before,
                                              qsizetype floor) const {
    qsizetype window = 64 * 1024;
    qsizetype end = std::min(before, text.size() + 1);
    while (end > floor) {
        const qsizetype start = std::max(floor, end - window);
        std::optional<TextMatch> last;
        scan(text, start, end, [&last](const TextMatch& match) {
            last = TextMatch{match.start, match.end, nullptr};
            return true;
        });
        if (last)
            return last;
        end = start;
        window *= 2;
    }
    return std::nullopt;
}

qsizetype TextFinder::count(const SplitText& text) const {
    qsizetype matches = 0;
    scan(text, 0, text.size() + 1, [&matches](const TextMatch&) {
        ++matches;
        return true;
    });
    return matches;
}
