// kyvwendrake-ls: the KYV Wendrake language server, speaking the Language Server Protocol
// over standard input and output.

#include "platform/memory/allocator.h"
#include "program/commandline.h"
#include "server/languageserver.h"
#include "server/messageinput.h"
#include "server/messageoutput.h"
#include "server/servercommandline.h"

#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#ifndef KYV_LS_TO_DATA
#define KYV_LS_TO_DATA "../share/kyvwendrake"
#endif

int main(int argc, char* argv[]) {
    setUpServerAllocator();
    const ServerCommandLine commandLine = parseServerCommandLine(argumentsOf(argc, argv));
    if (commandLine.action != ServerCommandLine::Action::Serve) {
        const QByteArray output = commandLine.output.toLocal8Bit();
        const bool refused = commandLine.action == ServerCommandLine::Action::Refuse;
        std::fputs(output.constData(), refused ? stderr : stdout);
        return refused ? 2 : (std::fflush(stdout) == 0 ? 0 : 1);
    }
    // A client that goes away is told by a failed write, not by a signal.
    std::signal(SIGPIPE, SIG_IGN);

    // The command line is the server's own: Qt is given none of it to read.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    ServerOptions options;
    options.listsFolder = commandLine.lists.isEmpty()
                              ? QString()
                              : QDir::current().absoluteFilePath(commandLine.lists);
    options.installedLists = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/") + QStringLiteral(KYV_LS_TO_DATA));

    MessageOutput output(STDOUT_FILENO);
    RequestCancellations cancellations;
    LanguageServer server(options, &output, &cancellations);
    int status = 1;
    QObject::connect(&server, &LanguageServer::finished, &app, [&](int finished) {
        status = finished;
        app.exit(finished);
    });
    MessageInput input(
        STDIN_FILENO, &cancellations, &server,
        [&server](const JsonRpc::Incoming& message, const RequestCancellations::Flag& cancelled) {
            server.receive(message, cancelled);
        },
        [&server] { server.inputEnded(); });
    input.start();
    app.exec();
    input.stop();
    return status;
}
