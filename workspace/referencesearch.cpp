// Search menu and Find Next: look up a class name in one reference pane at a time; and a
// list entry brought forward as the Search menu brings its pane.

#include "platform/errors/errors.h"
#include "platform/textpane.h"
#include "platform/widgets/finddialog.h"
#include "platform/widgets/tabstrip.h"
#include "ui_workspacewindow.h"
#include "workspace/workspacewindow.h"

void TKYVProgram::startSearch(int tab) {
    const PaneRow& row = kPaneTable[tab];
    m_searchTarget = QString::fromLatin1(row.control);
    // A closed dialog opens at 400, 200; an open one stays where the user left it.
    if (!FindDialog1->isVisible())
        FindDialog1->move(400, 200);
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
    bringPaneForward(tab);
}

void TKYVProgram::bringPaneForward(int tab) {
    // Selecting the tab here does not bring its pane up through PageControl1Change.
    ui->PageControl1->setCurrentIndex(tab);
    paneOf(kPaneTable[tab])->raise();
}

void TKYVProgram::showListEntry(int list, int position, int length) {
    const PaneRow* row = paneByTab(list);
    if (!row || !row->dataFile)
        return;
    bringPaneForward(list);
    TextPane* pane = paneOf(*row);
    pane->setSelStart(position);
    pane->setSelLength(length);
}

void TKYVProgram::FindDialog1Find() {
    TextPane* pane = paneByName(m_searchTarget);
    if (!pane)
        return;
    // After the selection, or from the start when nothing is selected (the caret alone
    // does not count).
    const int start = pane->selLength() == 0 ? 0 : pane->selStart() + pane->selLength();
    const QString what = FindDialog1->findText();
    const qsizetype found = pane->find(what, start, pane->textLength(), Qt::CaseSensitive);
    if (found < 0)
        return;
    if (!pane->isVisible() || !pane->isEnabled())
        throw Failure(QStringLiteral("Cannot focus a disabled or invisible window"));
    // The pane takes the focus where it lies, without coming to the front.
    pane->setFocus(Qt::OtherFocusReason);
    pane->setSelStart(int(found));
    pane->setSelLength(int(what.size()));
    pane->window()->activateWindow();
}
