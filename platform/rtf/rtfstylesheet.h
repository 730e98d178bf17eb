#pragma once

#include "platform/rtf/rtfkeywords.h"

#include <QHash>

#include <vector>

// The document's style sheet: for each paragraph and character style, the formatting
// words it stands for and the style it is based on.
class RtfStyleSheet {
public:
    enum class Kind { Paragraph, Character };

    struct Word {
        RtfWord word;
        bool hasParam;
        int param;
    };

    // Words and text of the style sheet's group; `depth` is the nesting depth of the group
    // the word stands in.
    void word(RtfWord word, bool hasParam, int param, qsizetype depth);
    void text(const char* data, int size);
    // The group at `depth` has ended: an entry begun in it is complete.
    void groupEnded(qsizetype depth) {
        if (m_entryOpen && depth <= m_entryDepth)
            commit();
    }

    // Calls `apply` with each formatting word of style `number`, after those of the styles
    // it is based on, so that each style overrides its base. A cycle or an over-long chain
    // of bases stops at the style it comes back to.
    template <typename Apply> void replay(Kind kind, int number, Apply apply) const {
        const Style* chain[MaxChain];
        const int length = basesOf(kind, number, chain);
        for (int i = length - 1; i >= 0; --i)
            for (const Word& word : chain[i]->words)
                apply(word);
    }

private:
    static constexpr int MaxChain = 16;

    struct Style {
        std::vector<Word> words;
        int basedOn = -1;
    };

    // Fills `chain` with the style and its bases, the style first; returns their count.
    int basesOf(Kind kind, int number, const Style* (&chain)[MaxChain]) const;
    void commit();

    QHash<int, Style> m_paragraphStyles;
    QHash<int, Style> m_characterStyles;

    // The entry being read.
    bool m_entryOpen = false;
    qsizetype m_entryDepth = 0;
    int m_number = 0;
    bool m_isCharacter = false;
    Style m_style;
};
