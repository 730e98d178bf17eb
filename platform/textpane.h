#pragma once

#include "platform/textcodec.h"

#include <QAbstractScrollArea>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QTextCursor>
#include <QWidget>

class QMenu;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;

// A multi-line text control: the editing pane and the reference panes of the workspace,
// the About and Help texts and the Preferences preview. In plain-text mode it wraps a
// QPlainTextEdit (fast on big documents); in rich-text mode a QTextEdit whose document
// the RTF reader builds. Character positions are document positions from 0.
class TextPane : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Plain, Rich };

    TextPane(Mode mode, QWidget* parent);

    Mode mode() const { return m_mode; }
    // The inner editor: a QPlainTextEdit in plain-text mode, a QTextEdit in rich-text mode.
    QAbstractScrollArea* editor() const { return m_editor; }
    QPlainTextEdit* plainEditor() const;
    QTextEdit* richEditor() const;
    QTextDocument* document() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor& cursor);

    // Replaces the contents with a file's. In rich-text mode an RTF file is shown
    // formatted and anything else as plain text. Throws FileOpenFailure when the file
    // cannot be opened; the contents then stay as they were.
    void loadFromFile(const QString& path);
    // Replaces the contents with plain text, line ends normalised.
    void setText(const QString& text);
    // The whole text, each line break as "\n", every character kept as typed.
    QString text() const;
    // text(), kept from one call to the next until the document changes or the editor is
    // given another document: repeated reads of a big pane cost nothing.
    QString cachedText() const;
    // The encoding the contents were read in; what a save writes.
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }
    // Whether the text was changed since the flag was last cleared (undo back to that
    // point clears it again).
    bool isModified() const;
    void setModified(bool modified);

    int selStart() const;
    void setSelStart(int position); // places the caret, no selection
    int selLength() const;
    void setSelLength(int length); // selects from selStart, scrolling the caret into view
    QString selectedText() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Key sequences that belong to the window's menus: the editor does not claim them.
    void setReservedShortcuts(const QList<QKeySequence>& shortcuts);
    // The menu that opens with the right mouse button over the pane.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return m_popup; }

signals:
    // The plain-text mode's text changed: typed, or replaced by setText or a load.
    void textChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows a document built for the rich-text editor, deleting the one built before.
    void replaceDocument(QTextDocument* document);

    mutable QString m_cachedText;
    mutable QPointer<QTextDocument> m_cachedFrom; // the document m_cachedText was read from
    mutable bool m_cachedValid = false;
    Mode m_mode;
    QTextDocument* m_ownDocument = nullptr; // the last document built from RTF
    QAbstractScrollArea* m_editor = nullptr;
    QMenu* m_popup = nullptr;
    QList<QKeySequence> m_reserved;
    TextEncoding m_encoding = TextEncoding::Utf8;
    // The editor takes U+2029, U+FDD0 and U+FDD1 for line breaks; a text holding them
    // keeps each as a stand-in character it does not otherwise hold (empty: none needed).
    QString m_standIns;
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
