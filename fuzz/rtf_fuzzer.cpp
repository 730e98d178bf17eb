// Feeds arbitrary bytes to the RTF reader: the plain model and the whole document build.
#include "platform/rtf/rtfinterpreter.h"
#include "platform/rtf/rtfplainmodel.h"
#include "platform/rtf/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Documents with pictures need a GUI application for fonts and images.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        RtfPlainModel model;
        RtfInterpreter interpreter(model);
        interpreter.run(bytes);
    }
    QTextDocument document;
    buildRtfDocument(bytes, &document);
    (void)document.toPlainText();
    return 0;
}
