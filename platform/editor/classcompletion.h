#pragma once

#include <QObject>

class EditorClassIndex;
class PlainTextPane;

// Completion of class names in a code editor, in the editor's own list. Typing the second
// character of a name outside a comment, or Ctrl+Space anywhere, lists the names the class
// index has that begin with the name before the caret, letters compared as capitals; each
// shows a picture of where it comes from. At the start of a statement in a class body the
// property names the document and its includes use come first, the most used first.
// Typing on narrows the list; Enter or Tab puts the chosen name in place of what was typed;
// Escape, or a character no name has, closes it.
class ClassCompletion : public QObject {
    Q_OBJECT
public:
    // Names given to the list at a time: the first of those that fit, in the list's order.
    // The list is given again as the author types on, so that it holds only the names that
    // fit what is typed.
    static constexpr int kListLimit = 100;

    ClassCompletion(PlainTextPane* pane, EditorClassIndex* index);

    // Lists the names that begin with the name before the caret (Ctrl+Space).
    void complete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerPictures();
    void characterAdded(int character);
    // Whether the character just typed before `caret` makes a name worth listing: the
    // second character of a name (Bu, 2S), or the first letter after digits (30R).
    bool beginsName(long caret) const;
    // Shows the list for the name before the caret; false when there is nothing to show.
    bool showList();
    // Whether a name that begins at `start` begins a statement inside a block.
    bool atStatementStartInBody(long start) const;
    // The picture of property names, after those of the sources.
    int propertyPicture() const;
    // Characters looked at before a name for the one that ends the statement before.
    static constexpr int kLookBack = 4096;

    PlainTextPane* m_pane;
    EditorClassIndex* m_index;
};
