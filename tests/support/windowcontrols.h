#pragma once

#include "shell/application.h"
#include "workspace/workspacewindow.h"

#include <QObject>
#include <QString>

// A control, menu, menu item or service of a window, found by its object name. A name that
// finds nothing of type T ends the run and says which: nothing after it could mean anything.
template <typename T> T* control(const QObject* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window->objectName()),
               T::staticMetaObject.className(), name);
    return found;
}

// The same in the main window.
template <typename T> T* control(const char* name) {
    return control<T>(KYVProgram, name);
}
