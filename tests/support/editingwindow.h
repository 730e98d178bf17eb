#pragma once

#include <QByteArray>

class PlainTextPane;
class QsciScintilla;
class TestEnvironment;

// The program's windows made, the main one active with `document` as its start document,
// and the editing pane given the focus.
void startEditing(const TestEnvironment& env, const QByteArray& document);
// The main window's editing pane, and its editor.
PlainTextPane* editingPane();
QsciScintilla* editingCode();
