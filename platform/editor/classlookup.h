#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class EditorClassIndex;
class PlainTextPane;

// Look-up of class names in a code editor, as the library's look-up answers it (LookUp). The
// tip for a name (tipAt, shown by DwellTips when the mouse rests on it) says where the
// document, its includes and the lists have it. F12 on the name at the caret, or Ctrl+click
// on a name, goes to the class's definition: in the document, the caret goes there; in an
// included file, a tip at the caret names the file and line; in a list, its entry is shown
// (showListEntry).
class ClassLookup : public QObject {
    Q_OBJECT
public:
    ClassLookup(PlainTextPane* pane, EditorClassIndex* index);

    // The name around byte `position` of the text, empty where there is none.
    QByteArray nameAt(long position) const;
    // What the tip for `name` says; empty when the index does not have it.
    QString tipFor(const QByteArray& name) const;
    // The tip for the name around byte `position`.
    QString tipAt(long position) const { return tipFor(nameAt(position)); }
    // Goes to the class named around byte `position`; false when there is none.
    bool goToClass(long position);

signals:
    // A list entry names the class looked up: `position` and `length` of its name in the
    // list's text.
    void showListEntry(int list, int position, int length);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlainTextPane* m_pane;
    EditorClassIndex* m_index;
};
