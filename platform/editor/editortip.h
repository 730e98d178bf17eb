#pragma once

#include <QObject>
#include <QString>

class QsciScintilla;

// The tip of a code editor: one note at a time, shown below a place of its text (the
// editor's call tip). A tip shown for the mouse goes when the mouse leaves the text; one
// shown for the caret goes when the caret leaves its place; any tip goes when the editor's
// window is no longer the active one, or the editor is hidden. The editor takes a tip away
// itself at most keys, and when it loses the focus.
class EditorTip : public QObject {
    Q_OBJECT
public:
    enum class For {
        Mouse, // the mouse rests on the place
        Caret, // the caret was taken to the place
    };

    // The tip of `editor`, made at the first call.
    static EditorTip* of(QsciScintilla* editor);

    // Shows `text` below byte `position` of the text, in place of any tip shown.
    void show(long position, const QString& text, For reason);
    // Takes the tip away; only one shown for `reason`.
    void hide();
    void hide(For reason);
    // What the tip shown says; empty while none is.
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EditorTip(QsciScintilla* editor);
    bool isShown() const;

    QsciScintilla* m_editor;
    QString m_text;
    For m_reason = For::Mouse;
    long m_position = -1;
};
