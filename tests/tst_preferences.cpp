// The preferences file: whole-number syntax of line 1, line reading, open failures and
// the writer.

#include "filesizelimit.h"
#include "platform/errors/errors.h"
#include "shell/preferences.h"
#include "testenvironment.h"

#include <QTest>
#include <sys/resource.h>

// Qt Test calls a slot ending in _data first to fill a table, then runs the slot with the same
// base name once per row, fetching the columns by name. The class has no fields: a test that
// touches the disk builds its own TestEnvironment, so no row relies on files left by an earlier
// one.
class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    void wholeNumber_data();
    void wholeNumber();
    void conversionMessage();
    void windowSizes_data();
    void windowSizes();
    void lineEnds_data();
    void lineEnds();
    void openFailures_data();
    void openFailures();
    void tooManyOpenFiles();
    void writerFormat_data();
    void writerFormat();
    void writeAfterReadInSameRun();
    void failedWriteKeepsOldFile();
    void writeIntoMissingFolderFails();
};

// In the rows marked false the value column is a filler, as wholeNumber() compares it just for
// valid rows. Several accepted forms have a rejected neighbour that marks the limit, such as
// leading spaces against a leading tab.
void PreferencesTest::wholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("digit") << "1" << true << 1;
    QTest::newRow("plus") << "+1" << true << 1;
    QTest::newRow("leading zero") << "01" << true << 1;
    QTest::newRow("dollar hex") << "$1" << true << 1;
    QTest::newRow("0x hex") << "0x1" << true << 1;
    QTest::newRow("0X hex") << "0X1" << true << 1;
    QTest::newRow("x hex") << "x1" << true << 1;
    QTest::newRow("X hex") << "X1" << true << 1;
    QTest::newRow("leading spaces") << "   1" << true << 1;
    QTest::newRow("minus one") << "-1" << true << -1;
    QTest::newRow("three") << "3" << true << 3;
    QTest::newRow("hex letters both cases") << "$aB" << true << 0xAB;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // The literal is 64 bits wide before the minus applies, so -2147483648 is formed without
    // overflow and then fits int exactly.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    // Eight hex digits fill all 32 bits and the top bit acts as the sign: $FFFFFFFF gives -1
    // instead of being refused as 4294967295.
    QTest::newRow("eight hex digits, high bit") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex 0x80000000") << "0x80000000" << true << int(-2147483648LL);
    // Nine digits are written, but eight of them are leading zeros, which leaves one significant
    // digit. "$100000000" below has nine significant digits and is refused.
    QTest::newRow("leading hex zeros are not significant") << "$000000001" << true << 1;

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "   " << false << 0;
    QTest::newRow("trailing space") << "1 " << false << 0;
    QTest::newRow("tab before") << "\t1" << false << 0;
    QTest::newRow("text") << "abc" << false << 0;
    QTest::newRow("digits then text") << "1a" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("sign then space") << "- 1" << false << 0;
    // A sign goes with decimal digits; a negative hex number is expressed through its high bit
    // instead.
    QTest::newRow("signed hex") << "-$1" << false << 0;
    QTest::newRow("hex prefix alone") << "$" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("bad hex digit") << "0x1G" << false << 0;
    // This row and the next lie one step past either end of int, where the text must be refused
    // and not wrapped round.
    QTest::newRow("above range") << "2147483648" << false << 0;
    QTest::newRow("below range") << "-2147483649" << false << 0;
    QTest::newRow("nine hex digits") << "$100000000" << false << 0;
    QTest::newRow("twenty digits") << "99999999999999999999" << false << 0;
    QTest::newRow("a path") << "/home/user/Config.cpp" << false << 0;
}

void PreferencesTest::wholeNumber() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto parsed = parseWholeNumber(text);
    // QCOMPARE leaves the function on a mismatch, so the optional is dereferenced below only when
    // it holds a value.
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void PreferencesTest::conversionMessage() {
    try {
        toWholeNumber(QStringLiteral("1 "));
        // Reached when toWholeNumber() returns normally; without it a missing exception would let
        // the test pass.
        QFAIL("no failure");
    } catch (const ConvertFailure& failure) {
        QCOMPARE(failure.message(), QStringLiteral("'1 ' is not a valid integer value"));
    }
}

// Codes 0 to 2 have a size. The codes just outside that range, -1 and 3, have none, which the
// table writes as QSize().
void PreferencesTest::windowSizes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QSize>("size");
    QTest::newRow("0") << 0 << QSize(640, 455);
    QTest::newRow("1") << 1 << QSize(800, 575);
    QTest::newRow("2") << 2 << QSize(1024, 743);
    QTest::newRow("3 keeps design") << 3 << QSize();
    QTest::newRow("-1 keeps design") << -1 << QSize();
}

void PreferencesTest::windowSizes() {
    QFETCH(int, code);
    QFETCH(QSize, size);
    // A missing size becomes QSize(), which is -1 by -1 and so differs from the three real sizes.
    QCOMPARE(windowSizeForCode(code).value_or(QSize()), size);
}

// LF ends a line and CR is dropped wherever it stands, so "1\r2\r\nA\rB" reads as "12" and then
// "AB".
void PreferencesTest::lineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("line1");
    QTest::addColumn<QByteArray>("line2");

    QTest::newRow("CR LF, no end after line 2")
        << QByteArray("1\r\nTEMPLATE") << QByteArray("1") << QByteArray("TEMPLATE");
    QTest::newRow("LF") << QByteArray("1\nTEMPLATE\n") << QByteArray("1") << QByteArray("TEMPLATE");
    QTest::newRow("lone CR left out")
        << QByteArray("1\r2\r\nA\rB") << QByteArray("12") << QByteArray("AB");
    // Reading past the last line gives an empty array, not a failure. A null QByteArray compares
    // equal to an empty one, so QByteArray() covers both.
    QTest::newRow("line 2 missing after line end")
        << QByteArray("1\r\n") << QByteArray("1") << QByteArray();
    QTest::newRow("line 2 missing") << QByteArray("1") << QByteArray("1") << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("trailing space kept")
        << QByteArray("1\r\nTEMPLATE ") << QByteArray("1") << QByteArray("TEMPLATE ");
}

void PreferencesTest::lineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, line1);
    QFETCH(QByteArray, line2);
    TestEnvironment env;
    env.writePreferences(bytes);
    PreferencesFile file(env.preferencesPath());
    // The order of the two calls matters, as each one moves the file on to its next line.
    QCOMPARE(file.readLine(), line1);
    QCOMPARE(file.readLine(), line2);
}

// A missing file in an existing folder gives another message than a path whose parent is absent or
// is itself a file.
void PreferencesTest::openFailures_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "absent.cfg"
                                  << "File not found";
    QTest::newRow("missing folder") << "nofolder/absent.cfg"
                                    << "Invalid filename";
    QTest::newRow("parent is a file") << "plain/absent.cfg"
                                      << "Invalid filename";
    QTest::newRow("a folder") << "folder"
                              << "I/O error 21";
}

void PreferencesTest::openFailures() {
    QFETCH(QString, relativePath);
    QFETCH(QString, message);
    TestEnvironment env;
    // "plain" and "folder" are made for each row, though one row apiece needs them; "absent.cfg"
    // and "nofolder" must stay uncreated.
    env.writeFile(QStringLiteral("plain"), "x");
    QVERIFY(QDir(env.workDir()).mkdir(QStringLiteral("folder")));
    try {
        PreferencesFile file(env.path(relativePath));
        QFAIL("opened");
    } catch (const InOutFailure& failure) {
        QCOMPARE(failure.message(), message);
    }
}

void PreferencesTest::tooManyOpenFiles() {
    TestEnvironment env;
    // Written before the limit drops, so the file exists and the lack of a free descriptor is what
    // makes the open fail.
    env.writePreferences("1\r\nTEMPLATE");
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit tight = old;
    // The limit is one more than the highest descriptor a new open may get. With 3, just 0, 1 and
    // 2 are allowed, and the standard streams normally hold those.
    tight.rlim_cur = 3;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Kept for a comparison after the limit is restored. A failing QCOMPARE in the handler would
    // return with the limit still at 3 and upset the later tests.
    QString message;
    try {
        PreferencesFile file(env.preferencesPath());
    } catch (const InOutFailure& failure) {
        message = failure.message();
    }
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &old), 0);
    QCOMPARE(message, QStringLiteral("Too many open files"));
}

void PreferencesTest::writerFormat_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("800x600 and a path")
        << 1 << "/home/a/Config.cpp" << QByteArray("1\r\n/home/a/Config.cpp");
    QTest::newRow("640x480 and the keyword") << 0 << "TEMPLATE" << QByteArray("0\r\nTEMPLATE");
    QTest::newRow("1024x768") << 2 << "x" << QByteArray("2\r\nx");
    QTest::newRow("no size chosen") << -1 << "TEMPLATE" << QByteArray("-1\r\nTEMPLATE");
    QTest::newRow("lower-case keyword kept") << 1 << "template" << QByteArray("1\r\ntemplate");
    // The entry is decoded from UTF-8 here and must reach the file as the same bytes, two for each
    // accented letter.
    QTest::newRow("non-ASCII path") << 1 << QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9.cpp")
                                    << QByteArray("1\r\n/tmp/\xc3\xa9t\xc3\xa9.cpp");
}

void PreferencesTest::writerFormat() {
    QFETCH(int, choice);
    QFETCH(QString, entry);
    QFETCH(QByteArray, bytes);
    TestEnvironment env;
    writePreferencesFile(env.preferencesPath(),
                         choice < 0 ? std::nullopt : std::optional<int>(choice), entry);
    // Opened without QIODevice::Text, which would strip the CR that this test has to see.
    QFile file(env.preferencesPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);

    // Reading it back gives the same choice and entry.
    PreferencesFile read(env.preferencesPath());
    // A choice of -1 went in as nullopt and was written as "-1", so it parses back to the same
    // number.
    QCOMPARE(toWholeNumber(QString::fromLatin1(read.readLine())), choice);
    QCOMPARE(entryFromBytes(read.readLine()), entry);
}

void PreferencesTest::writeAfterReadInSameRun() {
    TestEnvironment env;
    env.writePreferences("1\r\nTEMPLATE");
    PreferencesFile read(env.preferencesPath());
    QCOMPARE(read.readLine(), QByteArray("1"));
    writePreferencesFile(env.preferencesPath(), 2, QStringLiteral("/x.cpp"));
    // A fresh QFile looks the path up again, so it shows the new content whatever the first reader
    // still holds.
    QFile file(env.preferencesPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("2\r\n/x.cpp"));
}

void PreferencesTest::failedWriteKeepsOldFile() {
    TestEnvironment env;
    const QByteArray old("1\r\nTEMPLATE");
    env.writePreferences(old);
    // With the three bytes "0\r\n" in front, the text comes to 100003 bytes, far above the 4096
    // allowed below.
    const QString longEntry(100000, QLatin1Char('a'));

    // The disk fills up part-way: the old file stays as it was.
    QCOMPARE(failureUnderFileSizeLimit(
                 4096, [&] { writePreferencesFile(env.preferencesPath(), 0, longEntry); }),
             QStringLiteral("Cannot create file ") + env.preferencesPath());

    QFile file(env.preferencesPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // QDir::Hidden makes a leftover partial file show up even if its name starts with a dot.
    QCOMPARE(QDir(env.configDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kyvwendrake.cfg")});
}

void PreferencesTest::writeIntoMissingFolderFails() {
    TestEnvironment env;
    // The folder "missing" is not created, and the writer is expected to fail and not make it.
    const QString path = env.path(QStringLiteral("missing/kyvwendrake.cfg"));
    try {
        writePreferencesFile(path, 1, QStringLiteral("TEMPLATE"));
        QFAIL("written");
    } catch (const FileCreateFailure& failure) {
        QCOMPARE(failure.message(), QStringLiteral("Cannot create file ") + path);
    }
}

// Runs with a QCoreApplication, as no test here opens a window.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
