#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class EditorClassIndex;
class PlainTextPane;

// Look-up of class names in a code editor. Resting the mouse on a name shows where the
// class index has it: each list entry's line and its list's name, and the document's line
// that declares it. F12 on the name at the caret, or Ctrl+click on a name, goes to the
// class: to its declaration in the document when the document defines it, else to the
// first list entry that names it (showListEntry), else nowhere.
class ClassLookup : public QObject {
    Q_OBJECT
public:
    // How long the mouse rests before the tip shows, in milliseconds.
    static constexpr int kDwellTime = 500;

    ClassLookup(PlainTextPane* pane, EditorClassIndex* index);

    // The name around byte `position` of the text, empty where there is none.
    QByteArray nameAt(long position) const;
    // What the tip for `name` says; empty when the index does not have it.
    QString tipFor(const QByteArray& name) const;
    // Goes to the class named around byte `position`; false when there is none.
    bool goToClass(long position);

signals:
    // A list entry names the class looked up: `position` and `length` of its name in the
    // list's text.
    void showListEntry(int list, int position, int length);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dwellStarted(int position);

    PlainTextPane* m_pane;
    EditorClassIndex* m_index;
};
