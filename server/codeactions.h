#pragma once

#include "server/textdocument.h"

#include <QJsonArray>

struct Analysis;
struct OpenDocument;

// The quick fixes for the bytes [from, to) of a document, from the last reading of the text
// as it is now: the sure mend of each fault that lies in that range or on its lines, as a
// code action of the kind "quickfix" whose workspace edit makes the mend, with the fault's
// diagnostic.
QJsonArray quickFixes(const OpenDocument& document, const Analysis& analysis, qsizetype from,
                      qsizetype to, PositionEncoding encoding);
