#pragma once

#include <QByteArray>

class QTextDocument;

// True when the bytes start with "{\rtf".
bool isRtf(const QByteArray& bytes);

// Replaces the content of `document` with the RTF bytes shown formatted. Never throws on
// bad input: loads what it can. Build into a document that no view shows yet, then give
// it to the view. Undo is left off.
void buildRtfDocument(const QByteArray& bytes, QTextDocument* document);
