// KYV Wendrake: an editor for game addon configuration files.

#include "platform/memory/allocator.h"
#include "program/checkcommand.h"
#include "program/commandline.h"
#include "shell/application.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    setUpAllocator();
    // Read before the GUI starts, so that --help, --version and --check need no display.
    const CommandLine commandLine = parseCommandLine(argumentsOf(argc, argv));
    if (commandLine.action == CommandLine::Action::Check)
        return runCheck(commandLine.files, commandLine.lists);
    if (commandLine.action != CommandLine::Action::Start)
        return answerWithoutWindow(commandLine);

    // The command line is the program's own: Qt is given none of it to read.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    startProgram(commandLine.file);
    const int result = app.exec();
    destroyWindowSet();
    return result;
}
