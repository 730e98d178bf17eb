#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QRegularExpressionMatch;

// A text held in two pieces, as the code editor's gap buffer holds it: UTF-8, the part
// before the gap and the part after it. Positions are byte positions in the whole text.
class SplitText {
public:
    SplitText() = default;
    SplitText(QByteArrayView first, QByteArrayView second)
        : m_first(first)
        , m_second(second) {}

    qsizetype size() const { return m_first.size() + m_second.size(); }
    char at(qsizetype position) const {
        return position < m_first.size() ? m_first[position] : m_second[position - m_first.size()];
    }
    QByteArrayView first() const { return m_first; }
    QByteArrayView second() const { return m_second; }
    // The bytes from `from` to `to`: a view of the text where they lie in one piece, else a
    // copy made in `buffer`.
    QByteArrayView slice(qsizetype from, qsizetype to, QByteArray& buffer) const;

private:
    QByteArrayView m_first;
    QByteArrayView m_second;
};

// How a find text is taken.
struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;         // no letter, digit, '_' or non-ASCII character beside it
    bool regularExpression = false; // Perl-like, as Qt's QRegularExpression reads it
};

// One match: where it lies, and for a regular expression what its groups caught (valid only
// while the match is being reported).
struct TextMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    const QRegularExpressionMatch* groups = nullptr;
};

// Whether a byte belongs to a word: an ASCII letter or digit, '_', or any byte of a
// character beyond ASCII.
inline bool isWordByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
           b >= 0x80;
}

// Finds a text, or what a regular expression matches, in a SplitText, never copying more
// of it than a small piece at a time. Matches follow each other from where a search starts,
// each beginning where the one before ended (an empty match: one character on). A regular
// expression may match across lines; '^' and '$' match at every line's start and end.
class TextFinder {
public:
    // A match found; return false to stop the search there.
    using Found = std::function<bool(const TextMatch&)>;

    // The finder of `what`, or nothing when `what` is empty or, for a regular expression,
    // not a valid one; then `error` (if given) says what is wrong with it.
    static std::unique_ptr<TextFinder> make(const QString& what, const FindOptions& options,
                                            QString* error = nullptr);
    virtual ~TextFinder();

    // Hands `found` the matches that start at or after `from` and before `limit`, in order.
    // Returns where a later search continues the same run of matches: at or past `limit`,
    // past the last match when `found` stopped it, or before `limit` when a match that
    // begins there could not be told without reading further.
    virtual qsizetype scan(const SplitText& text, qsizetype from, qsizetype limit,
                           const Found& found) const = 0;

    // The first match that starts at or after `from` and before `limit`.
    std::optional<TextMatch> next(const SplitText& text, qsizetype from, qsizetype limit) const;
    // The last match that starts at or after `floor` and before `before`, looked for
    // backward a growing piece at a time, so that a near match is found at once.
    std::optional<TextMatch> previous(const SplitText& text, qsizetype before,
                                      qsizetype floor) const;
    // Every match in the text, counted.
    qsizetype count(const SplitText& text) const;
};
