// kyvwendrake --check [--lists FOLDER] FILE...: the real program run where there is no
// display, on files in a temporary folder. What it prints on each stream, and its exit
// status: files valid, with errors, with warnings only, that cannot be read; the lists of
// the working directory, of a folder named, of the bundled data, and of a folder that
// holds none; a wrong command line; an output that cannot be written.

#include "program/commandline.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Starts the built program as a child process in a temporary folder and compares its exit status,
// standard output and standard error exactly with what is expected. initTestCase() writes the
// folder once; each row of checked_data() then starts a process of its own there, with the
// documents named relative to that folder. The rows fix the meaning of the status: 0 when no error
// was found, 1 for errors in a document, 2 when a named file, the lists folder or the command line
// could not be used.
struct Run {
    // Stays -1 when the program did not start, ran over time or crashed, a value no row expects.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The program run in `folder` with `arguments`, with no X or Wayland display and no
// platform chosen, so that a window could not open.
Run runProgram(const QString& folder, const QStringList& arguments,
               const QString& outputFile = QString()) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    if (!outputFile.isEmpty())
        program.setStandardOutputFile(outputFile);
    program.start(QStringLiteral(KYV_PROGRAM), arguments);
    // A failed start or more than a minute of running ends here; QProcess kills a program still
    // running when it is destroyed.
    if (!program.waitForFinished(60000))
        return {};
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            program.readAllStandardOutput(), program.readAllStandardError()};
}

void write(const QDir& folder, const QString& name, const QByteArray& bytes) {
    QVERIFY(folder.mkpath(QFileInfo(folder.filePath(name)).path()));
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

const char* const kListFiles[] = {"ammos.kyv", "weps.kyv",  "highs.kyv", "lands.kyv",
                                  "airs.kyv",  "ships.kyv", "miscs.kyv"};

// The folder the program is run in: reference lists of its own, plain text, that know
// ShellBase but not BulletBase; documents in addon/, with what they include beside them;
// lists in tables/ whose Ammo list only a built document can tell (a table), with no other.
void writeFixture(const QDir& folder) {
    write(folder, QStringLiteral("ammos.kyv"),
          "AMMUNITION\r\n\r\nShellBase\r\nHeavyShell : ShellBase - a note\r\n");
    // Runs after ammos.kyv is written and passes over it. The other six exist but list no class,
    // so no missing list is reported for this folder.
    for (const char* name : kListFiles)
        if (!folder.exists(QString::fromLatin1(name)))
            write(folder, QString::fromLatin1(name), "Nothing here\r\n");

    // The include is written with a backslash and must still find addon/parts/common.hpp, the one
    // place that defines PartBase; the row for this file expects no output at all.
    write(folder, QStringLiteral("addon/valid.cpp"),
          "#include \"parts\\common.hpp\"\r\n"
          "class CfgAmmo {\r\n"
          "    class ShellBase;\r\n"
          "    class MyShell : ShellBase {\r\n"
          "        hit = 5; speed = 0.3333 / 2;\r\n"
          "        name = \"a \"\"quoted\"\" word\";\r\n"
          "        sounds[] = {\"a\", {1, 2},\r\n"
          "            /* a comment */ 3};\r\n"
          "    };\r\n"
          "    class FromPart : PartBase {};\r\n"
          "};\r\n");
    write(folder, QStringLiteral("addon/parts/common.hpp"), "class PartBase {};\n");
    write(folder, QStringLiteral("addon/errors.cpp"),
          "class CfgAmmo {\n"
          "    class ShellBase;\n"
          "    class MyShell : ShellBase {\n"
          "        hit = 5\n"
          "    };\n"
          "};\n"
          "/* \xC3\xA9 */ class Wrong : Nowhere {};\n");
    write(folder, QStringLiteral("addon/warnings.cpp"),
          "class Unlisted;\n#include \"missing.hpp\"\n");
    // BulletBase is in the bundled lists but not in this folder's, so the same file gives an error
    // with the first and a warning with the second.
    write(folder, QStringLiteral("addon/bullet.cpp"), "class MyBullet : BulletBase {};\n");
    // A pipe that nothing writes to: reading it would wait for ever.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("addon/pipe.cpp"))).constData(),
                 0600),
        0);
    write(folder, QStringLiteral("addon/table.cpp"), "class X : ListedAfterTable {};\n");
    // ListedAfterTable follows the table, so finding it shows that reading went on past the
    // table's end.
    write(folder, QStringLiteral("tables/ammos.kyv"),
          "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
          "\\trowd\\cellx3000\\cellx6000\\intbl TableBase\\cell a note\\cell\\row"
          "\\pard Classes\\par ListedAfterTable : TableBase\\par}");
}

const QByteArray kErrors =
    "addon/errors.cpp:4:15: error: A value ends with ;\n"
    "addon/errors.cpp:7:23: warning: Nowhere is no macro defined here, nor a class of this "
    "document or of the reference lists.\n";
const QByteArray kWarnings =
    "addon/warnings.cpp:1:7: warning: Unlisted is declared as a class of the game, but no "
    "reference list has it.\n"
    "addon/warnings.cpp:2:10: warning: Cannot read missing.hpp: no such file.\n";

} // namespace

class CheckCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checked_data();
    void checked();
    void outputThatCannotBeWritten();

private:
    QTemporaryDir m_folder;
};

void CheckCommandTest::initTestCase() {
    QVERIFY(m_folder.isValid());
    // A failure inside write() returns from write() only, but it counts against initTestCase(),
    // and Qt Test then runs none of the test functions.
    writeFixture(QDir(m_folder.path()));
}

void CheckCommandTest::checked_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QString data = QStringLiteral(KYV_DATA_DIR);
    QTest::newRow("valid, its include read from its own folder")
        << QStringList{"--check", "addon/valid.cpp"} << 0 << QByteArray() << QByteArray();
    QTest::newRow("errors, columns in characters")
        << QStringList{"--check", "addon/errors.cpp"} << 1 << kErrors << QByteArray();
    QTest::newRow("warnings only")
        << QStringList{"--check", "addon/warnings.cpp"} << 0 << kWarnings << QByteArray();
    // Files that cannot be read do not stop the run: the two good ones are still checked, and
    // status 2 outranks the 1 that errors.cpp alone gives.
    QTest::newRow("files in the order given, those that cannot be read told")
        << QStringList{"--check", "addon/warnings.cpp", "missing.cpp", "addon",
                       "",        "addon/errors.cpp"}
        << 2 << kWarnings + kErrors
        << QByteArray("kyvwendrake: missing.cpp: no such file\n"
                      "kyvwendrake: addon: a folder, not a file\n"
                      "kyvwendrake: a file name is empty\n");
    // The pipe has to be turned down before it is read, or the run would hang until the time
    // limit; the valid file after it does not bring the status back to 0.
    QTest::newRow("a pipe, not a file")
        << QStringList{"--check", "addon/pipe.cpp", "addon/valid.cpp"} << 2 << QByteArray()
        << QByteArray("kyvwendrake: addon/pipe.cpp: not a file\n");
    // With no --lists the lists come from the working directory. A base that none of them has is
    // only a warning, so the status stays 0.
    QTest::newRow("the working directory's lists")
        << QStringList{"--check", "addon/bullet.cpp"} << 0
        << QByteArray("addon/bullet.cpp:1:18: warning: BulletBase is no macro defined here, nor "
                      "a class of this document or of the reference lists.\n")
        << QByteArray();
    // Here a list has the name, so it is a class of the game that the document fails to declare:
    // an error, and status 1.
    QTest::newRow("the bundled lists")
        << QStringList{"--check", "--lists", data, "addon/bullet.cpp"} << 1
        << QByteArray("addon/bullet.cpp:1:18: error: BulletBase is not declared here: add "
                      "class BulletBase; above.\n")
        << QByteArray();
    // Missing lists are told on standard error but do not raise the status to 2: the 1 comes from
    // the document's own error.
    QTest::newRow("a list that only a built document tells, and six missing")
        << QStringList{"--check", "--lists=tables", "addon/table.cpp"} << 1
        << QByteArray("addon/table.cpp:1:11: error: ListedAfterTable is not declared here: "
                      "add class ListedAfterTable; above.\n")
        << QByteArray("kyvwendrake: tables holds no Weapons list (weps.kyv)\n"
                      "kyvwendrake: tables holds no High list (highs.kyv)\n"
                      "kyvwendrake: tables holds no Land list (lands.kyv)\n"
                      "kyvwendrake: tables holds no Air list (airs.kyv)\n"
                      "kyvwendrake: tables holds no Sea list (ships.kyv)\n"
                      "kyvwendrake: tables holds no Misc list (miscs.kyv)\n");
    QTest::newRow("a lists folder that is not there")
        << QStringList{"--check", "--lists", "nowhere", "addon/errors.cpp"} << 2 << QByteArray()
        << QByteArray("kyvwendrake: the lists folder nowhere does not exist\n");
    QTest::newRow("a lists folder with no list")
        << QStringList{"--check", "--lists", "addon", "addon/errors.cpp"} << 2 << QByteArray()
        << QByteArray("kyvwendrake: addon holds none of the reference lists (ammos.kyv, "
                      "weps.kyv, highs.kyv, lands.kyv, airs.kyv, ships.kyv, miscs.kyv)\n");

    // Taken from the program's own function, so a new wording of the usage needs no change here.
    const QByteArray usage = usageText().toUtf8();
    QTest::newRow("an unknown option")
        << QStringList{"--check", "--bogus", "addon/valid.cpp"} << 2 << QByteArray()
        << "kyvwendrake: Unknown option 'bogus'.\n" + usage;
    QTest::newRow("no file") << QStringList{"--check", "--lists", data} << 2 << QByteArray()
                             << "kyvwendrake: --check needs a file to check\n" + usage;
    QTest::newRow("--lists twice")
        << QStringList{"--check", "--lists", data, "--lists", data, "addon/valid.cpp"} << 2
        << QByteArray() << "kyvwendrake: --lists is given more than once\n" + usage;
    QTest::newRow("--lists without --check")
        << QStringList{"--lists", data, "addon/valid.cpp"} << 2 << QByteArray()
        << "kyvwendrake: --lists goes with --check\n" + usage;
}

void CheckCommandTest::checked() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Run run = runProgram(m_folder.path(), arguments);
    // QCOMPARE leaves at the first mismatch, so the program's own complaint is what a failure
    // shows first.
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

// Faults that cannot be written are not a clean check.
void CheckCommandTest::outputThatCannotBeWritten() {
    // /dev/full is a Linux device that refuses every write for want of space. The document must
    // have faults, since a valid one prints nothing; the 2 expected below takes the place of their
    // usual 1.
    const Run run = runProgram(m_folder.path(), {"--check", "addon/errors.cpp"}, "/dev/full");
    QCOMPARE(run.err, QByteArray("kyvwendrake: cannot write to the standard output\n"));
    QCOMPARE(run.exitCode, 2);
}

// A QCoreApplication is enough for QProcess, so the test itself needs no display either.
QTEST_GUILESS_MAIN(CheckCommandTest)
#include "tst_checkcommand.moc"
