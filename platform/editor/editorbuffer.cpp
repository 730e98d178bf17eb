#include "platform/editor/editorbuffer.h"

#include <Qsci/qsciscintillabase.h>
#include <algorithm>

std::pair<QByteArrayView, QByteArrayView> bufferPieces(const QsciScintillaBase& editor) {
    using Sci = QsciScintillaBase;
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    const long gap = std::clamp<long>(editor.SendScintilla(Sci::SCI_GETGAPPOSITION), 0, length);
    const auto* before =
        reinterpret_cast<const char*>(editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, 0, gap));
    const auto* after = reinterpret_cast<const char*>(
        editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, gap, length - gap));
    return {QByteArrayView(before, gap), QByteArrayView(after, length - gap)};
}
