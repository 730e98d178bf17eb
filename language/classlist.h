#pragma once

#include <QStringView>
#include <vector>

// An entry of a reference list: a class of the game, as one line of the list shows it.
// Positions are in the list's text as its pane gives it.
struct ListEntry {
    qint32 lineStart = 0;
    qint32 lineLength = 0;
    qint32 nameStart = 0;
    qint32 nameLength = 0;
    qint32 baseStart = 0;
    qint32 baseLength = 0; // 0: the line names no base
};

// Reads the entries of the lines that begin in text[from, from + span) and appends them to
// `entries`; returns where the next line begins (text.size() at the end). A line is an
// entry when it reads `Name` or `Name : Base`, either one followed by nothing or by a note
// after " - ", a dash (with or without spaces) or a tab; Name and Base are runs of
// letters, digits and underscores with a letter or underscore among them
// ([0-9]*[A-Za-z_][A-Za-z0-9_]*), and spaces may stand around them. Lines end at a line break
// or a line separator (U+2028). Running prose is no entry.
qsizetype readListEntries(QStringView text, qsizetype from, qsizetype span,
                          std::vector<ListEntry>& entries);
