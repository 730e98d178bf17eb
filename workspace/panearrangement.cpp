// Pane arrangement: the tab strip, the Windows menu and the panes' move mode.

#include "platform/tabstrip.h"
#include "platform/textpane.h"
#include "workspace/sorrelby.h"

void TKYVProgram::PageControl1Change() {
    if (TextPane* pane = paneByTabIndex(ui.PageControl1->currentIndex()))
        pane->raise();
}

void TKYVProgram::showPaneFromWindowsMenu(int tab) {
    TextPane* pane = paneByTabIndex(tab);
    pane->raise();
    pane->show();
}

void TKYVProgram::ResetAllWindows1Click() {
    for (const char* control : {"editingtext", "ammobox", "weaponbox", "highbox", "airbox",
                                "seabox", "landbox", "miscbox"})
        paneByName(QString::fromLatin1(control))->show();
}

void TKYVProgram::setMoveMode(int tab, bool movable) {
    const PaneRow& row = kPaneTable[tab];
    findChild<QAction*>(QString::fromLatin1(row.stopItem))->setVisible(movable);
    findChild<QAction*>(QString::fromLatin1(row.moveItem))->setVisible(!movable);
}
