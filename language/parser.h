#pragma once

#include "language/cancellation.h"
#include "language/configfault.h"
#include "language/includes.h"
#include "language/scopes.h"
#include "language/syntaxtree.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A config document read as the game reads it: preprocessed, its includes read in their
// place, parsed into a syntax tree, each block's declarations kept as it goes. What the
// reading finds needs nothing but the text: syntax faults, braces, blocks defined twice,
// bases written in another case than their declaration. What needs the reference lists is
// left for checkNames (namechecks.h): the bases no block around declares, and the classes
// declared with `class Name;`.
struct ParsedConfig {
    SyntaxTree tree;
    std::vector<ConfigFault> faults; // the document's, in no particular order

    // The bases that their scopes do not declare: each class node, and whether the game
    // would surely not find it (no block around may inherit it or declare it unseen).
    using UnresolvedBase = Scopes::Unfound;
    LargeMemory::Vector<UnresolvedBase> unresolvedBases;
    // Set when the text is too large for the tree's positions (4 GiB and more): then
    // nothing is read.
    bool tooLarge = false;
};

// Reads `text`, the document at `path` (empty for a document never saved), with the files
// it includes read through `includes` (null: none are read). Throws Cancelled when
// `cancellation` is asked for.
ParsedConfig parseConfig(QByteArray text, const QString& path, IncludeFiles* includes,
                         const Cancellation& cancellation = {});
