#pragma once

#include <QtGlobal>

class QTextDocument;

// Qt's document layout loops forever on the first line that would cross 8,388,607 pixels
// from the top of a document without a page height, and a QTextEdit takes its document's
// page height away each time it lays the document out again. A page height well below
// that keeps long documents safe: a line that would cross a page's foot goes to the next
// page instead, a few pixels further down, once every few million pixels.
namespace PageHeight {

constexpr qreal Pixels = 4'000'000;

// Nothing laid out above this depth can meet the loop, page height or not.
constexpr qreal SafeDepth = 8'000'000;

// Gives `document` the page height, keeping its width.
void keep(QTextDocument* document);

} // namespace PageHeight
