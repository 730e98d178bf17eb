// Search menu and Find Next: look up a class name in one reference pane at a time.

#include "platform/finddialog.h"
#include "platform/tabstrip.h"
#include "platform/textpane.h"
#include "workspace/sorrelby.h"

void TKYVProgram::startSearch(int tab) {
    const PaneRow& row = kPaneTable[tab];
    searchTarget = QString::fromLatin1(row.control);
    if (!FindDialog1->isVisible())
        FindDialog1->move(400, 200);
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
    ui.PageControl1->setCurrentIndex(tab);
    paneOf(row)->raise();
}

void TKYVProgram::FindDialog1Find() {}
