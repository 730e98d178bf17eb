#pragma once

#include "language/textdocument.h"

#include <QJsonValue>

struct Reading;
struct OpenDocument;

// Where the class named at byte `offset` of a document is, as the library's look-up finds it
// (LookUp::definitionOf), of the places a client can open: the document's, then the files it
// includes, whose texts the last reading of the text as it is now (`reading`) read. An array
// of locations; null where there is no name or no such class.
QJsonValue definitionAt(OpenDocument& document, const Reading& reading, qsizetype offset,
                        PositionEncoding encoding);
