#pragma once

#include "language/cancellation.h"

#include <QByteArray>

struct OpenDocument;

// The document's blocks that fold, as the library finds them in its text (Folds::foldsOf):
// each from the line it begins on to the line before its closing brace where the brace
// begins its line, else to the brace's line. At most `limit` of them (below 0: all), the
// first in the text first. Throws Cancelled when `cancellation` is asked for. In JSON text.
QByteArray foldingRanges(const OpenDocument& document, qint64 limit,
                         const Cancellation& cancellation);
