#pragma once

// Documents the benchmarks share.

#include "platform/files/documentfile.h"

#include <QString>

// About `target` bytes of class blocks, each derived from `Base`, four lines a class.
inline DocumentText classBlocks(qsizetype target) {
    DocumentText document;
    document.utf8.reserve(target + 256);
    for (int i = 0; document.utf8.size() < target; ++i)
        document.utf8 += QStringLiteral("class Vehicle%1 : Base {\n    name = \"Vehicle %1\";\n"
                                        "    armor = %2;\n};\n")
                             .arg(i)
                             .arg(i % 113)
                             .toUtf8();
    return document;
}

// About `target` bytes of valid class blocks, each derived from a class declared at the top
// (and listed by the lists the benchmarks give), with a string, an array and a number.
inline QByteArray validClasses(qsizetype target) {
    QByteArray text;
    text.reserve(target + 256);
    text += "class VehicleBase;\n";
    for (int i = 0; text.size() < target; ++i)
        text += QStringLiteral("class Vehicle%1 : VehicleBase {\n    name = \"Vehicle %1\";\n"
                               "    armor[] = {%2, 1};\n};\n")
                    .arg(i)
                    .arg(i % 113)
                    .toUtf8();
    return text;
}
