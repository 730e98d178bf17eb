// File, Open Recent across runs of the program, with files gone since and a state folder
// that cannot be written; and a file dropped on the window.

#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/files/recentfiles.h"
#include "platform/files/recoverystore.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

namespace {

// Call this after the test has written its data and preferences, as each test here does. A QVERIFY
// that fails in a helper returns from the helper alone, so the calling test still runs on.
void start() {
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
}

// A second run of the program within one process. The TestEnvironment stays, so what the first run
// stored is there for the second, but widget pointers taken before the call are dead and must be
// looked up again.
void restart() {
    destroyWindowSet();
    start();
}

QMenu* recentMenu() {
    return control<QMenu>("OpenRecent1");
}

// The paths the Open Recent menu lists, as it opens.
QStringList listed() {
    // The signal is emitted by hand in place of a click, so the list is brought up to date as for
    // a user without a popup on screen.
    emit recentMenu()->aboutToShow();
    QStringList paths;
    // Items with other object names are passed over. The path comes from the action's data, so the
    // tests do not depend on how an item is labelled.
    for (QAction* item : recentMenu()->actions())
        if (item->objectName().startsWith(QStringLiteral("RecentFile")))
            paths.append(item->data().toString());
    return paths;
}

// `number` counts from 1, the newest file. It must be one the menu lists, since the action found
// is used without a check for null.
void chooseRecent(int number) {
    emit recentMenu()->aboutToShow();
    recentMenu()->findChild<QAction*>(QStringLiteral("RecentFile%1").arg(number))->trigger();
}

// The answer is queued first because trigger() returns only once the dialog has closed. No answer
// left pending proves that the dialog did come up.
void openWithDialog(ModalAnswerer& answerer, const QString& path) {
    answerer.queue(ModalAnswerer::chooseFile(path));
    control<QAction>("Open1")->trigger();
    QCOMPARE(answerer.pendingAnswers(), 0);
}

// The pane gives its text with LF line ends, so a file holding "first\r\n" reads here as
// "first\n".
QString documentText() {
    return control<PlainTextPane>("editingtext")->text();
}

// Drags `urls` over `target` and drops them there, as the desktop does.
void drop(QWidget* target, const QList<QUrl>& urls) {
    // The events hold only a pointer to this object, so it must outlive all three of them.
    QMimeData data;
    data.setUrls(urls);
    // The first URL goes along as plain text too, which an editor could insert as typed text. The
    // tests that compare the document afterwards would show that.
    data.setText(urls.value(0).toString());
    const QPoint at(30, 30);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // QApplication offers the enter event to the target and then to its parents until one accepts,
    // and sends the move and the drop to that widget. This is how a drop over a pane can reach the
    // window, and why the enter event must come first.
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QVERIFY(dropped.isAccepted());
}

} // namespace

class RecentFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after a failed test too. The test's locals are gone by then, so the window set outlives
    // its TestEnvironment and ModalAnswerer.
    void cleanup() { destroyWindowSet(); }

    void listedAcrossARestart();
    void filesGoneAreNotListed();
    void tenAtMost();
    void stateFolderThatCannotBeWritten();
    void unsavedTextIsKeptFirst();
    void droppedFileOpens();
};

void RecentFilesTest::listedAcrossARestart() {
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    env.writeFile(QStringLiteral("first.cpp"), "first\r\n");
    env.writeFile(QStringLiteral("second.cpp"), "second\r\n");
    start();
    ModalAnswerer answerer;
    QCOMPARE(listed(), QStringList());
    QVERIFY(!control<QAction>("ClearRecent1")->isEnabled());
    openWithDialog(answerer, env.path(QStringLiteral("first.cpp")));
    openWithDialog(answerer, env.path(QStringLiteral("second.cpp")));
    // Saved under a new name: that one comes first.
    answerer.queue(ModalAnswerer::chooseFile(env.path(QStringLiteral("third.cpp"))));
    control<QAction>("SaveAs1")->trigger();
    // Newest first: first.cpp and second.cpp were opened in that order, then Save As put third.cpp
    // ahead of both.
    const QStringList expected{env.path(QStringLiteral("third.cpp")),
                               env.path(QStringLiteral("second.cpp")),
                               env.path(QStringLiteral("first.cpp"))};
    QCOMPARE(listed(), expected);

    restart();
    QCOMPARE(listed(), expected);
    QVERIFY(control<QAction>("ClearRecent1")->isEnabled());
    // Item 3 is first.cpp, the oldest. Opening it moves it to the front, which the check of
    // listed().first() below relies on.
    chooseRecent(3);
    QCOMPARE(documentText(), QStringLiteral("first\n"));
    QCOMPARE(control<QLineEdit>("saveloadbox")->text(), env.path(QStringLiteral("first.cpp")));
    QCOMPARE(listed().first(), env.path(QStringLiteral("first.cpp")));
    // The file: a JSON list in the state folder, beside the recovery copies.
    const QString file = env.stateDir() + QStringLiteral("/kyvwendrake/recent-files.json");
    QCOMPARE(control<RecentFiles>("recentFiles")->file(), file);
    QVERIFY(readBytes(file).startsWith("["));

    control<QAction>("ClearRecent1")->trigger();
    QCOMPARE(listed(), QStringList());
    // Started again to show that the clearing was stored, and not just done to the menu of that
    // run.
    restart();
    QCOMPARE(listed(), QStringList());
    // File dialogs that were answered add nothing to seenTexts(), so an empty list means that no
    // message came up in any of the three runs.
    QCOMPARE(answerer.seenTexts(), QStringList());
    // The preferences file keeps its two lines.
    QCOMPARE(readBytes(env.preferencesPath()), QByteArray("1\r\nTEMPLATE"));
}

void RecentFilesTest::filesGoneAreNotListed() {
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    env.writeFile(QStringLiteral("kept.cpp"), "kept\r\n");
    env.writeFile(QStringLiteral("gone.cpp"), "gone\r\n");
    start();
    ModalAnswerer answerer;
    openWithDialog(answerer, env.path(QStringLiteral("kept.cpp")));
    openWithDialog(answerer, env.path(QStringLiteral("gone.cpp")));
    // gone.cpp was opened last and would be item 1. With it removed, the next run must list
    // kept.cpp alone.
    QVERIFY(QFile::remove(env.path(QStringLiteral("gone.cpp"))));
    restart();
    QCOMPARE(listed(), QStringList{env.path(QStringLiteral("kept.cpp"))});

    // Gone between the menu opening and the choice: said, and taken off the list.
    emit recentMenu()->aboutToShow();
    QVERIFY(QFile::remove(env.path(QStringLiteral("kept.cpp"))));
    // Triggered directly, as chooseRecent() would emit aboutToShow again and the menu would drop
    // the missing file before it could be chosen.
    recentMenu()->findChild<QAction*>(QStringLiteral("RecentFile1"))->trigger();
    QCOMPARE(answerer.seenTexts(),
             QStringList{QStringLiteral("Cannot open file %1.").arg(env.path("kept.cpp"))});
    QCOMPARE(documentText(), QStringLiteral("class A {\n};\n"));
    // The file is made again so that its absence from the list proves the entry was removed. An
    // entry merely hidden while its file was missing would come back here.
    env.writeFile(QStringLiteral("kept.cpp"), "back\r\n");
    QCOMPARE(listed(), QStringList());
}

void RecentFilesTest::tenAtMost() {
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    start();
    ModalAnswerer answerer;
    QStringList opened;
    for (int i = 1; i <= 12; ++i) {
        const QString name = QStringLiteral("file%1.cpp").arg(i);
        env.writeFile(name, "x\r\n");
        KYVProgram->openDocument(env.path(name));
        // Prepending gives the menu's order, file12 down to file1.
        opened.prepend(env.path(name));
    }
    // The ten newest are file12 down to file3, so file2 and file1 have dropped off.
    QCOMPARE(listed(), opened.first(10));
    // Opened again: first, and listed once.
    KYVProgram->openDocument(env.path(QStringLiteral("file5.cpp")));
    QCOMPARE(listed().first(), env.path(QStringLiteral("file5.cpp")));
    QCOMPARE(listed().count(env.path(QStringLiteral("file5.cpp"))), 1);
    // file5 was among the ten already, so it moves up and pushes nothing out: 5, 12, 11, 10, 9, 8,
    // 7, 6, 4, 3.
    QCOMPARE(listed().size(), 10);
}

// The state folder cannot be made: the program goes on, the list kept for the run.
void RecentFilesTest::stateFolderThatCannotBeWritten() {
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    env.writeFile(QStringLiteral("doc.cpp"), "doc\r\n");
    // A plain file under the folder's name makes creating the folder fail whatever rights the user
    // running the test has. It must be there before the program starts.
    writeBytes(env.stateDir() + QStringLiteral("/kyvwendrake"), "a file in the folder's place");
    start();
    ModalAnswerer answerer;
    openWithDialog(answerer, env.path(QStringLiteral("doc.cpp")));
    QCOMPARE(documentText(), QStringLiteral("doc\n"));
    QCOMPARE(listed(), QStringList{env.path(QStringLiteral("doc.cpp"))});
    control<QAction>("Save1")->trigger();
    QCOMPARE(readBytes(env.path(QStringLiteral("doc.cpp"))), QByteArray("doc\r\n"));
    QCOMPARE(answerer.seenTexts(), QStringList());
    // The file in the way must be left as it was, neither replaced nor written to.
    QCOMPARE(readBytes(env.stateDir() + QStringLiteral("/kyvwendrake")),
             QByteArray("a file in the folder's place"));
    restart();
    // The list lived in memory alone, so the second run begins with none.
    QCOMPARE(listed(), QStringList());
}

// A recent file opens as File, Open does: unsaved text is kept as a recovery copy first.
void RecentFilesTest::unsavedTextIsKeptFirst() {
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    env.writeFile(QStringLiteral("doc.cpp"), "doc\r\n");
    start();
    KYVProgram->openDocument(env.path(QStringLiteral("doc.cpp")));
    control<PlainTextPane>("editingtext")->setFocus();
    // The caret stands at the start of a file just opened, so the text becomes "unsaved doc".
    QTest::keyClicks(control<PlainTextPane>("editingtext")->codeEditor(),
                     QStringLiteral("unsaved "));
    // Item 1 is doc.cpp itself: choosing it reads the file again over the typed text, which is the
    // loss the recovery copy guards against.
    chooseRecent(1);
    // Copies are written on the store's own thread, so the folder may be read only after this
    // wait.
    control<RecoveryStore>("recovery")->waitForWrites();
    const QStringList copies = QDir(env.recoveryDir()).entryList(QDir::Files);
    QCOMPARE(copies.size(), 1);
    QVERIFY(copies.first().endsWith(QStringLiteral(" doc.cpp")));
    // The copy has the CR LF line ends of a file on disk, not the LF ends the pane's text shows.
    QCOMPARE(readBytes(env.recoveryDir() + QLatin1Char('/') + copies.first()),
             QByteArray("unsaved doc\r\n"));
    QCOMPARE(documentText(), QStringLiteral("doc\n"));
}

void RecentFilesTest::droppedFileOpens() {
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    env.writeFile(QStringLiteral("dropped.cpp"), "dropped\r\n");
    env.writeFile(QStringLiteral("other.cpp"), "other\r\n");
    start();
    ModalAnswerer answerer;
    QsciScintilla* code = control<PlainTextPane>("editingtext")->codeEditor();
    // On the editing pane's text: the file opens, its name is not typed in.
    drop(code->viewport(), {QUrl::fromLocalFile(env.path(QStringLiteral("dropped.cpp")))});
    // Polled, so the test holds whether the file is opened during the drop event or shortly after
    // it.
    QTRY_COMPARE(documentText(), QStringLiteral("dropped\n"));
    QCOMPARE(control<QLineEdit>("saveloadbox")->text(), env.path(QStringLiteral("dropped.cpp")));
    QCOMPARE(listed().first(), env.path(QStringLiteral("dropped.cpp")));
    // On a reference pane: the window takes it.
    drop(KYVProgram->paneByName(QStringLiteral("seabox"))->editor()->viewport(),
         {QUrl(QStringLiteral("https://example.org/x.cpp")),
          QUrl::fromLocalFile(env.path(QStringLiteral("other.cpp")))});
    // The web address came first in the drop and the local file second. A URL that is no local
    // file is passed over, not reported.
    QTRY_COMPARE(documentText(), QStringLiteral("other\n"));
    // A folder cannot be opened: said, and the document stays.
    drop(code->viewport(), {QUrl::fromLocalFile(env.workDir())});
    QTRY_COMPARE(answerer.seenTexts().size(), 1);
    QVERIFY(answerer.seenTexts().first().startsWith(QStringLiteral("Cannot open file ")));
    QCOMPARE(documentText(), QStringLiteral("other\n"));
}

QTEST_MAIN(RecentFilesTest)
#include "tst_recentfiles.moc"
