#include "workspace/helpkey.h"

#include "platform/widgets/guard.h"
#include "platform/widgets/helpviewer.h"
#include "shell/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

HelpKey::HelpKey(QObject* parent)
    : QObject(parent) {}

void HelpKey::watch(QMenu* menu) {
    menu->installEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu && menu->isVisible()) {
            // The open menus close first, as after any command.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            runGuarded([] { showHelpFile(helpFilePath()); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
