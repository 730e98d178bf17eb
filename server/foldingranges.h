#pragma once

#include "language/cancellation.h"

#include <QByteArray>

struct Analysis;
struct OpenDocument;

// The document's blocks that fold, from the last reading of the text as it is now: class
// bodies, enums and arrays over several lines, each from the line its statement begins on
// to the line before its closing brace, or to that line where something comes before the
// brace on it. At most `limit` of them (below 0: all), the first in the text first. Throws
// Cancelled when `cancellation` is asked for. In JSON text.
QByteArray foldingRanges(const OpenDocument& document, const Analysis& analysis, qint64 limit,
                         const Cancellation& cancellation);
