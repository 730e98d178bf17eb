// Starts the program in the current folder, types the text given as the first argument into
// the editing pane, says "typed" on its output and runs until it is killed: a crash in the
// middle of typing. The second argument is the rolling copy's interval in milliseconds.

#include "platform/editor/plaintextpane.h"
#include "platform/files/recoverystore.h"
#include "shell/application.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    initialiseApplication();
    createWindowSet();
    control<RecoveryStore>("recovery")
        ->setRollingInterval(std::chrono::milliseconds(std::atoi(argv[2])));
    QTest::keyClicks(control<PlainTextPane>("editingtext")->editor(), QString::fromUtf8(argv[1]));
    std::puts("typed");
    std::fflush(stdout);
    return app.exec();
}
