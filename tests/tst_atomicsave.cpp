// Saves that replace a file whole or not at all: the atomic writer itself, and Save, Save As
// and the preferences writer when the disk fills up before, at or after the last byte.

#include "filesizelimit.h"
#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/errors/errors.h"
#include "platform/files/atomicfile.h"
#include "shell/application.h"
#include "shell/preferences.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include <sys/stat.h>

namespace {

// Hidden files are listed too, so a leftover temporary file with a dotted name would show up in
// the comparisons.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A document of `size` bytes with CR LF line ends, of lines of varying length.
QByteArray documentOfSize(qsizetype size) {
    QByteArray bytes;
    // The loop runs past the size by less than one line, and the extra 100 bytes have room for
    // that.
    bytes.reserve(size + 100);
    for (int line = 0; bytes.size() < size; ++line)
        bytes += "class C" + QByteArray::number(line) + QByteArray(line % 70, '-') + " {};\r\n";
    // The cut gives the exact size but can fall between a CR and its LF.
    bytes.truncate(size);
    if (bytes.endsWith('\r'))
        bytes[bytes.size() - 1] = 'x'; // a CR alone would become a line end of its own
    return bytes;
}

QString textOf(QByteArray bytes) {
    return QString::fromLatin1(bytes.replace("\r\n", "\n"));
}

void trigger(const char* action) {
    KYVProgram->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

} // namespace

class AtomicSaveTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every row, including one that stopped at a failed check. The test's
    // locals, its TestEnvironment among them, are gone by then, and the rows that test only the
    // writer have created no windows.
    void cleanup() { destroyWindowSet(); }

    void streamedPiecesArriveWhole();
    void abandonedOrFailedWriteKeepsOldFile_data();
    void abandonedOrFailedWriteKeepsOldFile();
    void newFileTakesDefaultPermissions();
    void diskFullAtTheEnd_data();
    void diskFullAtTheEnd();
};

void AtomicSaveTest::streamedPiecesArriveWhole() {
    // Pieces of every size around the writer's gathering: small ones gathered, large ones
    // written as they come.
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("doc.cpp"));
    writeBytes(path, "old");
    QByteArray expected;
    AtomicFile file(path);
    QVERIFY(file.open());
    // The sizes step over 65536 from both sides, and the empty piece must succeed as well. Each
    // piece is filled with a letter picked by its offset: 'a' at 0, 'b' at 1, 'i' at 8, so pieces
    // out of order would show up.
    for (const qsizetype size : {1, 7, 65535, 1, 65536, 65537, 3, 200000, 0, 10}) {
        QByteArray piece(size, char('a' + expected.size() % 26));
        QVERIFY(file.write(piece));
        expected += piece;
    }
    QCOMPARE(readBytes(path), QByteArray("old")); // nothing replaced before the commit
    QVERIFY(file.commit());
    QCOMPARE(readBytes(path), expected);
    QCOMPARE(entries(env.workDir()), QStringList{QStringLiteral("doc.cpp")});
}

void AtomicSaveTest::abandonedOrFailedWriteKeepsOldFile_data() {
    // The test writes 3000 pieces of 100 bytes, 300000 in all, so a limit of 299999 leaves out
    // just the final byte.
    QTest::addColumn<long>("limit"); // file size limit; 0: none, the writer is abandoned
    QTest::newRow("abandoned before commit") << 0L;
    QTest::newRow("disk full in the first piece") << 100L;
    QTest::newRow("disk full in the gathered pieces") << 70000L;
    QTest::newRow("disk full in the last bytes") << 299999L;
}

void AtomicSaveTest::abandonedOrFailedWriteKeepsOldFile() {
    QFETCH(long, limit);
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("doc.cpp"));
    writeBytes(path, "old bytes");
    {
        // Declared before the writer and so destroyed after it: the limit still holds while the
        // writer cleans up.
        std::optional<ScopedFileSizeLimit> limited;
        if (limit > 0)
            limited.emplace(limit);
        AtomicFile file(path);
        QVERIFY(file.open());
        bool written = true;
        // write() stands on the left of &&, so it is called for all 3000 pieces even after one has
        // failed, and a later success cannot hide the failure.
        for (int i = 0; i < 3000; ++i)
            written = file.write(QByteArray(100, 'n')) && written;
        if (limit > 0) {
            // The failure may come from a write or, when bytes were still being gathered, from the
            // commit; either will do, but both succeeding will not.
            QVERIFY(!(written && file.commit()));
            QVERIFY(!file.errorString().isEmpty());
            // Checked while the writer still exists: a failed write must clear its temporary file
            // itself, not leave that to the destructor.
            QCOMPARE(entries(env.workDir()), QStringList{QStringLiteral("doc.cpp")});
        }
    }
    // In the abandoned row the writer has been destroyed without a commit, which must leave the
    // old bytes and no other file.
    QCOMPARE(readBytes(path), QByteArray("old bytes"));
    QCOMPARE(entries(env.workDir()), QStringList{QStringLiteral("doc.cpp")});
}

void AtomicSaveTest::newFileTakesDefaultPermissions() {
    TestEnvironment env;
    const mode_t old = umask(027);
    const bool written = writeFileAtomically(env.path(QStringLiteral("new.cpp")), "new");
    // The mask belongs to the whole process, so it is restored before the first check, which could
    // return from the test.
    umask(old);
    QVERIFY(written);
    struct stat status {};
    QCOMPARE(stat(QFile::encodeName(env.path(QStringLiteral("new.cpp"))).constData(), &status), 0);
    // The default 0666 with the bits of umask 027 taken away gives 0640.
    QCOMPARE(int(status.st_mode & 0777), 0640);
}

void AtomicSaveTest::diskFullAtTheEnd_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<qsizetype>("size");  // bytes of the new file
    QTest::addColumn<qsizetype>("slack"); // file size limit minus `size`

    const std::pair<QString, qsizetype> sizes[] = {
        {"small", 64}, {"medium", 100000}, {"large", 2 * 1000 * 1000}};
    // Three commands, three sizes and three limits make 27 rows, such as "Save, small, limit -1",
    // where 64 bytes meet a limit of 63.
    for (const QString command : {"Save", "Save As", "preferences"}) {
        for (const auto& [name, size] : sizes) {
            for (const qsizetype slack : {-1, 0, 1}) {
                const QString limit = (slack < 0 ? "" : "+") + QString::number(slack);
                const QString row = QStringLiteral("%1, %2, limit %3").arg(command, name, limit);
                QTest::newRow(qPrintable(row)) << command << size << slack;
            }
        }
    }
}

void AtomicSaveTest::diskFullAtTheEnd() {
    QFETCH(QString, command);
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, slack);
    TestEnvironment env;
    const bool fits = slack >= 0;

    if (command == QLatin1String("preferences")) {
        const QByteArray old("1\r\nTEMPLATE");
        env.writePreferences(old);
        // The line "1" with its CR LF takes 3 bytes, so the entry fills the rest: 61 letters for a
        // file of 64 bytes.
        const QString entry = QString(size - 3, QLatin1Char('p'));
        const QString path = env.preferencesPath();
        QString message;
        {
            ScopedFileSizeLimit limit(long(size + slack));
            // The writer reports failure by throwing; an empty message afterwards means that it
            // succeeded.
            try {
                writePreferencesFile(path, 1, entry);
            } catch (const Failure& failure) {
                message = failure.message();
            }
        }
        QCOMPARE(message, fits ? QString() : QStringLiteral("Cannot create file %1").arg(path));
        QCOMPARE(readBytes(path), fits ? "1\r\n" + entry.toLatin1() : old);
        QCOMPARE(entries(env.configDir()), QStringList{QStringLiteral("kyvwendrake.cfg")});
        return;
    }

    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    const QString path = env.path(QStringLiteral("doc.cpp"));
    const QByteArray old("old bytes");
    writeBytes(path, old);
    // Taken once the data files and the old document exist, so a difference after the save is
    // something the save left behind or removed.
    const QStringList before = entries(env.workDir());
    const QByteArray bytes = documentOfSize(size);
    QCOMPARE(bytes.size(), size);

    ModalAnswerer answerer;
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
    if (command == QLatin1String("Save")) {
        // Answers are queued before the trigger, because a modal dialog holds up the call until it
        // is answered.
        answerer.queue(ModalAnswerer::chooseFile(path));
        trigger("Open1");
        QCOMPARE(control<QLineEdit>("saveloadbox")->text(), path);
    }
    // Set after the file was opened, so it replaces the loaded text and the save has new bytes to
    // write.
    control<PlainTextPane>("editingtext")->setText(textOf(bytes));
    {
        // The limit covers the save alone; start-up, opening and the checks below run without it.
        ScopedFileSizeLimit limit(long(size + slack));
        if (command == QLatin1String("Save")) {
            trigger("Save1");
        } else {
            // Answers are used in the order queued: first the file dialog, then the question about
            // overwriting, which comes up because the old document is at that path.
            answerer.queue(ModalAnswerer::chooseFile(path));
            answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
            trigger("SaveAs1");
        }
    }
    QStringList expectedBoxes;
    if (command == QLatin1String("Save As"))
        expectedBoxes << QStringLiteral("Are you sure you want to overwrite this file?");
    // No answer is queued for this box, so the answerer closes it by its default and still records
    // it.
    if (!fits)
        expectedBoxes << QStringLiteral("Cannot create file %1.").arg(path);
    QCOMPARE(answerer.seenTexts(), expectedBoxes);
    // An answer left over would mean that an expected dialog never appeared.
    QCOMPARE(answerer.pendingAnswers(), 0);
    QVERIFY(readBytes(path) == (fits ? bytes : old));
    QCOMPARE(entries(env.workDir()), before);
}

QTEST_MAIN(AtomicSaveTest)
#include "tst_atomicsave.moc"
