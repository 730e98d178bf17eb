#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

// True when the bytes start with "{\rtf".
bool isRtf(const QByteArray& bytes);

// Replaces the content of `document` with the RTF bytes shown formatted. Never throws on
// bad input: loads what it can. Build into a document that no view shows yet, then give
// it to the view. Undo is left off. Long paragraphs are held in pieces (rtfpieces.h);
// returns the number of blocks that continue a paragraph.
int buildRtfDocument(const QByteArray& bytes, QTextDocument* document);

// The text of the document buildRtfDocument would build from the bytes, as the pane shows
// it (rtfpieces.h), when it can be told without building the document: the reader alone
// takes a small part of the time of a build. Nothing when only the build can tell.
std::optional<QString> readRtfText(const QByteArray& bytes);

// Replaces the content of `document` with plain text, one paragraph a line ("\n"), in the
// document's default format, long lines in pieces as above. The text holds no other
// paragraph separator. Returns the number of blocks that continue a line.
int buildTextDocument(const QString& text, QTextDocument* document);
