#pragma once

class QsciScintillaBase;

// Class names in a code editor's text: ASCII letters, digits and underscores.
namespace ClassName {

// Names are looked for this far at most: a longer run of letters is no class name.
constexpr long kLongest = 1024;

inline bool isNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The bytes [start, end) of the run of name bytes around `position`; start == end where
// there is none or it is too long.
struct Span {
    long start = 0;
    long end = 0;
};
Span around(const QsciScintillaBase& editor, long position);

} // namespace ClassName
