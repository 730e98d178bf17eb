// KYV Wendrake: an editor for game addon configuration files.

#include "shell/application.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    initialiseApplication();
    createWindowSet();
    const int result = app.exec();
    destroyWindowSet();
    return result;
}
