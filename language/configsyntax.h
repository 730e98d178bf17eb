#pragma once

#include <cstddef>
#include <cstring>

// The config language's lexical syntax, read straight from UTF-8 bytes: comments, strings,
// numbers, words, preprocessor lines and punctuation. One tokenizer reads the text for
// everything that needs it: the colouring (scanConfig, with class heads and array names on
// top), the class index of the document, and the parser that the checks, the command line
// and the language server share. So they all agree on what is a comment, a string or a
// name.
namespace ConfigSyntax {

// What each byte is, as the editor colours it.
enum Style {
    Default = 0,  // identifiers, values and white space
    Comment,      // line and block comments
    String,       // "double-quoted", "" inside is a quote, \ is plain
    Number,       // integers, decimals, exponents, 0x hex
    Keyword,      // class, delete, enum, import
    ClassName,    // the name after class
    BaseClass,    // the name after the colon of a class head
    ArrayName,    // the name before [] in name[] = {...}
    Preprocessor, // #include, #define ... to the end of line and its continuations
    Operator,     // braces, brackets, = ; , : + - and the like
    StyleCount
};

// What a line leaves open for the next one, its state, kept per line by whatever reads the
// text a line at a time (the lexer in Scintilla's line state): the low two bits are the
// mode, the next two how far a class head has got. A state fits in four bits.
enum Mode { Code = 0, InBlockComment = 1, InPreprocessor = 2 };
enum Head { NoHead = 0, WantName = 1, WantColon = 2, WantBase = 3 };

constexpr int packState(int mode, int head) {
    return mode | head << 2;
}

// Byte classes of the tokenizer.
enum ByteClass : unsigned char {
    Blank,   // space, tab, other control characters
    LineEnd, // CR, LF
    Word,    // letters, underscore, bytes of multi-byte characters
    Digit,
    Quote,
    Slash,
    Hash,
    Colon,
    Dot,
    Punct, // any other printable ASCII character
};

struct ByteTable {
    ByteClass of[256];
    constexpr ByteTable()
        : of() {
        for (int c = 0; c < 256; ++c) {
            ByteClass k = Blank;
            if (c == '\r' || c == '\n')
                k = LineEnd;
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80)
                k = Word;
            else if (c >= '0' && c <= '9')
                k = Digit;
            else if (c == '"')
                k = Quote;
            else if (c == '/')
                k = Slash;
            else if (c == '#')
                k = Hash;
            else if (c == ':')
                k = Colon;
            else if (c == '.')
                k = Dot;
            else if (c > ' ' && c < 0x7f)
                k = Punct;
            of[c] = k;
        }
    }
};
inline constexpr ByteTable kBytes;

inline ByteClass classOf(unsigned char c) {
    return kBytes.of[c];
}
inline bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
inline bool isHexDigit(unsigned char c) {
    return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline bool isWordByte(unsigned char c) {
    const ByteClass k = classOf(c);
    return k == Word || k == Digit;
}

// Whether s[0, n) is a run of ASCII letters, digits and underscores: what may name a class,
// which may begin with a digit (2S6M_Tunguska).
inline bool isNameRun(const unsigned char* s, size_t n) {
    if (n == 0)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (s[i] >= 0x80 || !isWordByte(s[i]))
            return false;
    return true;
}

inline size_t findLineEnd(const unsigned char* s, size_t i, size_t n) {
    while (i < n && s[i] != '\n' && s[i] != '\r')
        ++i;
    return i;
}

inline bool isKeyword(const unsigned char* w, size_t length, bool* isClass) {
    auto is = [&](const char* k, size_t kl) { return length == kl && std::memcmp(w, k, kl) == 0; };
    *isClass = is("class", 5);
    return *isClass || is("delete", 6) || is("enum", 4) || is("import", 6);
}

// What a token is.
enum class TokenKind : unsigned char {
    LineEnd,   // LF, CR LF or CR
    Blank,     // a run of blanks
    Comment,   // a line comment, or a block comment's part on one line
    String,    // a string, or its part up to the end of its line when it is not closed there
    Number,    // a number
    Word,      // a name or keyword, or digits running into letters (3D, .5e): these begin
               // with a byte no name begins with
    Directive, // a preprocessor line, or one of its continuation lines, without its line end
    Punct,     // one character of punctuation
};

// Filled by Tokenizer::next; left unset before (it is made for every token read).
struct Token {
    TokenKind kind;
    size_t start;
    size_t end;
    // A string or block comment ends in this token; a directive line goes on after its
    // line end (it ends with a backslash).
    bool closed;
};

// Reads the tokens of s[0, n), which begins at a line start in `mode`.
class Tokenizer {
public:
    // `atLineStart`: the text begins a line, so that a # at its start begins a preprocessor
    // line.
    Tokenizer(const unsigned char* s, size_t n, int mode = Code, bool atLineStart = true)
        : m_s(s)
        , m_n(n)
        , m_mode(mode)
        , m_lineBlank(atLineStart) {}

    // The next token, false at the end of the text.
    bool next(Token& t);
    // What the text at the current position is in: Code, InBlockComment or InPreprocessor.
    int mode() const { return m_mode; }
    size_t position() const { return m_i; }
    // Only blanks stand between the start of the current line and the current position.
    bool atLineStart() const { return m_lineBlank; }
    // Passes spaces and tabs in code, for a reader that has no use for them.
    void skipSpaces() {
        if (m_mode != Code)
            return;
        size_t i = m_i;
        while (i < m_n && (m_s[i] == ' ' || m_s[i] == '\t'))
            ++i;
        m_i = i;
    }

private:
    const unsigned char* m_s;
    size_t m_n;
    size_t m_i = 0;
    int m_mode;
    bool m_lineBlank;
};

// Inlined in the loops that read a whole document, where a call per token costs.
__attribute__((always_inline)) inline bool Tokenizer::next(Token& t) {
    const unsigned char* s = m_s;
    const size_t n = m_n;
    size_t i = m_i;
    if (i >= n)
        return false;
    t.start = i;
    t.closed = true;
    const unsigned char c = s[i];
    if (c == '\n' || c == '\r') {
        size_t next = i + 1;
        if (c == '\r' && next < n && s[next] == '\n')
            ++next;
        if (m_mode == InPreprocessor && !(i > 0 && s[i - 1] == '\\'))
            m_mode = Code;
        t.kind = TokenKind::LineEnd;
        m_lineBlank = true;
        t.end = m_i = next;
        return true;
    }
    if (m_mode == InBlockComment) {
        size_t j = i;
        while (j < n && s[j] != '\n' && s[j] != '\r') {
            if (s[j] == '*' && j + 1 < n && s[j + 1] == '/') {
                j += 2;
                m_mode = Code;
                break;
            }
            ++j;
        }
        t.kind = TokenKind::Comment;
        t.closed = m_mode == Code;
        m_lineBlank = false;
        t.end = m_i = j;
        return true;
    }
    if (m_mode == InPreprocessor) {
        const size_t j = findLineEnd(s, i, n);
        t.kind = TokenKind::Directive;
        t.closed = !(j > i && s[j - 1] == '\\');
        t.end = m_i = j;
        return true;
    }

    switch (classOf(c)) {
    case Blank: {
        size_t j = i + 1;
        while (j < n && classOf(s[j]) == Blank)
            ++j;
        t.kind = TokenKind::Blank;
        t.end = m_i = j;
        return true; // blanks leave the line blank
    }
    case LineEnd:
        break; // handled above
    case Slash:
        if (i + 1 < n && s[i + 1] == '/') {
            t.kind = TokenKind::Comment;
            t.end = m_i = findLineEnd(s, i, n);
            m_lineBlank = false;
            return true;
        }
        if (i + 1 < n && s[i + 1] == '*') {
            m_mode = InBlockComment;
            size_t j = i + 2;
            while (j < n && s[j] != '\n' && s[j] != '\r') {
                if (s[j] == '*' && j + 1 < n && s[j + 1] == '/') {
                    j += 2;
                    m_mode = Code;
                    break;
                }
                ++j;
            }
            t.kind = TokenKind::Comment;
            t.closed = m_mode == Code;
            m_lineBlank = false;
            t.end = m_i = j;
            return true;
        }
        t.kind = TokenKind::Punct;
        t.end = m_i = i + 1;
        m_lineBlank = false;
        return true;
    case Quote: {
        // A doubled quote is a quote inside the string; a backslash is plain. A string not
        // closed ends with its line.
        size_t j = i + 1;
        bool closed = false;
        while (j < n) {
            if (s[j] == '"') {
                if (j + 1 < n && s[j + 1] == '"') {
                    j += 2;
                    continue;
                }
                ++j;
                closed = true;
                break;
            }
            if (s[j] == '\n' || s[j] == '\r')
                break;
            ++j;
        }
        t.kind = TokenKind::String;
        t.closed = closed;
        t.end = m_i = j;
        m_lineBlank = false;
        return true;
    }
    case Hash:
        if (m_lineBlank) {
            m_mode = InPreprocessor;
            const size_t j = findLineEnd(s, i, n);
            t.kind = TokenKind::Directive;
            t.closed = !(j > i && s[j - 1] == '\\');
            t.end = m_i = j;
            m_lineBlank = false;
            return true;
        }
        t.kind = TokenKind::Punct;
        t.end = m_i = i + 1;
        return true;
    case Dot:
        if (!(i + 1 < n && isDigit(s[i + 1]))) {
            t.kind = TokenKind::Punct;
            t.end = m_i = i + 1;
            m_lineBlank = false;
            return true;
        }
        [[fallthrough]];
    case Digit: {
        size_t j = i;
        if (s[j] == '0' && j + 2 < n && (s[j + 1] | 0x20) == 'x' && isHexDigit(s[j + 2])) {
            j += 2;
            while (j < n && isHexDigit(s[j]))
                ++j;
        } else {
            while (j < n && isDigit(s[j]))
                ++j;
            if (j < n && s[j] == '.') {
                ++j;
                while (j < n && isDigit(s[j]))
                    ++j;
            }
            if (j < n && (s[j] | 0x20) == 'e') {
                size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-'))
                    ++k;
                if (k < n && isDigit(s[k])) {
                    j = k;
                    while (j < n && isDigit(s[j]))
                        ++j;
                }
            }
        }
        t.kind = TokenKind::Number;
        // Digits running into letters (3D, 1st) are a word, not a number.
        if (j < n && isWordByte(s[j])) {
            while (j < n && isWordByte(s[j]))
                ++j;
            t.kind = TokenKind::Word;
        }
        t.end = m_i = j;
        m_lineBlank = false;
        return true;
    }
    case Word: {
        size_t j = i + 1;
        while (j < n && isWordByte(s[j]))
            ++j;
        t.kind = TokenKind::Word;
        t.end = m_i = j;
        m_lineBlank = false;
        return true;
    }
    case Colon:
    case Punct:
        t.kind = TokenKind::Punct;
        t.end = m_i = i + 1;
        m_lineBlank = false;
        return true;
    }
    t.kind = TokenKind::Punct;
    t.end = m_i = i + 1;
    m_lineBlank = false;
    return true;
}

// Styles s[0, n), which begins at a line start in `state`, into out[0, n). Calls
// lineDone(state, end) after each line end with the state the next line begins in and the
// offset where it begins, and returns the state at the end of the text. Bits of `state`
// above the four it uses are left alone.
template <typename LineDone>
int scanConfig(const unsigned char* s, size_t n, int state, char* out, LineDone&& lineDone) {
    int head = (state >> 2) & 3;
    Tokenizer tokens(s, n, state & 3);
    Token t;
    int mode = state & 3; // the mode the current token began in
    while (true) {
        mode = tokens.mode();
        if (!tokens.next(t))
            break;
        char style = Default;
        switch (t.kind) {
        case TokenKind::LineEnd:
            style = mode == InBlockComment   ? Comment
                    : mode == InPreprocessor ? Preprocessor
                                             : Default;
            std::memset(out + t.start, style, t.end - t.start);
            lineDone(packState(tokens.mode(), head), t.end);
            continue;
        case TokenKind::Blank:
            std::memset(out + t.start, Default, t.end - t.start);
            continue; // blanks leave the class head waiting
        case TokenKind::Comment:
            std::memset(out + t.start, Comment, t.end - t.start);
            continue; // a comment leaves the class head waiting
        case TokenKind::Directive:
            std::memset(out + t.start, Preprocessor, t.end - t.start);
            continue;
        case TokenKind::String:
            style = String;
            head = NoHead;
            break;
        case TokenKind::Number:
            style = Number;
            // Digits alone may name a class too.
            if (isNameRun(s + t.start, t.end - t.start) && (head == WantName || head == WantBase)) {
                style = head == WantName ? ClassName : BaseClass;
                head = head == WantName ? WantColon : NoHead;
                break;
            }
            head = NoHead;
            break;
        case TokenKind::Word: {
            bool isClass = false;
            if (classOf(s[t.start]) != Word) { // digits running into letters: a name or a value
                style = head == WantName ? ClassName : head == WantBase ? BaseClass : Default;
                head = head == WantName ? WantColon : NoHead;
            } else if (isKeyword(s + t.start, t.end - t.start, &isClass)) {
                style = Keyword;
                head = isClass ? WantName : NoHead;
            } else if (head == WantName) {
                style = ClassName;
                head = WantColon;
            } else if (head == WantBase) {
                style = BaseClass;
                head = NoHead;
            } else {
                size_t k = t.end;
                while (k < n && (s[k] == ' ' || s[k] == '\t'))
                    ++k;
                if (k < n && s[k] == '[')
                    style = ArrayName;
                head = NoHead;
            }
            break;
        }
        case TokenKind::Punct:
            style = Operator;
            head = s[t.start] == ':' && head == WantColon ? WantBase : NoHead;
            break;
        }
        std::memset(out + t.start, style, t.end - t.start);
    }
    return packState(tokens.mode(), head);
}

} // namespace ConfigSyntax
