#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// Footnotes and endnotes: each note's group is set aside where the body has it, to be read
// again after the body, under the mark that refers to it. Footnotes and endnotes are
// numbered apart, each in the style the document sets for its kind.
class RtfNotes {
public:
    enum class Kind : quint8 { Footnote, Endnote };
    // How a kind of note is numbered: 1 2 3, a b c, A B C, i ii iii, I II III, * † ‡ §.
    enum class Style : quint8 { Arabic, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman, Symbols };

    struct Note {
        qsizetype begin; // the bytes of the note's group in the input, without its braces
        qsizetype end;
        Kind kind;
        int number; // the number of its reference mark; 0: none
    };

    void setStyle(Kind kind, Style style) { m_numbering[index(kind)].style = style; }
    void setStart(Kind kind, int first);

    // A note's group in the body: it takes the number of the last reference mark.
    void record(qsizetype begin, qsizetype end, Kind kind);
    // What a reference mark shows: in the body, the next number of the kind of note it
    // refers to; in a note being read again, the mark that refers to it.
    QString mark(Kind kind);

    const std::vector<Note>& notes() const { return m_notes; }
    // The notes in the order they are shown: footnotes, then endnotes, each in the order of
    // the text.
    std::vector<size_t> shownOrder() const;
    // Which note is being read again after the body; -1: the body itself.
    void setReplayed(int index) { m_replayed = index; }
    bool replaying() const { return m_replayed >= 0; }

    // A number in a style.
    static QString numberText(int number, Style style);

private:
    struct Numbering {
        Style style = Style::Arabic;
        int first = 1;
        int count = 0; // marks numbered so far
    };
    static size_t index(Kind kind) { return kind == Kind::Footnote ? 0 : 1; }

    std::vector<Note> m_notes;
    std::array<Numbering, 2> m_numbering;
    int m_pendingMark = 0; // the last reference mark, until a note takes its number
    int m_replayed = -1;
};
