#include "language/classlist.h"

#include <algorithm>
#include <limits>

namespace {

bool isNameStart(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNamePart(char16_t c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}
bool isBlank(char16_t c) {
    return c == ' ' || c == 0x00A0; // tabs separate a note
}
bool isDash(char16_t c) {
    return c == 0x2013 || c == 0x2014; // en and em dash
}
bool isLineEnd(char16_t c) {
    return c == '\n' || c == 0x2028;
}

// The end of the class name that starts at `i`, or `i` when none starts there: letters,
// digits and underscores, which may begin with digits (2S6M_Tunguska) but not be digits
// alone, which in a list are a number of the prose.
qsizetype nameEnd(QStringView line, qsizetype i) {
    const qsizetype start = i;
    while (i < line.size() && line[i].unicode() >= '0' && line[i].unicode() <= '9')
        ++i;
    if (i >= line.size() || !isNameStart(line[i].unicode()))
        return start;
    ++i;
    while (i < line.size() && isNamePart(line[i].unicode()))
        ++i;
    return i;
}

qsizetype skipBlanks(QStringView line, qsizetype i) {
    while (i < line.size() && isBlank(line[i].unicode()))
        ++i;
    return i;
}

// Whether what follows a name (and its base) from `i` on ends the entry: nothing, or a
// note after a separator.
bool endsEntry(QStringView line, qsizetype i) {
    if (i >= line.size())
        return true;
    const char16_t c = line[i].unicode();
    if (c == '\t' || isDash(c))
        return true;
    // " - ": a hyphen needs a blank before it, so that it cannot be part of a word.
    return c == '-' && i > 0 && isBlank(line[i - 1].unicode());
}

// Reads one line; true when it is an entry.
bool readEntry(QStringView line, ListEntry& entry) {
    const qsizetype nameStart = skipBlanks(line, 0);
    const qsizetype nameStop = nameEnd(line, nameStart);
    if (nameStop == nameStart)
        return false;
    entry.nameStart = qint32(nameStart);
    entry.nameLength = qint32(nameStop - nameStart);
    entry.baseStart = entry.baseLength = 0;
    qsizetype i = skipBlanks(line, nameStop);
    if (endsEntry(line, i))
        return true;
    if (line[i] != u':')
        return false;
    const qsizetype baseStart = skipBlanks(line, i + 1);
    const qsizetype baseStop = nameEnd(line, baseStart);
    if (baseStop == baseStart)
        return false;
    entry.baseStart = qint32(baseStart);
    entry.baseLength = qint32(baseStop - baseStart);
    return endsEntry(line, skipBlanks(line, baseStop));
}

} // namespace

qsizetype readListEntries(QStringView text, qsizetype from, qsizetype span,
                          std::vector<ListEntry>& entries) {
    const qsizetype stop = std::min(text.size(), from + std::max<qsizetype>(span, 1));
    qsizetype start = from;
    while (start < stop) {
        // Positions are kept in 32 bits: a list longer than that is read to there.
        if (start > std::numeric_limits<qint32>::max() - 1)
            return text.size();
        qsizetype end = start;
        while (end < text.size() && !isLineEnd(text[end].unicode()))
            ++end;
        const QStringView line = text.sliced(start, end - start);
        ListEntry entry;
        if (readEntry(line, entry)) {
            entry.lineStart = qint32(start);
            entry.lineLength = qint32(line.size());
            entry.nameStart += qint32(start);
            if (entry.baseLength > 0)
                entry.baseStart += qint32(start);
            entries.push_back(entry);
        }
        start = end + 1;
    }
    return std::min(start, text.size());
}
