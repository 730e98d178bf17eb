// File, Open Recent: the documents opened or saved last, newest first.

#include "platform/files/recentfiles.h"
#include "platform/widgets/guard.h"
#include "workspace/workspacewindow.h"

#include <QDir>
#include <QFontMetrics>
#include <QMenu>

namespace {

// How wide a path may be in the menu before its middle is left out, in pixels.
constexpr int kWidestPath = 480;

} // namespace

void TKYVProgram::setUpRecentFiles() {
    recentFiles = new RecentFiles(this);
    recentFiles->setObjectName(QStringLiteral("recentFiles"));
    // Read afresh each time the menu opens: another window of the program may have added.
    connect(ui.OpenRecent1, &QMenu::aboutToShow, this, [this] { fillOpenRecentMenu(); });
    fillOpenRecentMenu();
}

void TKYVProgram::fillOpenRecentMenu() {
    QMenu* menu = ui.OpenRecent1;
    for (QAction* action : menu->actions()) {
        if (action != ui.ClearRecent1) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    const QStringList listed = recentFiles->existing();
    const QFontMetrics metrics(menu->font());
    int number = 0;
    for (const QString& path : listed) {
        ++number;
        QString shown =
            metrics.elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, kWidestPath);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(number % 10).arg(shown), menu);
        action->setObjectName(QStringLiteral("RecentFile%1").arg(number));
        action->setData(path);
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, guarded([this, path] { openRecent(path); }));
        menu->insertAction(ui.ClearRecent1, action);
    }
    if (!listed.isEmpty())
        menu->insertSeparator(ui.ClearRecent1);
    ui.ClearRecent1->setEnabled(!recentFiles->paths().isEmpty());
}

void TKYVProgram::openRecent(const QString& path) {
    try {
        openDocument(path);
    } catch (const FileOpenFailure&) {
        // Gone or unreadable since the menu was filled: named in the error box, and off
        // the list.
        recentFiles->remove(path);
        throw;
    }
}

void TKYVProgram::ClearRecent1Click() {
    recentFiles->clear();
    fillOpenRecentMenu();
}

void TKYVProgram::noteRecentFile(const QString& path) {
    // A list that cannot be written goes on in memory for the run.
    recentFiles->add(path);
}
