#pragma once

#include <QString>
#include <QStringView>

// The braces of a text: every "{" and "}", in strings and comments as much as anywhere.
struct BraceCount {
    qsizetype opening = 0;
    qsizetype closing = 0;
};

// Counts both kinds of brace in one pass over the text.
BraceCount countBraces(QStringView text);

// "You have N opening brackets for M closing brackets."
QString braceReport(const BraceCount& count);
