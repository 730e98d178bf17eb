#include "server/servercommandline.h"

#include <QCommandLineParser>

#ifndef KYV_VERSION
#define KYV_VERSION "0"
#endif

QString serverUsageText() {
    return QStringLiteral(
        "Usage: kyvwendrake-ls [--lists FOLDER]\n"
        "The KYV Wendrake language server: the game's classes and the config language for\n"
        "any editor that speaks the Language Server Protocol, over standard input and\n"
        "output. Completion, look-up, marks of the faults and quick fixes, as the editing\n"
        "pane of KYV Wendrake has them.\n"
        "\n"
        "  -h, --help          show this help and exit\n"
        "  -v, --version       show the version and exit\n"
        "      --lists FOLDER  read the reference lists from FOLDER (by default from the\n"
        "                      client's initializationOptions {\"lists\": FOLDER}, else from\n"
        "                      the folder the program reads them from)\n"
        "      --stdio         speak over standard input and output (the only way)\n");
}

namespace {

ServerCommandLine answered(ServerCommandLine::Action action, const QString& output) {
    ServerCommandLine commandLine;
    commandLine.action = action;
    commandLine.output = output;
    return commandLine;
}

ServerCommandLine refused(const QString& reason) {
    return answered(ServerCommandLine::Action::Refuse,
                    QStringLiteral("kyvwendrake-ls: %1\n").arg(reason) + serverUsageText());
}

} // namespace

ServerCommandLine parseServerCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("show this help and exit"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("show the version and exit"));
    const QCommandLineOption lists(QStringLiteral("lists"),
                                   QStringLiteral("read the reference lists from FOLDER"),
                                   QStringLiteral("FOLDER"));
    const QCommandLineOption stdio(QStringLiteral("stdio"),
                                   QStringLiteral("speak over standard input and output"));
    parser.addOptions({help, version, lists, stdio});
    if (!parser.parse(arguments))
        return refused(parser.errorText());
    if (parser.isSet(help))
        return answered(ServerCommandLine::Action::ShowHelp, serverUsageText());
    if (parser.isSet(version))
        return answered(ServerCommandLine::Action::ShowVersion,
                        QStringLiteral("kyvwendrake-ls %1\n").arg(QLatin1String(KYV_VERSION)));
    if (!parser.positionalArguments().isEmpty())
        return refused(QStringLiteral("unexpected argument %1")
                           .arg(parser.positionalArguments().constFirst()));
    const QStringList folders = parser.values(lists);
    if (folders.size() > 1)
        return refused(QStringLiteral("--lists is given more than once"));
    if (!folders.isEmpty() && folders.constFirst().isEmpty())
        return refused(QStringLiteral("the lists folder name is empty"));
    ServerCommandLine commandLine;
    commandLine.lists = folders.value(0);
    return commandLine;
}
