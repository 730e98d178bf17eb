#pragma once

#include <QString>
#include <QTextFormat>

#include <utility>
#include <vector>

class QTextDocument;

// Qt lays a paragraph out in time that grows with the square of its longest stretch
// without a place to break a line, and re-reads the whole paragraph for every paint of
// it. Long paragraphs are therefore held in pieces: blocks of a few thousand characters
// that carry the paragraph's format. Each piece after the first carries this property;
// its value is the character that the block break before it stands for (a space or a
// line separator of the paragraph, turned into the break), or 0 where the break was
// added inside a long stretch without one.
constexpr int kRtfPieceProperty = QTextFormat::UserProperty + 0x100;

// Qt also spends time on every block: in a document of thousands of paragraphs, short
// paragraphs of the same format share a block, each but the last ended by a line
// separator. Such a block carries this property; every line separator in it ends a
// paragraph.
constexpr int kRtfJoinedProperty = QTextFormat::UserProperty + 0x101;

// The block breaks of a document that end a piece, not a paragraph, and the line separators
// that end a paragraph: what the document's text shows there, and how positions in the
// document map to positions in that text.
class RtfPieceBreaks {
public:
    RtfPieceBreaks() = default;
    // Reads the breaks from the pieces' property.
    explicit RtfPieceBreaks(const QTextDocument& document);

    bool isEmpty() const { return m_replacing.empty() && m_added.empty() && m_joined.empty(); }

    // The document's raw text (QTextDocument::toRawText) made into the text it shows: each
    // break or separator that stands for a character is that character again, added
    // breaks are gone.
    QString shownText(QString raw) const;
    // The position in the shown text of the document position `position`.
    int textPosition(int position) const;
    // The document position of the shown text's position `position`.
    int documentPosition(int position) const;

private:
    std::vector<int> m_replacing;              // document positions
    std::vector<char16_t> m_characters;        // what each of those stands for
    std::vector<int> m_added;                  // document positions, ascending
    std::vector<std::pair<int, int>> m_joined; // start and length of blocks of paragraphs
};
