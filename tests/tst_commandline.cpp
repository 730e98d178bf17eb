// The command line: kyvwendrake [OPTION] [FILE]. What it is read as; --help, --version and
// mistakes answered by the real program without a window or a display; a FILE opened after
// start-up, and one that cannot be.

#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "program/commandline.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Checks the command line at three depths. One test passes argument lists straight to the parser
// and compares the action, file and output it returns. Another runs the built program as a child
// process and compares its two output streams and exit code. The rest hand the parsed file to the
// start-up code inside the test process and look at the resulting window. The window tests need
// the data and preferences written before start-up, and a ModalAnswerer alive by then to record
// message boxes. The metatype declaration lets Action values travel through the data tables.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// Has CRLF line ends on disk; the pane and the memo are expected to give the same text with bare
// LF.
const QByteArray kTemplate("class A {\r\n};\r\n");

// The real program run with `arguments` where there is no display: no X or Wayland
// display and no platform chosen, so that a window could not open.
struct Run {
    // Stays -1 when the program did not finish or crashed. No row expects -1, so either case fails
    // the comparison.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits for the program to end and collects what it wrote. With `outputFile` set, standard output
// goes to that file instead, so `out` comes back empty.
Run runWithoutDisplay(const QStringList& arguments, const QString& outputFile = QString()) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit these from the test's own environment, and a display or
    // platform chosen for the test run would hide an attempt to open a window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        program.setStandardOutputFile(outputFile);
    program.start(QStringLiteral(KYV_PROGRAM), arguments);
    // Also false when the program could not be started. The default Run is returned then, and a
    // child still running is killed as `program` is destroyed.
    if (!program.waitForFinished(30000))
        return {};
    // The exit code means something only after a normal exit, so a crash is turned into -1.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            program.readAllStandardOutput(), program.readAllStandardError()};
}

QString currentPath() {
    return control<QLineEdit>("saveloadbox")->text();
}

QString paneText() {
    return control<PlainTextPane>("editingtext")->text();
}

// The start document New restores, as the hidden memo keeps it.
QString startDocumentKept() {
    // Read by property name, so the memo's class need not be known here. The object must exist, as
    // the pointer is not tested.
    return KYVProgram->findChild<QObject*>(QStringLiteral("Memo1"))
        ->property("plainText")
        .toString();
}

void trigger(const char* action) {
    // The action's slots run before trigger() returns, so an answer to a box they open has to be
    // queued beforehand.
    KYVProgram->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

// A failed check returns from this helper only, not from the test that called it, so call it as
// the last step.
void verifyStartDocumentShown() {
    QCOMPARE(paneText(), QStringLiteral("class A {\n};\n"));
    QCOMPARE(startDocumentKept(), QStringLiteral("class A {\n};\n"));
    QVERIFY(currentPath().isEmpty());
    QVERIFY(KYVProgram->isVisible());
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each data row, even a failed one, and so also after rows that made
    // no window.
    void cleanup() { destroyWindowSet(); }

    void readAs_data();
    void readAs();
    void answeredWithoutDisplay_data();
    void answeredWithoutDisplay();
    void fileOpensAfterStartUp_data();
    void fileOpensAfterStartUp();
    void fileThatCannotBeOpened_data();
    void fileThatCannotBeOpened();
    void relativeFileFromTheStartFolder();
};

void CommandLineTest::readAs_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file"); // relative to the folder the command is run in
    QTest::addColumn<QString>("output");

    using A = CommandLine::Action;
    // A refusal is one line with the reason, followed by the whole usage text.
    const QString refusal = QStringLiteral("kyvwendrake: %1\n") + usageText();
    QTest::newRow("nothing") << QStringList() << A::Start << QString() << QString();
    QTest::newRow("a file") << QStringList{"Config.cpp"} << A::Start << "Config.cpp" << QString();
    QTest::newRow("a file in a folder")
        << QStringList{"./real//Config.cpp"} << A::Start << "real/Config.cpp" << QString();
    // `link` points to real/sub, so `link/..` is `real`. Shortening the path as plain text would
    // give Config.cpp in the start folder instead.
    QTest::newRow(".. after a link leaves the link's target")
        << QStringList{"link/../Config.cpp"} << A::Start << "real/Config.cpp" << QString();
    // Links are resolved in the folder part only; the last name is kept as typed.
    QTest::newRow("a link to a file stays a link")
        << QStringList{"filelink"} << A::Start << "filelink" << QString();
    // A folder that does not exist cannot be resolved, so even the `./` in the middle remains.
    QTest::newRow("in a folder that is not there")
        << QStringList{"none/./x.cpp"} << A::Start << "none/./x.cpp" << QString();
    QTest::newRow("after --, a name with a dash")
        << QStringList{"--", "-x.cpp"} << A::Start << "-x.cpp" << QString();
    QTest::newRow("a lone dash is a name") << QStringList{"-"} << A::Start << "-" << QString();
    QTest::newRow("--help") << QStringList{"--help"} << A::ShowHelp << QString() << usageText();
    QTest::newRow("-h, with a file")
        << QStringList{"Config.cpp", "-h"} << A::ShowHelp << QString() << usageText();
    // A single dash before a long name is read as that option, not as the letters h, e, l and p.
    QTest::newRow("-help") << QStringList{"-help"} << A::ShowHelp << QString() << usageText();
    QTest::newRow("--version") << QStringList{"--version"} << A::ShowVersion << QString()
                               << "KYV Wendrake " KYV_VERSION "\n";
    QTest::newRow("-v") << QStringList{"-v"} << A::ShowVersion << QString()
                        << "KYV Wendrake " KYV_VERSION "\n";
    QTest::newRow("unknown option")
        << QStringList{"--bogus", "Config.cpp"} << A::Refuse << QString()
        << refusal.arg(QStringLiteral("Unknown option 'bogus'."));
    QTest::newRow("Qt's own option") << QStringList{"-platform", "xcb"} << A::Refuse << QString()
                                     << refusal.arg(QStringLiteral("Unknown option 'platform'."));
    QTest::newRow("a value for --help")
        << QStringList{"--help=all"} << A::Refuse << QString()
        << refusal.arg(QStringLiteral("Unexpected value after '--help'."));
    QTest::newRow("two files") << QStringList{"a.cpp", "b.cpp"} << A::Refuse << QString()
                               << refusal.arg(QStringLiteral("one file at most, not 2"));
    // An empty argument is a mistake, unlike no argument at all, which starts the program without
    // a file.
    QTest::newRow("an empty name") << QStringList{""} << A::Refuse << QString()
                                   << refusal.arg(QStringLiteral("the file name is empty"));
}

void CommandLineTest::readAs() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);
    QFETCH(QString, output);
    TestEnvironment env;
    QVERIFY(QDir(env.workDir()).mkdir(QStringLiteral("real")));
    // A link's relative target counts from the link's own folder, and it may be made before
    // real/sub exists.
    QVERIFY(QFile::link(QStringLiteral("real/sub"), env.path(QStringLiteral("link"))));
    QVERIFY(QDir(env.workDir()).mkpath(QStringLiteral("real/sub")));
    // real/Config.cpp is never created, so this link leads nowhere: reading the command line must
    // not depend on the file being there.
    QVERIFY(QFile::link(QStringLiteral("real/Config.cpp"), env.path(QStringLiteral("filelink"))));

    // The first item stands for the program's own name, as in argv, and must not count as a file.
    const CommandLine commandLine =
        parseCommandLine(QStringList{QStringLiteral("kyvwendrake")} + arguments);
    QCOMPARE(commandLine.action, action);
    // The working directory as the system names it, with no link in it.
    const QString here = QDir(env.workDir()).canonicalPath();
    QCOMPARE(commandLine.file, file.isEmpty() ? QString() : here + QLatin1Char('/') + file);
    QCOMPARE(commandLine.output, output);
}

void CommandLineTest::answeredWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QString>("outputFile"); // standard output goes there, if not empty

    const QByteArray usage = usageText().toUtf8();
    const QByteArray version = "KYV Wendrake " KYV_VERSION "\n";
    // Exit code 0 goes with an answer on standard output, 2 with a refusal on standard error, and
    // 1 with an answer that could not be written.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QByteArray() << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QByteArray()
                               << QString();
    QTest::newRow("-v and a file")
        << QStringList{"Config.cpp", "-v"} << 0 << version << QByteArray() << QString();
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << 2 << QByteArray()
        << "kyvwendrake: Unknown option 'bogus'.\n" + usage << QString();
    QTest::newRow("two files") << QStringList{"a.cpp", "b.cpp"} << 2 << QByteArray()
                               << "kyvwendrake: one file at most, not 2\n" + usage << QString();
    // Writing to /dev/full fails for lack of space, so the program has to notice the failed write
    // and report it on standard error.
    QTest::newRow("--version to a full disk")
        << QStringList{"--version"} << 1 << QByteArray()
        << QByteArray("kyvwendrake: cannot write to the standard output\n") << "/dev/full";
}

void CommandLineTest::answeredWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QString, outputFile);
    const Run run = runWithoutDisplay(arguments, outputFile);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

// The file given is opened as Open opens it, and saved back byte for byte; the start
// document New restores is still the one the preferences name.
void CommandLineTest::fileOpensAfterStartUp_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("class B\xC3\xA9ta {\r\n};\r\n")
                           << QStringLiteral("class B\u00E9ta {\n};\n");
    // The mark is not part of the text shown, yet Save must put it back for the bytes to match.
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF// \xE2\x82\xAC\r\nclass C {};\r\n")
        << QStringLiteral("// \u20AC\nclass C {};\n");
    // E9 followed by a space is not valid UTF-8. In Windows-1252, 80 is the euro sign; 81 has no
    // character assigned and is kept as U+0081, so that it can be saved as the same byte.
    QTest::newRow("Windows-1252") << QByteArray("// caf\xE9 \x80\x81\r\nclass D {};\r\n")
                                  << QStringLiteral("// caf\u00E9 \u20AC\u0081\nclass D {};\n");
}

void CommandLineTest::fileOpensAfterStartUp() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    TestEnvironment env;
    env.writeSmallData(kTemplate);
    env.writePreferences("1\r\nTEMPLATE");
    const QString path = env.path(QStringLiteral("Config.cpp"));
    writeBytes(path, bytes);
    ModalAnswerer answerer;

    startProgram(parseCommandLine({QStringLiteral("kyvwendrake"), path}).file);
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
    QCOMPARE(answerer.seenTexts(), QStringList());
    QCOMPARE(paneText(), text);
    QCOMPARE(currentPath(), path);
    QCOMPARE(startDocumentKept(), QStringLiteral("class A {\n};\n"));

    // Save writes to the file given, without asking, in the encoding it was read in.
    writeBytes(path, "changed since");
    // The file was overwritten just before, so finding the original bytes again proves that Save
    // wrote them.
    trigger("Save1");
    QCOMPARE(answerer.seenTexts(), QStringList());
    QCOMPARE(readBytes(path), bytes);

    answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
    trigger("New1");
    QCOMPARE(paneText(), QStringLiteral("class A {\n};\n"));
    QCOMPARE(readBytes(path), bytes);
}

// Each is named in the error box; the program goes on with the start document.
void CommandLineTest::fileThatCannotBeOpened_data() {
    QTest::addColumn<QString>("name"); // in the working directory, or absolute
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << "missing.cpp"
                             << "Cannot open file %1.";
    QTest::newRow("a folder") << "folder"
                              << "Cannot open file %1.";
    // Opening a pipe for reading normally blocks until somebody opens it for writing, so a plain
    // open would hang start-up here.
    QTest::newRow("a pipe nobody writes") << "pipe"
                                          << "Cannot open file %1.";
    QTest::newRow("a device") << "/dev/zero"
                              << "File %1 is a device, not a file.";
}

void CommandLineTest::fileThatCannotBeOpened() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestEnvironment env;
    env.writeSmallData(kTemplate);
    env.writePreferences("1\r\nTEMPLATE");
    QVERIFY(QDir(env.workDir()).mkdir(QStringLiteral("folder")));
    QCOMPARE(mkfifo(QFile::encodeName(env.path(QStringLiteral("pipe"))).constData(), 0600), 0);
    // The folder is made canonical because the parser resolves it too, and the message must show
    // the same path. An absolute name such as /dev/zero passes unchanged.
    const QString path = QDir(QDir(env.workDir()).canonicalPath()).absoluteFilePath(name);
    ModalAnswerer answerer;

    startProgram(parseCommandLine({QStringLiteral("kyvwendrake"), path}).file);
    QCOMPARE(answerer.seenTexts(), QStringList{message.arg(path)});
    // Index 0 exists because the comparison above has already required exactly one box.
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
    verifyStartDocumentShown();
}

// A relative FILE is taken from the folder the program was started in, even when the
// working directory changes before the windows are made (as the launcher's does).
void CommandLineTest::relativeFileFromTheStartFolder() {
    TestEnvironment env;
    env.writeSmallData(kTemplate);
    env.writePreferences("1\r\nTEMPLATE");
    QTemporaryDir user;
    QVERIFY(QDir(user.path()).mkdir(QStringLiteral("addon")));
    const QString path = QDir(user.path()).canonicalPath() + QStringLiteral("/addon/Config.cpp");
    writeBytes(path, "class Mine {};\r\n");
    // The same name in the data folder must not be the one opened.
    QVERIFY(QDir(env.workDir()).mkdir(QStringLiteral("addon")));
    env.writeFile(QStringLiteral("addon/Config.cpp"), "class Wrong {};\r\n");

    // The order matters: parse in the user's folder, then move to the data folder, then start. A
    // path made absolute only at start-up would find the "class Wrong" file.
    QVERIFY(QDir::setCurrent(user.path()));
    const CommandLine commandLine =
        parseCommandLine({QStringLiteral("kyvwendrake"), QStringLiteral("addon/Config.cpp")});
    QVERIFY(QDir::setCurrent(env.workDir()));
    ModalAnswerer answerer;
    startProgram(commandLine.file);
    QCOMPARE(answerer.seenTexts(), QStringList());
    QCOMPARE(paneText(), QStringLiteral("class Mine {};\n"));
    QCOMPARE(currentPath(), path);
}

// Creates the application object the window tests need. The moc file is included after it because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
