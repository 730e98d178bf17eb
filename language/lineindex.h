#pragma once

#include "language/cancellation.h"

#include <QByteArrayView>
#include <cstdint>
#include <vector>

// Where the lines of a text begin, for lines and columns of byte positions: lines end at
// LF, CR LF or CR, as the editor counts them; columns count characters, not bytes.
class LineIndex {
public:
    explicit LineIndex(QByteArrayView text, const Cancellation& cancellation = {});

    qsizetype lineCount() const { return qsizetype(m_starts.size()); }
    // The line of `position`, from 0.
    qsizetype lineOf(qsizetype position) const;
    qsizetype lineStart(qsizetype line) const { return qsizetype(m_starts[size_t(line)]); }
    // The column of `position` in its line, from 0, in characters of UTF-8.
    qsizetype columnOf(qsizetype position) const;

private:
    QByteArrayView m_text;
    std::vector<qsizetype> m_starts;
};
