#pragma once

#include "language/textdocument.h"

#include <QJsonArray>

struct Reading;
struct OpenDocument;

// The quick fixes for the bytes [from, to] of a document, from the last reading of the text
// as it is now, as the library offers them (quickFixesFor): each as a code action of the kind
// "quickfix" whose workspace edit makes the mend, with the fault's diagnostic.
QJsonArray quickFixes(const OpenDocument& document, const Reading& reading, qsizetype from,
                      qsizetype to, PositionEncoding encoding);
