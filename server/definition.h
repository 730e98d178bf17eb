#pragma once

#include "server/textdocument.h"

#include <QJsonValue>

struct Analysis;
struct OpenDocument;

// Where the class named at byte `offset` of a document is defined, as the last reading of
// the text as it is now (`analysis`) has it: each class block of that name in the document
// and the files it includes, the document's first; where there is none, each `class Name;`.
// Names are compared as the game compares them, letter case not counted, where no class is
// written exactly so. An array of locations; null where there is no name or no such class.
QJsonValue definitionAt(const OpenDocument& document, const Analysis& analysis, qsizetype offset,
                        PositionEncoding encoding);
