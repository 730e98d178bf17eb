// Recovery copies of unsaved text: kept when the close box, Exit, New or Open throws typed
// text away, and as a rolling copy while the author types; never a word or a delay.

#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/files/recoverystore.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>

namespace {

// Has the CR LF ends of a file on disk. Comparisons with the pane's text must take the CRs out
// first.
const QByteArray kTemplate("class A {\r\n};\r\n");
// Compared word for word with the boxes seen, so a change of wording in the program must be made
// here too.
const QString kNewQuestion =
    QStringLiteral("Are you sure? If your present document is not saved please do so.");
const QString kExitQuestion = QStringLiteral("Are you sure you want to exit?");

// An exposed window is enough: the keys are sent straight to the editor widget, so the window need
// not be the active one.
void start() {
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
}

PlainTextPane* editingPane() {
    return control<PlainTextPane>("editingtext");
}

// Returns once any box the action opens has been closed, so answers must be queued before the
// call. The name must exist, as the action is not checked for null.
void trigger(const char* action) {
    KYVProgram->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

// Types each character as a key press, where the caret stands.
void type(const QString& text) {
    // The key code is that of the upper-case letter, while the text sent is the character itself.
    // For é the code is that of É, U+00C9, which is Qt's key value for it.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, editingPane()->editor(), Qt::Key(ch.toUpper().unicode()),
                            QString(ch), Qt::NoModifier);
}

// The recovery files by name, and their bytes; with `hidden`, files being written too.
QMap<QString, QByteArray> recoveryFiles(const TestEnvironment& env, bool hidden = true) {
    // Sorted by name, so that firstKey() and first() speak of the same file, the only one where
    // the size was checked to be 1.
    QMap<QString, QByteArray> files;
    const QDir dir(env.recoveryDir());
    for (const QString& name : dir.entryList(hidden ? QDir::Files | QDir::Hidden : QDir::Files)) {
        QFile file(dir.filePath(name));
        // A file that cannot be read gives a marker, so that it is not mistaken for an empty copy.
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

bool isCopyName(const QString& name, const QString& document) {
    // Date and time in digits, then an optional number that tells apart copies of the same second,
    // then a space. Without the number the match is 20 characters long and the document's name
    // starts at index 20.
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d(-\\d+)? "));
    const QRegularExpressionMatch match = stamp.match(name);
    // The pattern is anchored at the start, so all that follows the match must be exactly the
    // document's name.
    return match.hasMatch() && name.mid(match.capturedLength()) == document;
}

} // namespace

// Some tests drive the whole program, others a RecoveryStore or a ByteFingerprint alone, where
// limits, timing and input can be set exactly.
class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each row of the data-driven test and also after tests that made no window set, so
    // destroyWindowSet() must accept that there is none.
    void cleanup() { destroyWindowSet(); }

    void discardKeepsUnsavedText_data();
    void discardKeepsUnsavedText();
    void newestCopiesAreKept();
    void folderThatCannotBeMadeChangesNothing();
    void rollingCopyFollowsTyping();
    void rollingCopyOutlivesAKill();
    void rollingCopyOfATextChangedWhileReadIsLeft();
    void fingerprintIgnoresPieceBoundaries();
};

void RecoveryTest::discardKeepsUnsavedText_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("original"); // Config.cpp, opened first; empty: none opened
    QTest::addColumn<QString>("typed");       // at the start of the text
    QTest::addColumn<int>("erased");          // backspaces after typing
    QTest::addColumn<QByteArray>("copy");     // empty: no copy is kept
    QTest::addColumn<QString>("name");        // the document's name in the copy's name

    const QString config = QStringLiteral("Config.cpp");
    // Six rows for each of the four commands, 24 in all. Each way of discarding text must keep the
    // same bytes under the same name.
    for (const char* command : {"close box", "Exit", "New", "Open"}) {
        // é is the two bytes C3 A9 in UTF-8. The literal is split after \xA9 because c, a and f
        // are hex digits and would be read as part of the escape.
        QTest::addRow("%s, UTF-8", command)
            << command << QByteArray("caf\xC3\xA9 {};\r\n") << QStringLiteral("x\u00E9") << 0
            << QByteArray("x\xC3\xA9"
                          "caf\xC3\xA9 {};\r\n")
            << config;
        // E9 followed by a space is not valid UTF-8, so the file is read as Windows-1252. The é
        // typed must then be the single byte E9 in the copy as well.
        QTest::addRow("%s, Windows-1252", command)
            << command << QByteArray("caf\xE9 {};\r\n") << QStringLiteral("x\u00E9") << 0
            << QByteArray("x\xE9"
                          "caf\xE9 {};\r\n")
            << config;
        // The copy has CR LF ends although the file opened had LF.
        QTest::addRow("%s, LF line ends", command)
            << command << QByteArray("a\nb\n") << QStringLiteral("y") << 0
            << QByteArray("ya\r\nb\r\n") << config;
        // With nothing opened the document is the template, so the copy is "z" followed by the
        // template's bytes.
        QTest::addRow("%s, never saved", command)
            << command << QByteArray() << QStringLiteral("z") << 0 << QByteArray("z") + kTemplate
            << QStringLiteral("Untitled.cpp");
        QTest::addRow("%s, unchanged", command)
            << command << QByteArray("caf\xE9 {};\r\n") << QString() << 0 << QByteArray() << config;
        // Two characters typed and two erased leave the text as it was opened. The text decides,
        // not the fact that keys were pressed.
        QTest::addRow("%s, typed and erased", command)
            << command << QByteArray("caf\xE9 {};\r\n") << QStringLiteral("xy") << 2 << QByteArray()
            << config;
    }
}

void RecoveryTest::discardKeepsUnsavedText() {
    QFETCH(QString, command);
    QFETCH(QByteArray, original);
    QFETCH(QString, typed);
    QFETCH(int, erased);
    QFETCH(QByteArray, copy);
    QFETCH(QString, name);
    TestEnvironment env;
    // The template is written before start(), as the "never saved" rows begin with it as their
    // document.
    env.writeSmallData(kTemplate);
    env.writePreferences("1\r\nTEMPLATE");
    const QString other = env.path(QStringLiteral("other.cpp"));
    writeBytes(other, "other\r\n");
    ModalAnswerer answerer;
    start();
    if (!original.isEmpty()) {
        writeBytes(env.path(QStringLiteral("Config.cpp")), original);
        answerer.queue(ModalAnswerer::chooseFile(env.path(QStringLiteral("Config.cpp"))));
        trigger("Open1");
    }
    type(typed);
    for (int i = 0; i < erased; ++i)
        QTest::keyClick(editingPane()->editor(), Qt::Key_Backspace);

    QStringList questions;
    if (command == QLatin1String("close box")) {
        // The close box asks nothing, so no answer is queued and `questions` stays empty.
        QVERIFY(KYVProgram->close());
    } else if (command == QLatin1String("Exit")) {
        answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
        trigger("Exit2");
        questions << kExitQuestion;
    } else if (command == QLatin1String("New")) {
        answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
        trigger("New1");
        questions << kNewQuestion;
        QCOMPARE(editingPane()->text(), QString::fromLatin1(kTemplate).remove(QLatin1Char('\r')));
    } else {
        answerer.queue(ModalAnswerer::chooseFile(other));
        trigger("Open1");
        QCOMPARE(editingPane()->text(), QStringLiteral("other\n"));
    }
    // Checks both ways: a box that was not expected, or an expected one that did not appear, makes
    // the lists differ.
    QCOMPARE(answerer.seenTexts(), questions);
    QCOMPARE(answerer.pendingAnswers(), 0);
    // Without this wait the rows that expect no copy could pass merely because it was not written
    // yet. The store is still found after the window closed, as the window set lives until
    // cleanup().
    control<RecoveryStore>("recovery")->waitForWrites();

    const QMap<QString, QByteArray> files = recoveryFiles(env);
    // recoveryFiles() counts hidden files here, so a temporary file left behind fails these rows
    // too.
    if (copy.isEmpty()) {
        QCOMPARE(files.keys(), QStringList());
        return;
    }
    QCOMPARE(files.size(), 1);
    QVERIFY2(isCopyName(files.firstKey(), name), qPrintable(files.firstKey()));
    QCOMPARE(files.first(), copy);
}

void RecoveryTest::newestCopiesAreKept() {
    // Copies made within one second each get a name of their own; beyond 20 files, or
    // beyond the size allowed, the oldest go, but never the newest.
    QTemporaryDir dir;
    RecoveryStore store(nullptr, dir.path());
    // With the limit of 20 files, the 25 copies lose "text 0" to "text 4". Two copies given the
    // same name would overwrite each other and leave fewer than 20.
    for (int i = 0; i < 25; ++i)
        store.keepDiscarded({"text " + QByteArray::number(i), QStringLiteral("Config.cpp")});
    store.waitForWrites();
    QStringList kept;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY2(isCopyName(name, QStringLiteral("Config.cpp")), qPrintable(name));
        QFile file(QDir(dir.path()).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept << QString::fromLatin1(file.readAll());
    }
    // Both lists are sorted as text, where "text 10" comes before "text 9", so only which copies
    // are left is compared.
    kept.sort();
    QStringList newest;
    for (int i = 5; i < 25; ++i)
        newest << QStringLiteral("text %1").arg(i);
    newest.sort();
    QCOMPARE(kept, newest);

    QTemporaryDir small;
    RecoveryStore limited(nullptr, small.path());
    // At most 20 files and 1000 bytes. Five copies of 300 bytes make 1500 and four still make
    // 1200, so the two oldest go and c, d and e stay with 900.
    limited.setLimits(20, 1000);
    for (const char c : {'a', 'b', 'c', 'd', 'e'})
        limited.keepDiscarded({QByteArray(300, c), QString()});
    limited.waitForWrites();
    QStringList contents;
    for (const QFileInfo& file : QDir(small.path()).entryInfoList(QDir::Files)) {
        QFile copy(file.absoluteFilePath());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Each copy is one letter repeated, so its first byte tells which one it is.
        contents << QString::fromLatin1(copy.read(1));
    }
    contents.sort();
    QCOMPARE(contents, (QStringList{"c", "d", "e"}));
    // A temporary file a killed program left an hour ago goes too; one being written stays.
    const QString stale = QDir(small.path()).filePath(QStringLiteral(".Config.cpp.0badf00d.tmp"));
    const QString fresh = QDir(small.path()).filePath(QStringLiteral(".Config.cpp.00c0ffee.tmp"));
    // The stale file is dated 7200 seconds, two hours, back; the fresh one keeps the present time.
    // Both have the dotted name and .tmp ending of a copy being written, so age alone tells them
    // apart.
    for (const QString& path : {stale, fresh}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (path == stale)
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                     QFileDevice::FileModificationTime));
    }
    // Keeping a copy is what sets off the clearing, so this comes after both temporary files are
    // in place. At 2000 bytes the copy is over the limit by itself: the older ones go, but as the
    // newest it stays.
    limited.keepDiscarded({QByteArray(2000, 'f'), QString()});
    limited.waitForWrites();
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(fresh));
    // Hidden files are not listed here, so the fresh temporary file is not counted and one copy
    // remains. It was kept with no document name and is called Untitled.cpp.
    const QFileInfoList left = QDir(small.path()).entryInfoList(QDir::Files);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].size(), 2000);
    QVERIFY(isCopyName(left[0].fileName(), QStringLiteral("Untitled.cpp")));
}

void RecoveryTest::folderThatCannotBeMadeChangesNothing() {
    TestEnvironment env;
    env.writeSmallData(kTemplate);
    env.writePreferences("1\r\nTEMPLATE");
    writeBytes(env.stateDir() + QStringLiteral("/kyvwendrake"), "a file, not a folder");
    ModalAnswerer answerer;
    start();
    // Short enough for the timer to fire, and the write to fail, well within the 100 ms waited
    // below.
    control<RecoveryStore>("recovery")->setRollingInterval(std::chrono::milliseconds(10));
    type(QStringLiteral("typed"));
    QTest::qWait(100); // the rolling copy fails
    answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
    trigger("New1");
    QCOMPARE(editingPane()->text(), QStringLiteral("class A {\n};\n"));
    type(QStringLiteral("again"));
    // Text is thrown away a second time after the earlier failures: closing must still succeed and
    // show no box.
    QVERIFY(KYVProgram->close());
    control<RecoveryStore>("recovery")->waitForWrites();
    QCOMPARE(answerer.seenTexts(), QStringList{kNewQuestion});
    // The file in the way was not replaced by a folder.
    QVERIFY(QFileInfo(env.stateDir() + QStringLiteral("/kyvwendrake")).isFile());
}

void RecoveryTest::rollingCopyFollowsTyping() {
    TestEnvironment env;
    env.writeSmallData(kTemplate);
    env.writePreferences("1\r\nTEMPLATE");
    const QString config = env.path(QStringLiteral("Config.cpp"));
    writeBytes(config, "base\r\n");
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::chooseFile(config));
    trigger("Open1");
    control<RecoveryStore>("recovery")->setRollingInterval(std::chrono::milliseconds(50));
    using Files = QMap<QString, QByteArray>;
    // Gives the bytes when there is exactly one file and its name fits, and otherwise a text
    // naming the files found, which then shows in the failed comparison. A temporary file counts
    // as a second one, so the polling goes on until it is gone.
    auto onlyCopy = [&env] {
        const Files files = recoveryFiles(env);
        return files.size() == 1 && isCopyName(files.firstKey(), QStringLiteral("Config.cpp"))
                   ? files.first()
                   : QByteArray("<files: ") + files.keys().join(QLatin1Char(',')).toUtf8() + '>';
    };

    // The caret is at the start of "base", and each later letter goes in after the one before:
    // "abase", "abbase", "abcbase".
    type(QStringLiteral("a"));
    QTRY_COMPARE(onlyCopy(), QByteArray("abase\r\n"));
    // A save leaves nothing unsaved: no copy.
    trigger("Save1");
    control<RecoveryStore>("recovery")->waitForWrites();
    QCOMPARE(recoveryFiles(env), Files());

    // The rolling copy follows later typing, still one file.
    type(QStringLiteral("b"));
    QTRY_COMPARE(onlyCopy(), QByteArray("abbase\r\n"));
    type(QStringLiteral("c"));
    QTRY_COMPARE(onlyCopy(), QByteArray("abcbase\r\n"));

    // Undone back to the saved text, an exit leaves nothing behind.
    for (int i = 0; i < 5 && editingPane()->isModified(); ++i)
        QTest::keyClick(editingPane()->editor(), Qt::Key_Z, Qt::ControlModifier);
    // The loop stops at the first unmodified state, since one more undo would take out the "a"
    // that was saved and make the text differ from the file again. Five is only a bound; this
    // check fails if it was not enough.
    QVERIFY(!editingPane()->isModified());
    QVERIFY(KYVProgram->close());
    control<RecoveryStore>("recovery")->waitForWrites();
    QCOMPARE(recoveryFiles(env), Files());
    QCOMPARE(answerer.seenTexts(), QStringList());
}

void RecoveryTest::rollingCopyOfATextChangedWhileReadIsLeft() {
    // The rolling copy's bytes are made on the store's own thread; a text that changed while
    // they were made gives none, the copy before it stays, and the next change makes one.
    QTemporaryDir dir;
    RecoveryStore store(nullptr, dir.path());
    store.setRollingInterval(std::chrono::milliseconds(1));
    // Stands for the document's text. Without a value it says that the text changed while it was
    // being read.
    std::optional<QByteArray> read = QByteArray("first");
    // The inner function carries its own copy of `read`, because it runs on the store's thread
    // while the test goes on to change the variable.
    store.setSource([&read] {
        return std::optional<RecoveryReading>(
            RecoveryReading{[bytes = read] { return bytes; }, QStringLiteral("Config.cpp")});
    });
    // Hidden files are left out, so a copy still being written is not seen.
    auto contents = [&dir] {
        QStringList found;
        for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files)) {
            QFile copy(file.absoluteFilePath());
            found << (copy.open(QIODevice::ReadOnly) ? QString::fromLatin1(copy.readAll())
                                                     : QStringLiteral("<unreadable>"));
        }
        return found;
    };
    store.noteChange();
    QTRY_COMPARE(contents(), QStringList{QStringLiteral("first")});
    read = std::nullopt; // the text changed while it was read
    store.noteChange();
    // Lets the event loop run so that the 1 ms timer fires. Without it waitForWrites() could
    // return before an attempt was made, and the check would prove nothing.
    QTest::qWait(30);
    store.waitForWrites();
    QCOMPARE(contents(), QStringList{QStringLiteral("first")});
    read = QByteArray("third");
    store.noteChange();
    // A single entry: the new rolling copy took the place of "first" and was not added beside it.
    QTRY_COMPARE(contents(), QStringList{QStringLiteral("third")});
}

void RecoveryTest::rollingCopyOutlivesAKill() {
    TestEnvironment env;
    env.writeSmallData(kTemplate);
    env.writePreferences("1\r\nTEMPLATE");
    QProcess typist;
    // The child process works in this test's environment, so its copies land where recoveryFiles()
    // looks.
    typist.setWorkingDirectory(env.workDir());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child needs no display of its own and shows no window on the tester's screen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    typist.setProcessEnvironment(environment);
    // The child's errors appear in the test's own output, while its standard output stays free to
    // be read below.
    typist.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    typist.start(QStringLiteral(KYV_RECOVERY_TYPIST),
                 {QStringLiteral("typed before the crash "), QStringLiteral("200")});
    QVERIFY(typist.waitForStarted());
    QByteArray said;
    // Output can arrive in parts, so it is gathered in `said` and the whole is searched on each
    // try.
    QTRY_VERIFY_WITH_TIMEOUT((said += typist.readAllStandardOutput()).contains("typed"), 60000);

    const QByteArray expected = "typed before the crash " + kTemplate;
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(env, false).values(), QList<QByteArray>{expected},
                              30000);
    // Still running, so the copy was made during typing and not on the way out. SIGKILL cannot be
    // caught, so the child gets no chance to write or tidy up afterwards.
    QCOMPARE(typist.state(), QProcess::Running);
    ::kill(pid_t(typist.processId()), SIGKILL);
    QVERIFY(typist.waitForFinished());
    QCOMPARE(typist.exitStatus(), QProcess::CrashExit);

    // Hidden files are included this time: the kill must leave the one whole copy and no temporary
    // file beside it.
    const QMap<QString, QByteArray> files = recoveryFiles(env);
    QCOMPARE(files.values(), QList<QByteArray>{expected});
    QVERIFY2(isCopyName(files.firstKey(), QStringLiteral("Untitled.cpp")),
             qPrintable(files.firstKey()));
}

// A save hands its bytes over in pieces; the text it is later compared with comes whole.
void RecoveryTest::fingerprintIgnoresPieceBoundaries() {
    // 1000 bytes that run through all 256 values, as 7 is odd, so bytes above 127 are covered as
    // well.
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(char(i * 7));
    const ByteFingerprint whole = ByteFingerprint::of(bytes);
    // Sizes below, at and just above 8, and 999, which leaves a last piece of one byte. The qMin
    // below cuts that piece to what remains.
    for (const int piece : {1, 3, 7, 8, 9, 64, 999}) {
        ByteFingerprint streamed;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            streamed.add(
                QByteArrayView(bytes.constData() + at, qMin<qsizetype>(piece, bytes.size() - at)));
        QVERIFY2(streamed == whole, qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    }
    // One bit changed in the first byte, in one near the start and in the last byte must each
    // show.
    for (const qsizetype at : {qsizetype(0), qsizetype(5), bytes.size() - 1}) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 1);
        QVERIFY(!(ByteFingerprint::of(changed) == whole));
    }
    QVERIFY(!(ByteFingerprint::of(bytes.left(999)) == whole));
    // All bytes are zero and only the count differs, 8 against 7, so the length must be part of
    // the fingerprint.
    QVERIFY(
        !(ByteFingerprint::of(QByteArray(8, '\0')) == ByteFingerprint::of(QByteArray(7, '\0'))));
}

// Gives this test its own main(). The .moc file must be included after it because the class with
// Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
