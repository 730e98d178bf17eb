#pragma once

#include "language/textpieces.h"

// Class and property names in a document's text, as the look-ups and the completion find
// them: runs of ASCII letters, digits and underscores.
namespace NameSpan {

// A run longer than this is no name.
constexpr qsizetype kLongest = 1024;

inline bool isNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
    bool isEmpty() const { return start == end; }
    qsizetype size() const { return end - start; }
};

// The run of name bytes around byte `position`: before it and after it. Empty where there
// is none or it is too long.
Span around(const TextPieces& text, qsizetype position);
// The run of name bytes that ends at `position`.
Span before(const TextPieces& text, qsizetype position);

} // namespace NameSpan
