#pragma once

#include "platform/files/documentfile.h"
#include "platform/files/textcodec.h"
#include "platform/rtf/rtfpieces.h"

#include <QAbstractScrollArea>
#include <QByteArrayView>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QTextCursor>
#include <QWidget>
#include <utility>

class QMenu;
class QTextDocument;
class QTextEdit;
class QsciLexer;
class QsciScintilla;

// A multi-line text control: the editing pane and the reference panes of the workspace,
// the About and Help texts and the Preferences preview.
//
// In plain-text mode it is a code editor (QsciScintilla): the text is held as UTF-8 with
// LF line ends in a gap buffer with a line index, so that any document that fits in memory
// opens at once; it matches braces and colours the text through a lexer while the document
// is small enough. In rich-text mode it wraps a QTextEdit whose document the RTF reader
// builds. Character positions are UTF-16 positions from 0 in the text as text() returns
// it, in both modes.
class TextPane : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Plain, Rich };

    // Documents of this many bytes of UTF-8 or more are shown uncoloured. Colouring a page
    // needs the text before it coloured first, about 7 ms a megabyte; it is done while the
    // program is idle, the page drawn uncoloured until then, so that a jump to the end of
    // a document at the limit shows its colours a few frames after the page.
    static constexpr qint64 kColouringLimit = 8 * 1024 * 1024;

    TextPane(Mode mode, QWidget* parent);
    ~TextPane() override;

    Mode mode() const { return m_mode; }
    // The inner editor: a QsciScintilla in plain-text mode, a QTextEdit in rich-text mode.
    QAbstractScrollArea* editor() const { return m_editor; }
    QsciScintilla* codeEditor() const; // null in rich-text mode
    QTextEdit* richEditor() const;     // null in plain-text mode
    // Rich-text mode only.
    QTextDocument* document() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor& cursor);

    // Replaces the contents with a file's. In plain-text mode the file is read as a
    // document (readDocument); in rich-text mode an RTF file is shown formatted and
    // anything else as plain text. Throws FileOpenFailure when the file cannot be opened,
    // or the failures of readDocument; the contents then stay as they were.
    void loadFromFile(const QString& path);
    // Replaces the contents with a document as readDocument gives it, and takes its
    // encoding. Plain-text mode. Throws Failure, the contents unchanged, when there is no
    // memory for it.
    void setDocument(const DocumentText& document);
    // Replaces the contents with plain text, line ends normalised.
    void setText(const QString& text);
    // The whole text, each line break as "\n", every character kept as typed.
    QString text() const;
    // text(), kept from one call to the next until the text changes: repeated reads of a
    // big pane cost nothing.
    QString cachedText() const;
    // The text up to its first line break.
    QString firstLine() const;
    // Plain-text mode: the text as the editor holds it, UTF-8 with LF line ends, in two
    // pieces without copying; valid until the text changes.
    std::pair<QByteArrayView, QByteArrayView> utf8Pieces() const;
    // The number of UTF-16 characters of text().
    qsizetype textLength() const;

    // The encoding the contents were read in; what a save writes.
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }
    // The bytes a save writes, handed to `sink` in pieces: every line break as CR LF,
    // nothing added, in encoding(), or in UTF-8 when the text holds a character that
    // encoding has no byte for. Returns the encoding of the bytes.
    TextEncoding writeForSaving(const ByteSink& sink) const;
    // The same bytes in one array.
    TextEncoding encodeForSaving(QByteArray& out) const;

    // Whether the text changed since it was loaded, set, or marked unmodified.
    bool isModified() const;
    void setModified(bool modified);

    int selStart() const;
    void setSelStart(int position); // places the caret, no selection
    int selLength() const;
    void setSelLength(int length); // selects from selStart, scrolling the caret into view
    QString selectedText() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Rich-text mode: whether paragraphs are held in pieces or share blocks (rtfpieces.h).
    // Positions and text are those of the paragraphs all the same.
    bool hasPieces() const { return m_hasPieces; }

    // Key sequences that belong to the window's menus: the editor does not claim them.
    void setReservedShortcuts(const QList<QKeySequence>& shortcuts);
    // The menu that opens with the right mouse button over the pane.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return m_popup; }

    // Plain-text mode: the lexer that colours the text, owned by the pane from now on (null:
    // none). It is in use while the document is below kColouringLimit, checked whenever
    // the whole text is replaced.
    void setSyntaxLexer(QsciLexer* lexer);
    QsciLexer* syntaxLexer() const { return m_lexer; }
    bool isColoured() const;

signals:
    // Plain-text mode: the text changes, by typing (told as each edit begins) or by
    // replacing it (told once it is replaced).
    void textChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // Byte positions of the editor and UTF-16 positions of the text.
    long bytePosition(qsizetype position) const;
    qsizetype characterPosition(long bytes) const;
    void setUtf8Text(const QByteArray& utf8);
    void applyReservedShortcuts();
    void applyEditorStyles();
    void fitLexerToPane();
    void updateColouring();
    void matchBraces();
    void editorTextChanged();

    // Shows a document built for the rich-text editor, deleting the one built before.
    void replaceDocument(QTextDocument* document, bool pieces);
    void setPieces(bool pieces);
    void forgetPieceBreaks();
    const RtfPieceBreaks& pieceBreaks() const;
    // Rich-text mode: positions in the document and in text().
    int textPosition(int position) const;
    int documentPosition(int position) const;

    mutable QString m_cachedText;
    mutable QPointer<QTextDocument> m_cachedFrom; // the document m_cachedText was read from
    mutable bool m_cachedValid = false;
    Mode m_mode;
    QTextDocument* m_ownDocument = nullptr; // the last document built from RTF
    QAbstractScrollArea* m_editor = nullptr;
    QMenu* m_popup = nullptr;
    QList<QKeySequence> m_reserved;
    TextEncoding m_encoding = TextEncoding::Utf8;
    // The rich-text editor takes U+2029, U+FDD0 and U+FDD1 for line breaks; a text holding
    // them keeps each as a stand-in character it does not otherwise hold (empty: none
    // needed).
    QString m_standIns;
    bool m_hasPieces = false;
    mutable RtfPieceBreaks m_pieceBreaks;
    mutable bool m_pieceBreaksValid = false;

    // Plain-text mode.
    QsciLexer* m_lexer = nullptr;
    bool m_replacing = false;      // the whole text is being replaced: one textChanged
    bool m_markedModified = false; // setModified(true) since the last save point
    quint64 m_textGeneration = 0;  // counts changes of the text
    long m_braceCaret = -1;        // where braces were last matched, and in which text
    quint64 m_braceGeneration = 0;
    long m_braceStyled = 0;
};

// The two modes as widget classes, for the window layouts.
class PlainTextPane : public TextPane {
    Q_OBJECT
public:
    explicit PlainTextPane(QWidget* parent = nullptr)
        : TextPane(Mode::Plain, parent) {}
};

class RichTextPane : public TextPane {
    Q_OBJECT
public:
    explicit RichTextPane(QWidget* parent = nullptr)
        : TextPane(Mode::Rich, parent) {}
};

// Reads a whole file. Throws FileOpenFailure(path) when it cannot be opened or read.
QByteArray readWholeFile(const QString& path);
