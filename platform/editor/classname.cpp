/*
 * Widens a byte position to the run of name bytes on both sides of it, fetching one byte at a time
 * from the editor.
 */
#include "platform/editor/classname.h"

#include <Qsci/qsciscintillabase.h>

namespace ClassName {

Span around(const QsciScintillaBase& editor, long position) {
    using Sci = QsciScintillaBase;
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    if (position < 0 || position > length)
        return {position, position};
    auto at = [&](long i) {
        return char(editor.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(i)));
    };
    // Both loops may go one byte beyond kLongest, which tells a run of 1025 bytes, refused below,
    // from one of 1024.
    long start = position;
    while (start > 0 && position - start <= kLongest && isNameByte(at(start - 1)))
        --start;
    long end = position;
    while (end < length && end - start <= kLongest && isNameByte(at(end)))
        ++end;
    if (end - start > kLongest)
        return {position, position};
    return {start, end};
}

} // namespace ClassName
