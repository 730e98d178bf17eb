#include "platform/rtf/rtfreader.h"

#include "platform/rtf/rtfdocumentbuilder.h"
#include "platform/rtf/rtfinterpreter.h"

bool isRtf(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf");
}

void buildRtfDocument(const QByteArray& bytes, QTextDocument* document) {
    if (!document)
        return;
    RtfDocumentBuilder builder(document);
    RtfInterpreter interpreter(builder);
    interpreter.run(bytes);
}
