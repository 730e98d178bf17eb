/*
 * Collects the words of one style entry in m_style until a semicolon or the end of its group
 * commits it to the paragraph or the character table. Replaying a style looks up its chain of
 * bases here and applies the words from the far end of the chain back to the style itself.
 */
#include "platform/rtf/rtfstylesheet.h"

#include <algorithm>
#include <cstring>

namespace {

// Words past this count are dropped from an entry, which bounds the memory one style can take.
constexpr int kMaxStyleWords = 256;

} // namespace

void RtfStyleSheet::word(RtfWord word, bool hasParam, int param, qsizetype depth) {
    const RtfKeyword keyword = word.keyword;
    if (!m_entryOpen) {
        m_entryOpen = true;
        // The entry's first word fixes its depth; the end of a group nested deeper does not
        // complete it.
        m_entryDepth = depth;
    }
    if (keyword == RtfKeyword::Style || keyword == RtfKeyword::CharStyle) {
        m_number = param;
        m_isCharacter = keyword == RtfKeyword::CharStyle;
    } else if (keyword == RtfKeyword::BasedOn) {
        m_style.basedOn = hasParam ? param : -1;
    } else if (isRtfFormattingKeyword(keyword) &&
               m_style.words.size() < static_cast<size_t>(kMaxStyleWords)) {
        m_style.words.push_back({word, hasParam, param});
    }
}

void RtfStyleSheet::text(const char* data, int size) {
    if (std::memchr(data, ';', static_cast<size_t>(size)))
        commit();
}

int RtfStyleSheet::basesOf(Kind kind, int number, const Style* (&chain)[MaxChain]) const {
    const QHash<int, Style>& table =
        kind == Kind::Character ? m_characterStyles : m_paragraphStyles;
    int length = 0;
    int current = number;
    while (length < MaxChain) {
        const auto it = table.constFind(current);
        if (it == table.constEnd())
            break;
        const Style* found = &it.value();
        // Comparing addresses is enough, as the table does not change during the walk. A style
        // based on itself gives a chain of one.
        if (std::find(chain, chain + length, found) != chain + length)
            break;
        chain[length++] = found;
        if (found->basedOn < 0)
            break;
        current = found->basedOn;
    }
    return length;
}

void RtfStyleSheet::commit() {
    if (!m_entryOpen)
        return;
    (m_isCharacter ? m_characterStyles : m_paragraphStyles).insert(m_number, std::move(m_style));
    // A moved-from style has no dependable content, so a new one is set. Committing a number again
    // replaces its earlier entry.
    m_style = Style();
    m_entryOpen = false;
    m_number = 0;
    m_isCharacter = false;
}
