#pragma once

#include "language/cancellation.h"
#include "language/configchecks.h"
#include "language/documentfacts.h"
#include "language/includes.h"
#include "language/parser.h"

#include <QStringList>
#include <memory>
#include <vector>

// One reading of a document by the language library, as the server keeps it: every fault
// of the checks, and the syntax tree with the texts of the included files, from which the
// requests that need the whole document (definition, symbols, folding, quick fixes) are
// answered while the text stays as it was read.
struct Analysis {
    quint64 generation = 0;      // of the document's text that was read
    quint64 includesChanged = 0; // of the document's count of changes to what it includes
    ParsedConfig parsed;
    std::vector<ConfigFault> faults; // in the order of the text
    QStringList includedFiles;       // the paths of the files read for its includes
    QStringList awaitedFolders;      // where included files that could not be read would be

    const SyntaxTree& tree() const { return parsed.tree; }
};

// What a document's class index takes from a reading: the classes its includes declare, and
// the property names it uses.
struct ClassFacts {
    std::vector<IncludedClass> includedClasses;
    std::vector<QByteArray> propertyNames;
};

// Reads and checks `text`, the document at `path` (empty: a document with no file), its
// includes read through `includes`, its names checked against `lists` (null: not read yet).
// Throws Cancelled when `cancellation` is asked for.
std::shared_ptr<Analysis> analyse(const QByteArray& text, const QString& path,
                                  IncludeFiles* includes, const ListedClasses* lists,
                                  const Cancellation& cancellation);
// The class index's part of a reading, made after its diagnostics have gone out. Throws
// Cancelled when `cancellation` is asked for.
ClassFacts classFactsOf(const Analysis& analysis, const Cancellation& cancellation);
