#pragma once

#include "language/cancellation.h"
#include "language/textdocument.h"

#include <QByteArray>

struct Reading;
struct OpenDocument;

// The document's statements as the protocol's symbols, from the last reading of the text as
// it is now: classes (with their base) and `class Name;` declarations, properties, arrays and
// enums, each class holding its body's. As a tree of DocumentSymbol, or, for a client that
// takes no tree, a list of SymbolInformation, each naming the class that holds it. What the
// document's includes declare is theirs, not the document's. Throws Cancelled when
// `cancellation` is asked for. In JSON text: a large document has hundreds of thousands.
QByteArray documentSymbols(const OpenDocument& document, const Reading& reading,
                           PositionEncoding encoding, bool tree, const Cancellation& cancellation);
