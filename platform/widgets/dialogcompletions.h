#pragma once

class QDialog;

// The lists of names that a dialog's line edits offer as a name is typed (a file dialog's
// completion of a path) close with the dialog: a list is a window of its own, which would
// otherwise stay over the window below once the dialog has closed.
void closeCompletionsWithDialog(QDialog* dialog);
