#pragma once

#include <QAbstractScrollArea>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringView>
#include <QWidget>

class QMenu;

// A multi-line text control: the editing pane and the reference panes of the workspace,
// the About and Help texts and the Preferences preview. Two kinds implement it, each in a
// folder of its own: the code editor (PlainTextPane, editor/), in which the author writes,
// and the rich view (RichTextPane, richtext/), which shows formatted documents. What the
// workspace, the search, the pane arrangement and the secondary windows need of any pane
// is here; what only one kind offers, its callers ask of that kind.
//
// Character positions are UTF-16 positions from 0 in the text as text() returns it.
class TextPane : public QWidget {
    Q_OBJECT
public:
    ~TextPane() override;

    // The inner editor, which draws the text and takes the keys.
    QAbstractScrollArea* editor() const { return m_editor; }

    // Replaces the contents with a file's. Throws FileOpenFailure when the file cannot be
    // opened, or another Failure when it cannot be read or held; the contents then stay as
    // they were.
    virtual void loadFromFile(const QString& path) = 0;
    // Replaces the contents with plain text, line ends normalised.
    virtual void setText(const QString& text) = 0;
    // The whole text, each line break as "\n", every character kept as it stands.
    virtual QString text() const = 0;
    // text(), kept from one call to the next until the text changes: repeated reads of a
    // big pane cost nothing.
    virtual QString cachedText() const = 0;
    // The text up to its first line break.
    virtual QString firstLine() const = 0;
    // The number of UTF-16 characters of text().
    virtual qsizetype textLength() const = 0;

    virtual int selStart() const = 0;
    virtual void setSelStart(int position) = 0; // places the caret, no selection
    virtual int selLength() const = 0;
    virtual void setSelLength(int length) = 0; // selects from selStart, the caret in view
    virtual QString selectedText() const = 0;

    // The position of the first occurrence of `what` that lies within the characters from
    // `from` up to `to` of the text, or -1 (textsearch.h).
    qsizetype find(QStringView what, qsizetype from, qsizetype to,
                   Qt::CaseSensitivity sensitivity) const;

    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool isReadOnly() const = 0;

    // Key sequences that belong to the window's menus: the editor does not claim them.
    void setReservedShortcuts(const QList<QKeySequence>& shortcuts);
    // The menu that opens with the right mouse button over the pane.
    void setPopupMenu(QMenu* menu) { m_popup = menu; }
    QMenu* popupMenu() const { return m_popup; }

signals:
    // The whole text was replaced: loaded from a file or set.
    void textReplaced();

protected:
    explicit TextPane(QWidget* parent);

    // Puts the kind's editor in the pane, filling it, with the pane's focus, scroll bars
    // and pop-up menu. Called once, by the kind's constructor.
    void setEditor(QAbstractScrollArea* editor);
    const QList<QKeySequence>& reservedShortcuts() const { return m_reserved; }
    // The reserved shortcuts changed: an editor with key bindings of its own frees them.
    virtual void reservedShortcutsChanged() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* m_editor = nullptr;
    QMenu* m_popup = nullptr;
    QList<QKeySequence> m_reserved;
};
