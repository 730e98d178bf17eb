#pragma once

#include <QObject>

class QsciScintilla;

// Marks the brace beside the caret of a code editor and its partner, or the brace alone
// when it has none, whenever the caret moves or the text changes. With a lexer, braces in strings
// and comments do not count and the editor's own matching runs over the styled text; without one
// (documents too big to colour), the partner is sought in the editor's buffer as it lies in memory.
class BraceMatcher : public QObject {
    Q_OBJECT
public:
    // Owned by `editor`.
    explicit BraceMatcher(QsciScintilla* editor);

    // The text or the lexer changed: the next update marks afresh.
    void forget();

private:
    // Marks the braces for the caret where it is now, unless nothing changed since the last
    // time: caret, text and styling.
    void update();

    QsciScintilla* m_editor;
    long m_caret = -1; // where braces were last matched; -1 after a change
    long m_styled = 0; // how far the text was styled then
};
