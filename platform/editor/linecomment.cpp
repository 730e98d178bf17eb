#include "platform/editor/linecomment.h"

#include "platform/editor/editorbuffer.h"
#include "platform/editor/textreplacement.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

qsizetype leadingBlanks(QByteArrayView line) {
    qsizetype n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t'))
        ++n;
    return n;
}

// What happens to one line: `removed` bytes taken away at `at` (in the line), then
// `inserted` put there.
struct LineChange {
    qsizetype at = 0;
    qsizetype removed = 0;
    QByteArrayView inserted;
};

// Where a position in a changed line lies afterwards, as a column of that line. A position
// right where "// " goes in stays before it if it starts a selection, else it goes after.
qsizetype movedColumn(qsizetype column, const LineChange& change, bool startsSelection) {
    if (column < change.at || (column == change.at && (startsSelection || change.removed)))
        return column;
    if (column < change.at + change.removed)
        return change.at;
    return column - change.removed + change.inserted.size();
}

} // namespace

void toggleLineComment(QsciScintilla* editor) {
    auto send = [editor](unsigned int message, unsigned long wParam = 0, long lParam = 0) {
        return editor->SendScintilla(message, wParam, lParam);
    };
    if (editor->isReadOnly())
        return;
    const long anchor = send(Sci::SCI_GETANCHOR);
    const long caret = send(Sci::SCI_GETCURRENTPOS);
    const long selStart = std::min(anchor, caret);
    const long selEnd = std::max(anchor, caret);
    const long firstLine = send(Sci::SCI_LINEFROMPOSITION, selStart);
    long lastLine = send(Sci::SCI_LINEFROMPOSITION, selEnd);
    // A selection that ends at the start of a line does not take that line in.
    if (lastLine > firstLine && selEnd == send(Sci::SCI_POSITIONFROMLINE, lastLine))
        --lastLine;

    const auto [first, second] = bufferPieces(*editor);
    const SplitText text(first, second);
    const long rangeStart = send(Sci::SCI_POSITIONFROMLINE, firstLine);
    const long rangeEnd = send(Sci::SCI_GETLINEENDPOSITION, lastLine);
    QByteArray buffer;
    const QByteArrayView range = text.slice(rangeStart, rangeEnd, buffer);
    std::vector<QByteArrayView> lines;
    for (qsizetype from = 0;;) {
        const qsizetype end = range.indexOf('\n', from);
        lines.push_back(range.sliced(from, (end < 0 ? range.size() : end) - from));
        if (end < 0)
            break;
        from = end + 1;
    }

    auto isBlank = [](QByteArrayView line) { return leadingBlanks(line) == line.size(); };
    const bool allBlank = std::all_of(lines.begin(), lines.end(), isBlank);
    bool commented = !allBlank;
    qsizetype indent = -1;
    for (const QByteArrayView line : lines) {
        if (isBlank(line) && !allBlank)
            continue;
        const qsizetype blanks = leadingBlanks(line);
        commented = commented && line.sliced(blanks).startsWith("//");
        indent = indent < 0 ? blanks : std::min(indent, blanks);
    }

    std::vector<LineChange> changes;
    QByteArray changed;
    changed.reserve(range.size() + qsizetype(lines.size()) * 3);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        LineChange change;
        if (isBlank(line) && !allBlank) {
            // left as it is
        } else if (commented) {
            change.at = leadingBlanks(line);
            change.removed = line.sliced(change.at).startsWith("// ") ? 3 : 2;
        } else {
            change.at = indent;
            change.inserted = "// ";
        }
        changed.append(line.first(change.at));
        changed.append(change.inserted);
        changed.append(line.sliced(change.at + change.removed));
        if (i + 1 < lines.size())
            changed.append('\n');
        changes.push_back(change);
    }

    // The selection's ends, as line and column, moved with their lines' changes.
    auto moved = [&](long position, bool startsSelection) {
        const long line = send(Sci::SCI_LINEFROMPOSITION, position);
        if (line < firstLine || line > lastLine)
            return position; // before the lines: unmoved; after them: moved below
        const long column = position - send(Sci::SCI_POSITIONFROMLINE, line);
        qsizetype lineStart = rangeStart;
        for (long l = firstLine; l < line; ++l) {
            const LineChange& c = changes[size_t(l - firstLine)];
            lineStart += lines[size_t(l - firstLine)].size() - c.removed + c.inserted.size() + 1;
        }
        return long(lineStart +
                    movedColumn(column, changes[size_t(line - firstLine)], startsSelection));
    };
    const long grown = long(changed.size()) - (rangeEnd - rangeStart);
    auto movedAny = [&](long position, bool startsSelection) {
        return position > rangeEnd ? position + grown : moved(position, startsSelection);
    };
    const bool empty = anchor == caret;
    const long newAnchor = movedAny(anchor, !empty && anchor < caret);
    const long newCaret = movedAny(caret, !empty && caret < anchor);

    send(Sci::SCI_BEGINUNDOACTION);
    send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(rangeStart), rangeEnd);
    editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(changed.size()),
                          changed.constData());
    send(Sci::SCI_ENDUNDOACTION);
    send(Sci::SCI_SETSEL, static_cast<unsigned long>(newAnchor), newCaret);
}
