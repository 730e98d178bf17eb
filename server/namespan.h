#pragma once

#include <QByteArrayView>

// Class and property names in a document's text, as the editor finds them: runs of ASCII
// letters, digits and underscores.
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
};

// The run of name bytes around byte `position`: before it and after it. Empty where there
// is none or it is too long.
Span around(QByteArrayView text, qsizetype position);
// The run of name bytes that ends at `position`.
Span before(QByteArrayView text, qsizetype position);

} // namespace NameSpan
