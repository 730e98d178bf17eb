#pragma once

#include "language/cancellation.h"
#include "language/configsyntax.h"

#include <QByteArrayView>
#include <algorithm>
#include <vector>

// The folds of a document: every block in braces (a class's body, an array, an enum) folds
// from the line where it begins to the line that closes it; a class folds from its class
// line, whichever line its brace is on. The editing pane's colouring sets its lines' fold
// levels a line at a time with FoldState; the language server gives foldsOf.
namespace Folds {

// How deep a line is in braces, and whether a class head waits for its block: read a styled
// byte at a time (ConfigSyntax::Style).
struct FoldState {
    int depth = 0;
    bool awaitingBlock = false;

    // The fold level: a class head that waits for its block counts as one deeper.
    int level() const { return depth + (awaitingBlock ? 1 : 0); }
    int pack() const { return (std::min(depth, 1 << 20) << 1) | (awaitingBlock ? 1 : 0); }
    static FoldState unpack(int packed) { return {packed >> 1, (packed & 1) != 0}; }

    // Takes one styled byte: inline, as the colouring calls it for every byte it styles.
    void take(unsigned char c, char style) {
        using namespace ConfigSyntax;
        switch (style) {
        case ClassName:
        case BaseClass:
            awaitingBlock = true;
            return;
        case Operator:
            if (c == '{')
                ++depth;
            else if (c == '}')
                depth = std::max(0, depth - 1);
            if (c != ':')
                awaitingBlock = false;
            return;
        case Comment:
        case Preprocessor:
            return;
        case Default:
            if (c <= ' ')
                return; // blanks and line ends
            awaitingBlock = false;
            return;
        default:
            awaitingBlock = false;
        }
    }
};

struct Fold {
    qsizetype startLine = 0; // from 0
    qsizetype lastLine = 0;  // the line that closes it
    // What closes it begins its last line, but for blanks (`};` on a line of its own).
    bool closedAtLineStart = false;
};

// The folds of `text`, in the order of their first lines (an outer fold before the folds it
// holds); a fold over one line is none. Throws Cancelled when `cancellation` is asked for.
std::vector<Fold> foldsOf(QByteArrayView text, const Cancellation& cancellation = {});

} // namespace Folds
