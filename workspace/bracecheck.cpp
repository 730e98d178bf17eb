// Tools, "Check for {} errors": counts the braces of the document.

#include "platform/editor/plaintextpane.h"
#include "platform/widgets/messageboxes.h"
#include "ui_workspacewindow.h"
#include "workspace/bracecount.h"
#include "workspace/workspacewindow.h"

void TKYVProgram::Checkinclasses1Click() {
    PlainTextPane* pane = ui->editingtext;
    // Counted in the editor's own buffer, as it lies in memory: nothing is copied.
    const auto [first, second] = pane->utf8Pieces();
    if (first.isEmpty() && second.isEmpty())
        return;
    const BraceCount before = countBraces(first);
    const BraceCount after = countBraces(second);
    const BraceCount count{before.opening + after.opening, before.closing + after.closing};
    // The check leaves the last character of the document selected.
    pane->setSelStart(int(pane->textLength()) - 1);
    pane->setSelLength(1);
    showInformation(braceReport(count));
}
