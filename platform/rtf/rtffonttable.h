#pragma once

#include "platform/rtf/rtfcodepages.h"
#include "platform/rtf/rtfkeywords.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <climits>

// The document's fonts and character set: the font table's entries (a family and the code
// page of its text), the document's code page and its default font. Says which code page
// the text of a run is read in.
class RtfFontTable {
public:
    // The font of a run that names none: the document's default font.
    static constexpr int DefaultFont = INT_MIN;

    struct Font {
        QString family;
        int codePage = RtfCodePage::Default;
    };

    explicit RtfFontTable(RtfTextDecoder& decoder)
        : m_decoder(decoder) {}

    // The character set and default font words of the document's header.
    void documentWord(RtfKeyword keyword, int param);

    // Words, text and escaped bytes of the font table's group; `depth` is the nesting depth
    // of the group the word stands in.
    void word(RtfKeyword keyword, int param, qsizetype depth);
    void text(const char* data, int size);
    void hexByte(char c);
    // The group at `depth` has ended: an entry begun in it is complete.
    void groupEnded(qsizetype depth) {
        if (m_entryOpen && depth <= m_entryDepth)
            commit();
    }

    int documentCodePage() const { return m_documentCodePage; }
    // The entry of a run's font, or null when the table has none.
    const Font* find(int font) const;

    // The code page of a run's text: its font's own, else the document's. Asked for every
    // run of text, so the last answer is kept until the font, the table or the document's
    // code page changes.
    int codePage(int font) {
        const int number = fontNumber(font);
        if (number != m_cachedFont || m_version != m_cachedVersion ||
            m_documentCodePage != m_cachedDocumentCodePage) {
            m_cachedFont = number;
            m_cachedVersion = m_version;
            m_cachedDocumentCodePage = m_documentCodePage;
            const auto it = m_fonts.constFind(number);
            const int fromFont = it == m_fonts.constEnd() ? RtfCodePage::Default : it->codePage;
            m_cachedCodePage = fromFont != RtfCodePage::Default ? fromFont : m_documentCodePage;
        }
        return m_cachedCodePage;
    }

private:
    int fontNumber(int font) const { return font == DefaultFont ? m_defaultFont : font; }
    void commit();

    RtfTextDecoder& m_decoder;
    QHash<int, Font> m_fonts;
    quint32 m_version = 0; // counts the entries added
    int m_documentCodePage = RtfCodePage::Windows1252;
    int m_defaultFont = 0;

    // The entry being read.
    bool m_entryOpen = false;
    qsizetype m_entryDepth = 0;
    int m_entryNumber = 0;
    int m_charsetCodePage = RtfCodePage::Default;
    int m_entryCodePage = 0;
    QByteArray m_name;

    int m_cachedFont = INT_MIN;
    quint32 m_cachedVersion = ~0u;
    int m_cachedDocumentCodePage = 0;
    int m_cachedCodePage = RtfCodePage::Windows1252;
};
