#pragma once

#include "platform/editor/textfinder.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What takes a match's place in Replace and Replace All. Typed for a regular expression,
// "\1" or "$1" (up to 9; 0 for the whole match) put in what that group caught, "\n" and
// "\t" a line break and a tab, "\\" a backslash and "$$" a dollar; any other character
// stands for itself. Otherwise the text is put in as it stands.
class Replacement {
public:
    Replacement(const QString& text, bool pattern);

    // Appends the replacement of `match`, found in `text`, as UTF-8.
    void appendTo(QByteArray& out, const TextMatch& match, const SplitText& text) const;

private:
    struct Part {
        QByteArray literal;
        int group = -1; // a group's text instead of the literal
    };
    std::vector<Part> m_parts;
};

// Appends the bytes of `text` from `from` to `to`, from each piece where they lie.
void appendRange(QByteArray& out, const SplitText& text, qsizetype from, qsizetype to);

// What Replace All puts in place: every match, and the text that takes its place, in the
// order of the text. Each match is replaced on its own, so that the lines between them are
// left as they are.
struct Replacements {
    struct Item {
        qsizetype start = 0; // the match
        qsizetype end = 0;
        qsizetype from = 0; // its replacement, in `bytes`
        qsizetype to = 0;
    };
    std::vector<Item> items;
    QByteArray bytes; // every replacement, one after another
};

// Every match of `finder` in `text`, with its replacement.
Replacements replacementsOf(const SplitText& text, const TextFinder& finder,
                            const Replacement& replacement);
