#pragma once

#include <cstddef>
#include <cstring>

// The config language's syntax as the editor colours it, read straight from UTF-8 bytes:
// comments, strings, numbers, keywords, preprocessor lines, class heads and array names.
// The colouring, the class index and the checks all read the text through this one
// scanner, so that they agree on what is a comment, a string or a class head.
namespace ConfigSyntax {

// What each byte is.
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

// Byte classes of the scanner.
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

// Styles s[0, n), which begins at a line start in `state`, into out[0, n). Calls
// lineDone(state, end) after each line end with the state the next line begins in and the
// offset where it begins, and returns the state at the end of the text. Bits of `state`
// above the four it uses are left alone.
template <typename LineDone>
int scanConfig(const unsigned char* s, size_t n, int state, char* out, LineDone&& lineDone) {
    int mode = state & 3;
    int head = (state >> 2) & 3;
    size_t lineStart = 0;
    bool lineBlank = true; // nothing but blanks so far on this line
    size_t i = 0;
    auto fill = [&](size_t to, char style) {
        std::memset(out + i, style, to - i);
        i = to;
    };

    while (i < n) {
        const unsigned char c = s[i];
        if (c == '\n' || c == '\r') {
            size_t next = i + 1;
            if (c == '\r' && next < n && s[next] == '\n')
                ++next;
            const bool continued = i > lineStart && s[i - 1] == '\\';
            const char style = mode == InBlockComment   ? Comment
                               : mode == InPreprocessor ? Preprocessor
                                                        : Default;
            if (mode == InPreprocessor && !continued)
                mode = Code;
            fill(next, style);
            lineDone(packState(mode, head), next);
            lineStart = i;
            lineBlank = true;
            continue;
        }
        if (mode == InBlockComment) {
            size_t j = i;
            while (j < n && s[j] != '\n' && s[j] != '\r') {
                if (s[j] == '*' && j + 1 < n && s[j + 1] == '/') {
                    j += 2;
                    mode = Code;
                    break;
                }
                ++j;
            }
            fill(j, Comment);
            lineBlank = false;
            continue;
        }
        if (mode == InPreprocessor) {
            fill(findLineEnd(s, i, n), Preprocessor);
            continue;
        }

        switch (classOf(c)) {
        case Blank: {
            size_t j = i + 1;
            while (j < n && classOf(s[j]) == Blank)
                ++j;
            fill(j, Default);
            continue; // blanks leave the line blank and the class head waiting
        }
        case LineEnd:
            break; // handled above
        case Slash:
            if (i + 1 < n && s[i + 1] == '/') {
                fill(findLineEnd(s, i, n), Comment);
                lineBlank = false;
                continue; // a comment leaves the class head waiting
            }
            if (i + 1 < n && s[i + 1] == '*') {
                fill(i + 2, Comment);
                mode = InBlockComment;
                lineBlank = false;
                continue;
            }
            fill(i + 1, Operator);
            head = NoHead;
            break;
        case Quote: {
            // A doubled quote is a quote inside the string; a backslash is plain. An
            // unterminated string ends with its line.
            size_t j = i + 1;
            while (j < n) {
                if (s[j] == '"') {
                    if (j + 1 < n && s[j + 1] == '"') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                if (s[j] == '\n' || s[j] == '\r')
                    break;
                ++j;
            }
            fill(j, String);
            head = NoHead;
            break;
        }
        case Hash:
            if (lineBlank) {
                mode = InPreprocessor;
                lineBlank = false;
                continue;
            }
            fill(i + 1, Operator);
            head = NoHead;
            break;
        case Dot:
            if (!(i + 1 < n && isDigit(s[i + 1]))) {
                fill(i + 1, Operator);
                head = NoHead;
                break;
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
            // Digits running into letters (3D, 1st) are a word, not a number.
            if (j < n && isWordByte(s[j])) {
                while (j < n && isWordByte(s[j]))
                    ++j;
                fill(j, Default);
            } else {
                fill(j, Number);
            }
            head = NoHead;
            break;
        }
        case Word: {
            size_t j = i + 1;
            while (j < n && isWordByte(s[j]))
                ++j;
            bool isClass = false;
            char style = Default;
            if (isKeyword(s + i, j - i, &isClass)) {
                style = Keyword;
                head = isClass ? WantName : NoHead;
            } else if (head == WantName) {
                style = ClassName;
                head = WantColon;
            } else if (head == WantBase) {
                style = BaseClass;
                head = NoHead;
            } else {
                size_t k = j;
                while (k < n && (s[k] == ' ' || s[k] == '\t'))
                    ++k;
                if (k < n && s[k] == '[')
                    style = ArrayName;
                head = NoHead;
            }
            fill(j, style);
            break;
        }
        case Colon:
            fill(i + 1, Operator);
            head = head == WantColon ? WantBase : NoHead;
            break;
        case Punct:
            fill(i + 1, Operator);
            head = NoHead;
            break;
        }
        lineBlank = false;
    }
    return packState(mode, head);
}

} // namespace ConfigSyntax
