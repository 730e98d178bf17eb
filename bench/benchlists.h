#pragma once

// Reference lists the benchmarks share.

#include <QByteArray>

// An RTF list in the bundled lists' shape, of about `bytes` bytes: a bold name and base,
// an italic note under each. Returns its entry count through `entries`.
inline QByteArray rtfList(const QByteArray& stem, qsizetype bytes, int* entries) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}"
                     "{\\f1\\fmodern Courier New;}}{\\colortbl ;\\red0\\green0\\blue128;}\n"
                     "\\pard\\sb120\\sa120\\b\\fs36 Classes\\b0\\fs20\\par\n";
    int n = 0;
    while (rtf.size() < bytes) {
        rtf += "\\pard\\li360\\sa20\\cf1\\b\\f1 " + stem + QByteArray::number(n) +
               "\\cf0\\b0  : " + stem + "Base\\f0\\par\n\\pard\\li720\\sa80\\i\\fs18 Entry " +
               QByteArray::number(n) + " of the list; a note on its use.\\i0\\fs20\\par\n";
        ++n;
    }
    *entries = n;
    return rtf + "}";
}
