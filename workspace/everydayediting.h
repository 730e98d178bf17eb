#pragma once

#include <QObject>

class FindBar;
class GoToLineDialog;
class PlainTextPane;
class QWidget;

// The editing pane as an everyday editor: a fixed-width font, line numbers, indentation as
// the author types, the find bar (`findBar`) and Go to Line (`GoToLineDialog`). Each command
// first makes the editing pane visible where it is, should its floating window be closed.
class EverydayEditing : public QObject {
    Q_OBJECT
public:
    // `window`: the workspace window, whose font the pane and the bar take and over which
    // Go to Line asks.
    EverydayEditing(PlainTextPane* editing, QWidget* window);

    // The find bar opened to find, or to replace.
    void showFind();
    void showReplace();
    // The next or the previous match of the find bar's text selected; the editing pane takes
    // the focus when the bar is closed.
    void findNext();
    void findPrevious();
    // Asks for a line and puts the caret at its start.
    void goToLine();

private:
    void showEditingPane();

    PlainTextPane* m_editing;
    FindBar* m_findBar;
    GoToLineDialog* m_goToLine;
};
