/*
 * Sets up the preferences window without showing it; preferencesPath stays empty until FormCreate
 * fills it.
 */
#include "windows/unit5.h"

#include "shell/preferences.h"

TForm5::TForm5(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form5"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Your Wendrake Preferences."));
    resize(637, 445);
    move(226, 181);
}

void TForm5::FormCreate() {
    preferencesPath = preferencesFilePath();
}
