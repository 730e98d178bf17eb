// Tools, "Check for {} errors": counts the braces of the document.

#include "platform/messageboxes.h"
#include "platform/textpane.h"
#include "workspace/bracecount.h"
#include "workspace/sorrelby.h"

void TKYVProgram::Checkinclasses1Click() {
    TextPane* pane = ui.editingtext;
    const QString text = pane->cachedText();
    if (text.isEmpty())
        return;
    const BraceCount count = countBraces(text);
    // The check leaves the last character of the document selected.
    pane->setSelStart(int(text.size()) - 1);
    pane->setSelLength(1);
    showInformation(braceReport(count));
}
