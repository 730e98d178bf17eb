#pragma once

#include "language/textdocument.h"

#include <QJsonObject>

struct OpenDocument;

// The completion list at byte `offset` of a document, as the library's completion gives it
// (Completion::listAt, as the author types): each item with where it comes from (detail) and
// the lines that declare it (documentation), in the list's order. The list is marked
// incomplete where more names fit, so that the client asks again as the author types on.
QJsonObject completionList(OpenDocument& document, qsizetype offset, PositionEncoding encoding);
