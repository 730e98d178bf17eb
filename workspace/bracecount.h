#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The braces of a text: every "{" and "}", in strings and comments as much as anywhere.
struct BraceCount {
    qsizetype opening = 0;
    qsizetype closing = 0;
};

// Counts both kinds of brace in one pass over the text.
BraceCount countBraces(QStringView text);
// The same over UTF-8 (a brace byte is never part of a longer sequence).
BraceCount countBraces(QByteArrayView utf8);

// "You have N opening brackets for M closing brackets."
QString braceReport(const BraceCount& count);
