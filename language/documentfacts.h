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
    int line = 0;         // from 1
    bool defined = false; // with a block, not `class Name;`
};
std::vector<IncludedClass> includedClasses(const SyntaxTree& tree,
                                           const Cancellation& cancellation = {});

// The property names the document and its includes use, the most used first (then in the
// order of the completion list), each once as first written, letter case not counted.
std::vector<QByteArray> propertyNames(const SyntaxTree& tree,
                                      const Cancellation& cancellation = {});

// The classes the document defines, in the order of the text, each with the class whose
// body holds it: enough to show a class's path, its names read from the text.
struct OutlineClass {
    std::uint32_t name = 0;   // where the name stands in the document
    std::uint32_t length = 0; // of the name
    std::uint32_t base = 0;   // where the base stands (0 and baseLength 0: none)
    std::uint32_t baseLength = 0;
    std::int32_t parent = -1; // the outline entry of the class around it
};
std::vector<OutlineClass> outlineOf(const SyntaxTree& tree, const Cancellation& cancellation = {});

// The paths of outline entries, as Go to class shows them: "AmmoClasses › MyBullet :
// BulletBase", names read from `text` (the document's text as the outline was made).
QString pathOf(const std::vector<OutlineClass>& outline, size_t entry, QByteArrayView text);
