/*
 * Finds the run of name bytes that touches a position, walking left from it and, for around(),
 * right as well.
 */
#include "language/namespan.h"

#include <algorithm>

namespace NameSpan {

namespace {

Span scan(const TextPieces& text, qsizetype position, bool forward) {
    const qsizetype size = text.size();
    if (position < 0 || position > size) {
        position = std::clamp<qsizetype>(position, 0, size);
        return {position, position};
    }
    qsizetype start = position;
    // Each walk may go one byte past kLongest, so a run of 1025 bytes or more shows as too long in
    // the check below.
    while (start > 0 && position - start <= kLongest && isNameByte(text.at(start - 1)))
        --start;
    qsizetype end = position;
    while (forward && end < size && end - start <= kLongest && isNameByte(text.at(end)))
        ++end;
    if (end - start > kLongest)
        return {position, position};
    return {start, end};
}

} // namespace

Span before(const TextPieces& text, qsizetype position) {
    return scan(text, position, false);
}

Span around(const TextPieces& text, qsizetype position) {
    return scan(text, position, true);
}

} // namespace NameSpan
