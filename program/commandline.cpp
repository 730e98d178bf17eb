#include "program/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

QString usageText() {
    return QStringLiteral(
        "Usage: kyvwendrake [OPTION] [FILE]\n"
        "       kyvwendrake --check [--lists FOLDER] FILE...\n"
        "Edit a game addon's configuration file beside the game's own class lists.\n"
        "FILE, when given, is opened after start-up as File, Open opens a file.\n"
        "\n"
        "With --check no window opens: each FILE is read with the files it includes,\n"
        "checked against the reference lists, and each fault printed as\n"
        "FILE:LINE:COLUMN: error: MESSAGE (or warning:). The exit status is 0 when no\n"
        "FILE has an error, 1 when one has, 2 when a file cannot be read.\n"
        "\n"
        "  -h, --help          show this help and exit\n"
        "  -v, --version       show the version and exit\n"
        "      --check         check each FILE and print its faults, with no window\n"
        "      --lists FOLDER  with --check, read the reference lists from FOLDER\n"
        "                      (by default from the folder the program reads them from)\n");
}

namespace {

// A command line that prints `output` and exits.
CommandLine answered(CommandLine::Action action, const QString& output) {
    CommandLine commandLine;
    commandLine.action = action;
    commandLine.output = output;
    return commandLine;
}

CommandLine refused(const QString& reason) {
    return answered(CommandLine::Action::Refuse,
                    QStringLiteral("kyvwendrake: %1\n").arg(reason) + usageText());
}

} // namespace

QString absoluteFilePath(const QString& name) {
    const QString path = QDir::current().filePath(name);
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.path()).canonicalFilePath();
    return folder.isEmpty() ? path : QDir(folder).filePath(file.fileName());
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-help" is the option "help", not the letters h, e, l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("show this help and exit"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("show the version and exit"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("check each FILE and print its faults"));
    const QCommandLineOption lists(QStringLiteral("lists"),
                                   QStringLiteral("read the reference lists from FOLDER"),
                                   QStringLiteral("FOLDER"));
    parser.addOptions({help, version, check, lists});
    if (!parser.parse(arguments))
        return refused(parser.errorText());
    if (parser.isSet(help))
        return answered(CommandLine::Action::ShowHelp, usageText());
    if (parser.isSet(version))
        return answered(CommandLine::Action::ShowVersion,
                        QStringLiteral("KYV Wendrake %1\n").arg(QLatin1String(KYV_VERSION)));

    const QStringList files = parser.positionalArguments();
    if (parser.isSet(check)) {
        const QStringList folders = parser.values(lists);
        if (folders.size() > 1)
            return refused(QStringLiteral("--lists is given more than once"));
        if (!folders.isEmpty() && folders.constFirst().isEmpty())
            return refused(QStringLiteral("the lists folder name is empty"));
        if (files.isEmpty())
            return refused(QStringLiteral("--check needs a file to check"));
        CommandLine commandLine;
        commandLine.action = CommandLine::Action::Check;
        commandLine.files = files;
        commandLine.lists = folders.value(0);
        return commandLine;
    }
    if (parser.isSet(lists))
        return refused(QStringLiteral("--lists goes with --check"));
    if (files.size() > 1)
        return refused(QStringLiteral("one file at most, not %1").arg(files.size()));
    if (files.isEmpty())
        return {};
    if (files.constFirst().isEmpty())
        return refused(QStringLiteral("the file name is empty"));
    CommandLine commandLine;
    commandLine.file = absoluteFilePath(files.constFirst());
    return commandLine;
}

QStringList argumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int answerWithoutWindow(const CommandLine& commandLine) {
    const bool refusedLine = commandLine.action == CommandLine::Action::Refuse;
    std::FILE* stream = refusedLine ? stderr : stdout;
    const QByteArray text = commandLine.output.toLocal8Bit();
    const bool written =
        std::fwrite(text.constData(), 1, text.size(), stream) == size_t(text.size()) &&
        std::fflush(stream) == 0;
    if (refusedLine)
        return kUsageExitStatus;
    if (!written) {
        std::fputs("kyvwendrake: cannot write to the standard output\n", stderr);
        return 1;
    }
    return 0;
}
