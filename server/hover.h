#pragma once

#include "server/textdocument.h"

#include <QJsonValue>

struct OpenDocument;

// What the name at byte `offset` of a document is, as the editing pane's tip tells it: the
// document's lines that declare it, the included files' (file and line), and each list's
// line that lists it with the list's name. Null where there is no name, or no class of that
// name is known.
QJsonValue hoverAt(OpenDocument& document, qsizetype offset, PositionEncoding encoding);
