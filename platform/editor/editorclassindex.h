#pragma once

#include "language/classindex.h"
#include "platform/editor/editorlines.h"

#include <QObject>
#include <QTimer>

class PlainTextPane;

// The class index of a code editor: the lists it is given, and the classes of the editor's
// document, followed as the text changes. A change is told before it happens, while the
// old text is still there; what it touched is read while the program is idle, once the
// editor has first been painted, in steps small enough never to hold up a key, or at once
// when a user waits on it (catchUp).
class EditorClassIndex : public QObject {
    Q_OBJECT
public:
    // Bytes of the document read in one idle step.
    static constexpr qsizetype kStepBytes = 256 * 1024;

    EditorClassIndex(PlainTextPane* pane, const QStringList& listNames);

    ClassIndex& index() { return m_index; }
    const ClassIndex& index() const { return m_index; }
    PlainTextPane* pane() const { return m_pane; }

    // Reads what the last changes touched, up to a step's worth: what a completion or a
    // look-up needs to be right about the lines being edited.
    void catchUp();
    // Reads everything still unread, however long it takes.
    void readAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void step();

    PlainTextPane* m_pane;
    EditorLines m_lines;
    ClassIndex m_index;
    QTimer m_idle;
    bool m_painted = false; // the editor has been painted: idle reading may begin
};
