// Pane arrangement: the tab strip, the Windows menu and the panes' move mode.

#include "platform/textpane.h"
#include "platform/widgets/floatingwindow.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/panemover.h"
#include "platform/widgets/tabstrip.h"
#include "ui_workspacewindow.h"
#include "workspace/workspacewindow.h"

#include <QAbstractScrollArea>

// Bringing a floating pane to the front has no visible effect: it is the only widget of
// its floating window, which stays where it is in the stacking order.
void TKYVProgram::PageControl1Change() {
    if (TextPane* pane = paneByTabIndex(ui->PageControl1->currentIndex()))
        pane->raise();
}

void TKYVProgram::showPaneFromWindowsMenu(int tab) {
    TextPane* pane = paneByTabIndex(tab);
    pane->raise();
    FloatingWindow::showPane(pane);
}

void TKYVProgram::ResetAllWindows1Click() {
    for (const char* control : {"editingtext", "ammobox", "weaponbox", "highbox", "airbox",
                                "seabox", "landbox", "miscbox"})
        FloatingWindow::showPane(paneByName(QString::fromLatin1(control)));
}

void TKYVProgram::setMoveMode(int tab, bool movable) {
    const PaneRow& row = kPaneTable[tab];
    TextPane* pane = paneOf(row);
    auto* mover = pane->findChild<PaneMover*>(QString(), Qt::FindDirectChildrenOnly);
    if (!mover) {
        mover = new PaneMover(pane, pane->editor()->viewport());
        // A finished move floats the pane, or moves its floating window; the workspace
        // window takes no pane back.
        connect(mover, &PaneMover::moved, this, [this, pane](const QRect& outline) {
            runGuarded([&] { FloatingWindow::floatPane(pane, outline, pane->firstLine(), this); });
        });
    }
    mover->setMovable(movable);
    findChild<QAction*>(QString::fromLatin1(row.stopItem))->setVisible(movable);
    findChild<QAction*>(QString::fromLatin1(row.moveItem))->setVisible(!movable);
}
