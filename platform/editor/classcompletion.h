#pragma once

#include "language/completion.h"

#include <QObject>

class EditorClassIndex;
class PlainTextPane;

// Completion of class names in a code editor, in the editor's own list: what the library's
// completion gives (Completion::listAt), each item with a picture of where it comes from.
// Typing opens the list where the library says a name begins, Ctrl+Space anywhere. Typing
// on narrows the list; Enter or Tab puts the chosen name in place of what was typed; Escape,
// or a character no name has, closes it.
class ClassCompletion : public QObject {
    Q_OBJECT
public:
    // Names given to the list at a time: the first of those that fit, in the list's order.
    // The list is given again as the author types on, so that it holds only the names that
    // fit what is typed.
    static constexpr int kListLimit = Completion::kListLimit;

    ClassCompletion(PlainTextPane* pane, EditorClassIndex* index);

    // Lists the names that begin with the name before the caret (Ctrl+Space).
    void complete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerPictures();
    void characterAdded(int character);
    // Shows the list for the name before the caret; false when there is nothing to show.
    bool showList(Completion::Trigger trigger);
    // The picture of property names, after those of the sources.
    int propertyPicture() const;

    PlainTextPane* m_pane;
    EditorClassIndex* m_index;
};
