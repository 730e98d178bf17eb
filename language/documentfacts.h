#pragma once

#include "language/cancellation.h"
#include "language/syntaxtree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// What the editor keeps of a document's reading once its tree is gone: small lists for
// completion, look-up and Go to class, made from the tree in the worker that read it. Each
// throws Cancelled when `cancellation` is asked for.

// The files a document's reading depends on, to be watched: those its includes read, and
// the folders where those that could not be read would be.
struct IncludedPaths {
    QStringList files;
    QStringList awaitedFolders;
};
IncludedPaths includedPathsOf(const SyntaxTree& tree);

// A class that a file the document includes declares.
struct IncludedClass {
    QByteArray name;
    QString file;         // as the #include writes it: "cfgAmmo.hpp"
    QString path;         // the file's path
    int line = 0;         // from 1
    int column = 0;       // of the name, from 0, in bytes of its line
    bool defined = false; // with a block, not `class Name;`
    QString declaration;  // its line, trimmed, at most 200 bytes of it
};
// A declaration's line as a look-up shows it: without its line end and the blanks around
// it, cut at 200 bytes (a whole character) with an ellipsis.
QString shownLine(QByteArrayView line);

std::vector<IncludedClass> includedClasses(const SyntaxTree& tree,
                                           const Cancellation& cancellation = {});

// The property names the document and its includes use, the most used first (then in the
// order of the completion list), each once as first written, letter case not counted.
std::vector<QByteArray> propertyNames(const SyntaxTree& tree,
                                      const Cancellation& cancellation = {});
