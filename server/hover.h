#pragma once

#include "language/textdocument.h"

#include <QJsonValue>

struct OpenDocument;

// What the name at byte `offset` of a document is, as the library's look-up tells it
// (LookUp::tipOf). Null where there is no name, or no class of that name is known.
QJsonValue hoverAt(OpenDocument& document, qsizetype offset, PositionEncoding encoding);
