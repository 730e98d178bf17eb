#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QTextDocument;

// True when the bytes start with "{\rtf".
bool isRtf(const QByteArray& bytes);

// Replaces the content of `document` with the RTF bytes shown formatted. Never throws on
// bad input: loads what it can. Build into a document that no view shows yet, then give
// it to the view. Undo is left off. Long paragraphs are held in pieces (rtfpieces.h);
// returns the number of blocks that continue a paragraph.
int buildRtfDocument(const QByteArray& bytes, QTextDocument* document);

class RtfDocumentBuilder;
class RtfInterpreter;

// What buildRtfDocument does, a part at a time, so that a view can show the document as it
// grows: each step reads some more of the bytes into the document and leaves it as a view
// may lay it out. The document must not be changed otherwise until the build is whole. A
// document with tables is better built whole: Qt lays a table out whole again each time
// it grows.
class RtfDocumentBuild {
public:
    RtfDocumentBuild(const QByteArray& bytes, QTextDocument* document);
    ~RtfDocumentBuild();
    RtfDocumentBuild(const RtfDocumentBuild&) = delete;
    RtfDocumentBuild& operator=(const RtfDocumentBuild&) = delete;

    // Reads up to `tokens` more RTF tokens into the document; true once it is whole.
    bool step(qint64 tokens);
    // Once whole, the number of blocks that continue a paragraph (rtfpieces.h).
    int pieces() const;

private:
    QByteArray m_bytes;
    std::unique_ptr<RtfDocumentBuilder> m_builder;
    std::unique_ptr<RtfInterpreter> m_interpreter; // delivers to m_builder: goes first
    bool m_whole = false;
};

// The text of the document buildRtfDocument would build from the bytes, as the pane shows
// it (rtfpieces.h), when it can be told without building the document: the reader alone
// takes a small part of the time of a build. Nothing when only the build can tell.
std::optional<QString> readRtfText(const QByteArray& bytes);

// Replaces the content of `document` with plain text, one paragraph a line ("\n"), in the
// document's default format, long lines in pieces as above. The text holds no other
// paragraph separator. Returns the number of blocks that continue a line.
int buildTextDocument(const QString& text, QTextDocument* document);
