#pragma once

#include "platform/files/documentfile.h"
#include "platform/files/textcodec.h"
#include "platform/textpane.h"

#include <QByteArrayView>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BraceMatcher;
class BufferReaders;
class QsciLexer;
class QsciScintilla;

// The code editor: the editing pane, and any pane that shows a file as plain text to edit.
//
// The text is held by a QsciScintilla as UTF-8 with LF line ends in a gap buffer with a
// line index, so that any document that fits in memory opens at once. It is saved straight
// from that buffer in the encoding it was read in; braces are matched and the text
// coloured through a lexer while the document is small enough.
class PlainTextPane : public TextPane {
    Q_OBJECT
public:
    // Documents of this many bytes of UTF-8 or more are shown uncoloured. Colouring a page
    // needs the text before it coloured first, about 7 ms a megabyte; it is done while the
    // program is idle, the page drawn uncoloured until then, so that a jump to the end of
    // a document at the limit shows its colours a few frames after the page.
    static constexpr qint64 kColouringLimit = 8 * 1024 * 1024;
    // The margin of the fold markers, shown while the text is coloured.
    static constexpr int kFoldMargin = 2;
    // The margin of the line numbers, left of the others.
    static constexpr int kLineNumberMargin = 0;
    // The columns a tab reaches to, as most code editors show it: with eight, a text
    // indented with tabs runs off a narrow pane.
    static constexpr int kTabWidth = 4;

    explicit PlainTextPane(QWidget* parent = nullptr);
    ~PlainTextPane() override;

    QsciScintilla* codeEditor() const { return m_code; }

    // The file is read as a document (readDocument) and its encoding taken.
    void loadFromFile(const QString& path) override;
    // Replaces the contents with a document as readDocument gives it, and takes its
    // encoding. Throws Failure, the contents unchanged, when there is no memory for it.
    void setDocument(const DocumentText& document);
    void setText(const QString& text) override;
    QString text() const override;
    QString cachedText() const override;
    QString firstLine() const override;
    qsizetype textLength() const override;
    // The text as the editor holds it, UTF-8 with LF line ends, in two pieces without
    // copying; valid until the text changes.
    std::pair<QByteArrayView, QByteArrayView> utf8Pieces() const;
    // The same text in one piece, for readers in other threads (readers()->enter() first):
    // the buffer's gap moves to the end once, so that nothing moves the text while it is
    // read. Valid until the text changes, which first stops every reader.
    QByteArrayView sharedText();
    const std::shared_ptr<BufferReaders>& readers() const { return m_readers; }

    // The encoding the contents were read in; what a save writes.
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }
    // The bytes a save writes, handed to `sink` in pieces: every line break as CR LF,
    // nothing added, in encoding(), or in UTF-8 when the text holds a character that
    // encoding has no byte for. Returns the encoding of the bytes.
    TextEncoding writeForSaving(const ByteSink& sink) const;
    // The same bytes in one array.
    TextEncoding encodeForSaving(QByteArray& out) const;
    // The same bytes, made on another thread from the buffer read in place (see
    // sharedText()): the function returned makes them, or nothing when the text changed
    // before it was done. It is to be called once and soon: a change of the text waits for
    // it to stop.
    std::function<std::optional<QByteArray>()> readingForSaving();

    // Whether the text changed since it was loaded, set, or marked unmodified.
    bool isModified() const;
    void setModified(bool modified);

    int selStart() const override;
    void setSelStart(int position) override;
    int selLength() const override;
    void setSelLength(int length) override;
    QString selectedText() const override;

    void setReadOnly(bool readOnly) override;
    bool isReadOnly() const override;

    // Selects the bytes from `start` to `end` of the editor's text, the caret at the end, and
    // brings them into view, whole where they fit, else as much as fits up to the caret: a
    // line out of view comes to the middle of the pane.
    void selectBytes(long start, long end);

    // Line numbers in a margin of their own, as wide as the last line's number needs.
    void setLineNumbersShown(bool shown);
    bool lineNumbersShown() const { return m_lineNumbers; }

    // The lexer that colours the text, owned by the pane from now on (null: none). It is
    // in use while the document is below kColouringLimit, checked whenever the whole text
    // is replaced.
    void setSyntaxLexer(QsciLexer* lexer);
    QsciLexer* syntaxLexer() const { return m_lexer; }
    bool isColoured() const;

signals:
    // The text changes, by typing (told as each edit begins) or by replacing it (told once
    // it is replaced).
    void textChanged();

protected:
    void changeEvent(QEvent* event) override;
    void reservedShortcutsChanged() override;
    // Ctrl+0 and the other ways to type Ctrl++ and Ctrl+- zoom the text too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // Byte positions of the editor and UTF-16 positions of the text.
    long bytePosition(qsizetype position) const;
    qsizetype characterPosition(long bytes) const;
    void setUtf8Text(const QByteArray& utf8);
    // Holds the text in a document with a style byte for each byte of text (`styles`), as
    // a coloured text needs, or without them, as a big uncoloured one does not: half the
    // memory. `bytes`: the text's size, for room made at once. Throws Failure, the text
    // unchanged, when there is no memory for a new document.
    void useDocument(bool styles, qsizetype bytes);
    // What a document of the editor keeps of its own, given again to a new one.
    void setDocumentSettings();
    void applyEditorStyles();
    void fitLexerToPane();
    void updateColouring();
    void editorTextChanged();
    void updateLineNumberMargin();

    QsciScintilla* m_code = nullptr;
    // The editor's first document, which QScintilla keeps as its own: held while a document
    // without styles is shown, and shown again before the editor goes.
    void* m_firstDocument = nullptr;
    BraceMatcher* m_braces = nullptr;
    std::shared_ptr<BufferReaders> m_readers;
    QsciLexer* m_lexer = nullptr;
    TextEncoding m_encoding = TextEncoding::Utf8;
    mutable QString m_cachedText;
    mutable bool m_cachedValid = false;
    bool m_replacing = false;      // the whole text is being replaced: one textChanged
    bool m_markedModified = false; // setModified(true) since the last save point
    bool m_lineNumbers = false;
    long m_lineNumberWidth = -1; // the margin's width for its font, zoom and digits; -1: to measure
    int m_lineNumberDigits = 0;
};
