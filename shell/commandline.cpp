#include "shell/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

QString usageText() {
    return QStringLiteral(
        "Usage: kyvwendrake [OPTION] [FILE]\n"
        "Edit a game addon's configuration file beside the game's own class lists.\n"
        "FILE, when given, is opened after start-up as File, Open opens a file.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n");
}

namespace {

// A FILE argument as an absolute path, taken from the current folder. Its folder is
// resolved as the system resolves it (".." after a symbolic link leads out of the link's
// target); the file's own name stays, so that a link to a file is opened and saved
// through, as with Open.
QString absoluteFilePath(const QString& name) {
    const QString path = QDir::current().filePath(name);
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.path()).canonicalFilePath();
    return folder.isEmpty() ? path : QDir(folder).filePath(file.fileName());
}

CommandLine refused(const QString& reason) {
    return {CommandLine::Action::Refuse, QString(),
            QStringLiteral("kyvwendrake: %1\n").arg(reason) + usageText()};
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-help" is the option "help", not the letters h, e, l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("show this help and exit"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("show the version and exit"));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments))
        return refused(parser.errorText());
    if (parser.isSet(help))
        return {CommandLine::Action::ShowHelp, QString(), usageText()};
    if (parser.isSet(version))
        return {CommandLine::Action::ShowVersion, QString(),
                QStringLiteral("KYV Wendrake %1\n").arg(QLatin1String(KYV_VERSION))};

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refused(QStringLiteral("one file at most, not %1").arg(files.size()));
    if (files.isEmpty())
        return {};
    if (files.constFirst().isEmpty())
        return refused(QStringLiteral("the file name is empty"));
    return {CommandLine::Action::Start, absoluteFilePath(files.constFirst()), QString()};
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
