#pragma once

#include <QByteArrayView>
#include <utility>

class QsciScintillaBase;

// The code editor's text as it lies in its gap buffer: UTF-8 with LF line ends, the part
// before the gap and the part after it, read without moving the gap or copying a byte.
// Valid until the text changes.
std::pair<QByteArrayView, QByteArrayView> bufferPieces(const QsciScintillaBase& editor);
