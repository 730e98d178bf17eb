#include "server/namespan.h"

namespace NameSpan {

namespace {

Span scan(QByteArrayView text, qsizetype position, bool forward) {
    if (position < 0 || position > text.size())
        return {0, 0};
    qsizetype start = position;
    while (start > 0 && position - start <= kLongest && isNameByte(text[start - 1]))
        --start;
    qsizetype end = position;
    while (forward && end < text.size() && end - start <= kLongest && isNameByte(text[end]))
        ++end;
    if (end - start > kLongest)
        return {position, position};
    return {start, end};
}

} // namespace

Span before(QByteArrayView text, qsizetype position) {
    return scan(text, position, false);
}

Span around(QByteArrayView text, qsizetype position) {
    return scan(text, position, true);
}

} // namespace NameSpan
