/*
 * Collects the font table one entry at a time and turns the header's character set words into a
 * code page. A font word opens an entry, later words and bytes fill it, and a semicolon, the next
 * font word or the end of its group commits it. The commit decodes the name and raises the
 * version, which makes the code page cached for runs stale.
 */
#include "platform/rtf/rtffonttable.h"

namespace {

constexpr int kMaxFontName = 256;

} // namespace

void RtfFontTable::documentWord(RtfKeyword keyword, int param) {
    switch (keyword) {
    case RtfKeyword::Ansi:
        m_documentCodePage = RtfCodePage::Windows1252;
        break;
    case RtfKeyword::Mac:
        m_documentCodePage = 10000;
        break;
    case RtfKeyword::Pc:
        m_documentCodePage = 437;
        break;
    case RtfKeyword::Pca:
        m_documentCodePage = 850;
        break;
    case RtfKeyword::AnsiCpg:
        if (param > 0)
            m_documentCodePage = param;
        break;
    case RtfKeyword::Deff:
        m_defaultFont = param;
        break;
    default:
        break;
    }
}

void RtfFontTable::word(RtfKeyword keyword, int param, qsizetype depth) {
    switch (keyword) {
    case RtfKeyword::Font:
        commit();
        m_entryOpen = true;
        m_entryDepth = depth;
        m_entryNumber = param;
        m_charsetCodePage = RtfCodePage::Default;
        m_entryCodePage = 0;
        m_name.clear();
        break;
    case RtfKeyword::FontCharset:
        m_charsetCodePage = RtfCodePage::fromCharset(param);
        break;
    case RtfKeyword::FontCodePage:
        m_entryCodePage = param;
        break;
    default:
        break;
    }
}

void RtfFontTable::text(const char* data, int size) {
    for (int i = 0; i < size; ++i) {
        if (data[i] == ';')
            commit();
        else
            hexByte(data[i]);
    }
}

// Bytes past the 256th of a name, and bytes outside an entry, are dropped.
void RtfFontTable::hexByte(char c) {
    if (m_entryOpen && m_name.size() < kMaxFontName)
        m_name.append(c);
}

const RtfFontTable::Font* RtfFontTable::find(int font) const {
    const auto it = m_fonts.constFind(fontNumber(font));
    return it == m_fonts.constEnd() ? nullptr : &it.value();
}

void RtfFontTable::commit() {
    if (!m_entryOpen)
        return;
    m_entryOpen = false;
    // A code page word above 0 beats the character set. When neither names a page, the name is
    // read in the document's, while the entry keeps Default so that codePage() goes on following
    // the document.
    int codePage = m_entryCodePage > 0 ? m_entryCodePage : m_charsetCodePage;
    const int nameCodePage =
        codePage == RtfCodePage::Default || codePage < 0 ? m_documentCodePage : codePage;
    QString family;
    m_decoder.decode(m_name, nameCodePage, family);
    family = family.trimmed();
    // The symbol fonts are known by name as well as by their character set.
    if (family.startsWith(u"Wingdings", Qt::CaseInsensitive))
        codePage = RtfCodePage::Wingdings;
    else if (family.compare(u"Symbol", Qt::CaseInsensitive) == 0)
        codePage = RtfCodePage::Symbol;
    m_fonts.insert(m_entryNumber, Font{family, codePage});
    ++m_version;
    m_name.clear();
}
