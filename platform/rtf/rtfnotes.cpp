/*
 * Numbers footnotes and endnotes while the body is read and remembers where each one lies, so that
 * it can be read again later. In the body, mark counts and leaves its number pending, and record
 * gives that number to the note, so mark has to come before record. Once setReplayed has chosen a
 * note, mark repeats the stored number and counts nothing.
 */
#include "platform/rtf/rtfnotes.h"

#include <algorithm>

void RtfNotes::setStart(Kind kind, int first) {
    // A number past a few thousand would only make a long mark.
    m_numbering[index(kind)].first = std::clamp(first, 1, 9999);
}

void RtfNotes::record(qsizetype begin, qsizetype end, Kind kind) {
    m_notes.push_back({begin, end, kind, m_pendingMark});
    // Without this, a following note that has no mark would take the same number.
    m_pendingMark = 0;
}

QString RtfNotes::mark(Kind kind) {
    if (m_replayed >= 0) {
        const Note& note = m_notes[static_cast<size_t>(m_replayed)];
        if (note.number <= 0)
            return QString();
        return numberText(note.number, m_numbering[index(note.kind)].style);
    }
    Numbering& numbering = m_numbering[index(kind)];
    // The count stays within what an int holds, whatever a hostile file asks.
    numbering.count = std::min(numbering.count + 1, 1 << 20);
    // With a first number of 5, the third mark gets 5 - 1 + 3 = 7.
    m_pendingMark = numbering.first - 1 + numbering.count;
    return numberText(m_pendingMark, numbering.style);
}

std::vector<size_t> RtfNotes::shownOrder() const {
    std::vector<size_t> order;
    order.reserve(m_notes.size());
    for (const Kind kind : {Kind::Footnote, Kind::Endnote})
        for (size_t i = 0; i < m_notes.size(); ++i)
            if (m_notes[i].kind == kind)
                order.push_back(i);
    return order;
}

QString RtfNotes::numberText(int number, Style style) {
    switch (style) {
    case Style::Arabic:
        break;
    case Style::LowerAlpha:
    case Style::UpperAlpha: {
        // a ... z, then aa ... zz, and so on.
        if (number > 26 * 4)
            break;
        // Number 28 gives letter 27 % 26 = 1, a b, written 27 / 26 + 1 = 2 times: bb.
        const char16_t letter = (style == Style::LowerAlpha ? u'a' : u'A') + (number - 1) % 26;
        return QString((number - 1) / 26 + 1, QChar(letter));
    }
    case Style::LowerRoman:
    case Style::UpperRoman: {
        if (number >= 4000)
            break;
        // Largest first, with the subtractive pairs as entries of their own, so 1994 becomes
        // mcmxciv.
        static const std::pair<int, const char*> kNumerals[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString text;
        for (const auto& [value, numeral] : kNumerals)
            for (; number >= value; number -= value)
                text += QLatin1String(numeral);
        return style == Style::UpperRoman ? text.toUpper() : text;
    }
    case Style::Symbols: {
        // *, †, ‡, §, then each doubled, tripled and so on.
        static const char16_t kSymbols[] = {u'*', u'\u2020', u'\u2021', u'\u00A7'};
        if (number > 4 * 16)
            break;
        return QString((number - 1) / 4 + 1, QChar(kSymbols[(number - 1) % 4]));
    }
    }
    // Also reached by numbers too large for their style.
    return QString::number(number);
}
