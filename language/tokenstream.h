#pragma once

#include "language/cancellation.h"
#include "language/configfault.h"
#include "language/configsyntax.h"
#include "language/includes.h"
#include "language/macros.h"
#include "language/syntaxtree.h"

#include <QByteArrayView>
#include <QSet>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

// A significant token of the text as the game reads it, preprocessed: no blanks, comments
// or preprocessor lines, macros expanded, included files read in their place, the parts of
// #if that do not count left out.
struct SyntaxToken {
    enum class Kind : std::uint8_t { End, Word, Number, String, Punct };
    const char* data = nullptr; // its bytes, in its file or in a macro's text
    std::uint32_t size = 0;
    std::uint32_t start = 0; // in its file (the call's start for a made one)
    std::uint32_t end = 0;
    std::uint16_t file = 0; // the file it stands in (the call's file for a made one)
    Kind kind = Kind::End;
    bool newline : 1 = false;   // a line end stood before it
    bool directive : 1 = false; // a preprocessor line stood before it
    bool closed : 1 = true;     // a string closed on its own line
    bool fromMacro : 1 = false; // a macro made it: start and end are the call's

    QByteArrayView text() const { return QByteArrayView(data, qsizetype(size)); }
    bool is(char c) const { return kind == Kind::Punct && data[0] == c; }
    template <size_t N> bool isWord(const char (&word)[N]) const {
        return kind == Kind::Word && size == N - 1 && std::memcmp(data, word, N - 1) == 0;
    }
};

// Reads the tokens of a document and the files it includes, preprocessing as it goes. The
// preprocessor lines become nodes of the tree (#include, #define, #undef and the
// conditions); the files read join it; an #include of the document that cannot be read is
// a warning.
class TokenStream {
public:
    // Text that macros may make, in all, before no more are expanded: a bound for hostile
    // documents, far above what real ones make: 256 KB, and eight times the bytes of
    // every file read, up to 64 MB.
    static constexpr qsizetype kExpansionFloor = 256 * 1024;
    static constexpr qsizetype kExpansionPerByte = 8;
    static constexpr qsizetype kExpansionBudget = 64 * 1024 * 1024;
    static constexpr size_t kDeepest = 256; // macros and files open at once

    TokenStream(SyntaxTree& tree, IncludeFiles* includes, std::vector<ConfigFault>& faults,
                const Cancellation& cancellation = {});

    // The token `ahead` tokens on, 3 at most; valid until the stream reads on.
    const SyntaxToken& peek(size_t ahead = 0) {
        while (m_count <= ahead)
            produce(m_ahead[(m_first + m_count++) & kRingMask]);
        return m_ahead[(m_first + ahead) & kRingMask];
    }
    // The next token, taken; valid until the stream has read four more.
    const SyntaxToken& next() {
        if (m_count == 0)
            produce(m_ahead[(m_first + m_count++) & kRingMask]);
        const SyntaxToken& token = m_ahead[m_first];
        m_first = (m_first + 1) & kRingMask;
        --m_count;
        return token;
    }

    // Things passed that may declare what the stream cannot know: an #include not read, a
    // condition that cannot be known, a macro that could not be expanded.
    int uncertainties() const { return m_uncertainties; }
    void addUncertainty() { ++m_uncertainties; }
    const Macros& macros() const { return m_macros; }

private:
    struct Source {
        const unsigned char* s = nullptr;
        size_t n = 0;
        ConfigSyntax::Tokenizer tokens{nullptr, 0};
        int file = 0;
        bool expansion = false;
        std::uint32_t callStart = 0;
        std::uint32_t callEnd = 0;
        QByteArray macro;  // the macro being expanded
        QByteArray buffer; // the text it stands for
    };
    void pushSource(std::unique_ptr<Source> source);
    void popSource();

    struct Condition {
        bool active;      // this part counts
        bool taken;       // some part of it counted
        bool outerActive; // the text around the #if counts
    };

    void produce(SyntaxToken& out);
    void pushFile(int file);
    bool active() const { return m_conditions.empty() || m_conditions.back().active; }
    // A preprocessor line of `source` from its first token `first`, its continued lines
    // joined.
    void directive(Source& source, const ConfigSyntax::Token& first);
    void include(Source& source, std::uint32_t start, std::uint32_t end, QByteArrayView text,
                 std::uint32_t textStart);
    void condition(QByteArrayView keyword, QByteArrayView rest);
    // Expands the macro named by `word` of `source`; false when it is no macro or cannot be.
    bool expand(Source& source, const ConfigSyntax::Token& word);
    bool expanding(QByteArrayView name) const;
    void addNode(SyntaxTree::Kind kind, int file, std::uint32_t start, std::uint32_t end,
                 std::uint32_t name, std::uint32_t link = 0);

    SyntaxTree& m_tree;
    IncludeFiles* m_includes;
    std::vector<ConfigFault>& m_faults;
    Macros m_macros;
    std::vector<std::unique_ptr<Source>> m_sources;
    Source* m_source = nullptr; // the top of m_sources
    // Macros' texts stay until the end: tokens read from them may still be held.
    std::vector<std::unique_ptr<Source>> m_spent;
    qsizetype m_expanded = 0;
    qsizetype m_budget = kExpansionFloor;
    std::vector<Condition> m_conditions;
    QSet<QString> m_included;
    // Tokens read ahead, in a ring.
    static constexpr size_t kRingMask = 7;
    std::array<SyntaxToken, kRingMask + 1> m_ahead;
    size_t m_first = 0;
    size_t m_count = 0;
    int m_uncertainties = 0;
    CancellationCheck<4096> m_cancellation;
};
