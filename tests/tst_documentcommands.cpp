// File menu: New, Open, Save, Save As and Exit, driven through the real menu actions,
// question boxes and file dialogs; the document file's round trip and its write failures.

#include "filesizelimit.h"
#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/files/documentfile.h"
#include "platform/files/freememory.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>

// Drives the File menu end to end on the real window set and compares the resulting files byte by
// byte. A typical test makes a temporary TestEnvironment, writes the data and preferences, queues
// answers on a ModalAnswerer, calls start(), triggers an action and then checks the pane, the path
// box, the boxes seen and the disk. The order matters: the data must exist before start() loads
// it, and an answer must be queued before the action that opens its dialog. The window set is
// shared through the global KYVProgram and is torn down after each test. The tests of
// writeDocument() and freeMemory() call those functions directly, without a window.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// On disk the start document has CR LF line ends, while the pane holds the same text with LF
// alone. Expected file bytes and expected pane texts below differ for that reason.
const QByteArray kTemplate("class A {\r\n};\r\n");
const QString kNewQuestion =
    QStringLiteral("Are you sure? If your present document is not saved please do so.");
const QString kOverwriteQuestion = QStringLiteral("Are you sure you want to overwrite this file?");
const QString kExitQuestion = QStringLiteral("Are you sure you want to exit?");

// Writes the start document and preferences that select it. The second preferences line names the
// start document: TEMPLATE here, or a file's path as in
// firstSaveGoesToSaveAsThenSaveWritesThere().
void writeSmallData(const TestEnvironment& env, const QByteArray& startDocument = kTemplate) {
    env.writeSmallData(startDocument);
    env.writePreferences("1\r\nTEMPLATE");
}

// Call this after the data files and preferences are written, since the start document is loaded
// from them while the windows are being built.
void start() {
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
}

PlainTextPane* editingPane() {
    return control<PlainTextPane>("editingtext");
}

QString currentPath() {
    return control<QLineEdit>("saveloadbox")->text();
}

// Finds the action by object name below the main window; the name must exist, as the result is
// used unchecked. The action runs synchronously, so its dialogs open and close inside this call
// and the checks may follow on the next line.
void trigger(const char* action) {
    KYVProgram->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

// The line edit named here belongs to the dialog that Qt draws itself. A native dialog of the
// platform has no such child, and the lookup would give null.
QString nameField(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
}

// Notes "<title>: <name field>" of the file dialog shown, then answers it with `then`.
ModalAnswerer::Answer noteDialog(QStringList& log, ModalAnswerer::Answer then) {
    // The log is captured by reference and must outlive the queued answer. The follow-up answer is
    // copied, because the parameter is gone by the time the dialog opens.
    return [&log, then](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            log.append(dialog->windowTitle() + QStringLiteral(": ") + nameField(dialog));
        else
            log.append(modal->windowTitle());
        // The answer comes last: it may fill in the name field or close the dialog, and the log is
        // to hold what was proposed.
        then(modal);
    };
}

// The bytes with each line end (CR LF, lone CR, lone LF) as CR LF.
QByteArray withCrLf(QByteArray bytes) {
    // CR LF has to be folded first; with lone CR first, each CR LF would turn into two line ends.
    // Then the LFs left are widened. For example "a\r\n\rb\n\r\r\nc" becomes "a\n\nb\n\n\nc",
    // which has five line ends, and each of them comes out as CR LF.
    bytes.replace("\r\n", "\n").replace('\r', '\n');
    return bytes.replace("\n", "\r\n");
}

QByteArray reversed(const QByteArray& bytes) {
    QByteArray result = bytes;
    std::reverse(result.begin(), result.end());
    return result;
}

// Gives the bytes 0 to 255 in order. They are not valid UTF-8, since 0x80 follows 0x7F without a
// lead byte, so a file of them is expected to open as Windows-1252. LF (10) and CR (13) are not
// adjacent and count as two separate line ends.
QByteArray everyByteValue() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// A sample of typed text in UTF-8, with the characters the editor treats specially.
QByteArray specialUtf8() {
    // QStringLiteral takes its length from the literal, so the U+0000 inside it and the "l" after
    // it are kept.
    return QStringLiteral("a\u00A0b\u2028c\u2029d\uFDD0e\uFDD1f\uFFFCg\u0085h\uFEFFi\uE000"
                          "j\uF8FF\U0001F600\tk\u0000l")
        .toUtf8();
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of the
// slot named the same with "_data" added. A new test therefore needs its declaration here, and a
// data slot must keep the matching name.
class DocumentCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test row, failed or passed, and also after tests that did not call start().
    // By then the test's own TestEnvironment and ModalAnswerer are already destroyed, as they are
    // locals of the test function.
    void cleanup() { destroyWindowSet(); }

    void firstSaveGoesToSaveAsThenSaveWritesThere();
    void saveAsOntoExistingFile_data();
    void saveAsOntoExistingFile();
    void namesTheDialogsPropose();
    void completionListGoesWithTheDialog();
    void openWithoutAFile_data();
    void openWithoutAFile();
    void newRestoresStartDocument();
    void newKeepsStartDocumentEncoding();
    void exitAsksAndCloseBoxDoesNot_data();
    void exitAsksAndCloseBoxDoesNot();
    void shortcutsReachTheirCommands_data();
    void shortcutsReachTheirCommands();
    void openThenSaveKeepsEveryByte_data();
    void openThenSaveKeepsEveryByte();
    void typedCharacterOutsideCodePageIsSavedAsUtf8();
    void bigDocumentsRoundTrip_data();
    void bigDocumentsRoundTrip();
    void refusedFiles_data();
    void refusedFiles();
    void freeMemoryFromMeminfo_data();
    void freeMemoryFromMeminfo();
    void saveAsFailureKeepsChosenPath();
    void failedWrite_data();
    void failedWrite();
    void sizeLimitKeepsOldFile();
    void writesThroughSymbolicLink();
};

void DocumentCommandsTest::firstSaveGoesToSaveAsThenSaveWritesThere() {
    // Even a start document named by the preferences is not the document's file.
    TestEnvironment env;
    writeSmallData(env);
    env.writeFile(QStringLiteral("mine.cpp"), "class Mine {};\r\n");
    // Replaces the preferences that writeSmallData() wrote, so that the second line is a path
    // instead of TEMPLATE. encodeName() gives the path in the form the file system uses.
    env.writePreferences(QFile::encodeName(env.path(QStringLiteral("mine.cpp"))).prepend("1\r\n"));
    ModalAnswerer answerer;
    start();
    QCOMPARE(editingPane()->text(), QStringLiteral("class Mine {};\n"));

    const QString target = env.path(QStringLiteral("out.cpp"));
    QStringList shown;
    answerer.queue(noteDialog(shown, ModalAnswerer::chooseFile(target)));
    trigger("Save1");
    // Nothing follows the colon: the name field is empty although the start document came from
    // mine.cpp. Save has opened the Save As dialog without proposing that name.
    QCOMPARE(shown, QStringList{QStringLiteral("Save File: ")});
    QCOMPARE(readBytes(target), QByteArray("class Mine {};\r\n"));
    QCOMPARE(currentPath(), target);
    QCOMPARE(readBytes(env.path(QStringLiteral("mine.cpp"))), QByteArray("class Mine {};\r\n"));

    // Save after Save As writes there without asking.
    editingPane()->setText(QStringLiteral("class Changed {};"));
    trigger("Save1");
    // The text set has no final line end and the file gets none either; Save adds nothing to what
    // the pane holds.
    QCOMPARE(readBytes(target), QByteArray("class Changed {};"));
    // Still the one dialog from the first Save. The empty list on the next line shows that no
    // message box appeared, not even an overwrite question for a file that now exists.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(answerer.seenTexts(), QStringList());
    QCOMPARE(KYVProgram->windowTitle(), QStringLiteral("KYV Wendrake"));
}

void DocumentCommandsTest::saveAsOntoExistingFile_data() {
    QTest::addColumn<bool>("hadPath");
    QTest::addColumn<bool>("overwrite");

    QTest::newRow("No, no path before") << false << false;
    QTest::newRow("No, a path before") << true << false;
    QTest::newRow("Yes") << true << true;
}

void DocumentCommandsTest::saveAsOntoExistingFile() {
    QFETCH(bool, hadPath);
    QFETCH(bool, overwrite);
    TestEnvironment env;
    writeSmallData(env);
    const QString previous = env.path(QStringLiteral("previous.cpp"));
    const QString existing = env.path(QStringLiteral("existing.cpp"));
    writeBytes(existing, "old bytes");
    ModalAnswerer answerer;
    start();
    if (hadPath) {
        // The file previous.cpp does not exist yet, so this Save As asks nothing and leaves the
        // list of boxes seen empty for the count below.
        answerer.queue(ModalAnswerer::chooseFile(previous));
        trigger("SaveAs1");
        QCOMPARE(currentPath(), previous);
    }
    editingPane()->setText(QStringLiteral("new text"));

    // Answers are used up in the order queued: the file dialog comes first and the overwrite
    // question follows from the name chosen in it.
    answerer.queue(ModalAnswerer::chooseFile(existing));
    answerer.queue(ModalAnswerer::press(overwrite ? QMessageBox::Yes : QMessageBox::No));
    trigger("SaveAs1");
    // One entry even in the rows where two file dialogs ran, because this list records message
    // boxes and not file dialogs.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Confirm"));
    QCOMPARE(answerer.seen[0].text, kOverwriteQuestion);
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Question);
    QCOMPARE(readBytes(existing), overwrite ? QByteArray("new text") : QByteArray("old bytes"));
    // Refusing the overwrite leaves the path as it was before the dialog: previous.cpp if there
    // was one, else empty. Taking over the refused path would make the next Save write to
    // existing.cpp without a question.
    QCOMPARE(currentPath(), overwrite ? existing : hadPath ? previous : QString());

    // A later Save goes to the current path, or to Save As when there is none.
    QStringList shown;
    // Queued in each row, but used only where the path is empty and Save turns into Save As. In
    // the other rows the answer stays in the queue and the log stays empty.
    answerer.queue(noteDialog(shown, ModalAnswerer::reject()));
    editingPane()->setText(QStringLiteral("later text"));
    trigger("Save1");
    QCOMPARE(shown.size(), currentPath().isEmpty() ? 1 : 0);
    if (!currentPath().isEmpty())
        QCOMPARE(readBytes(currentPath()), QByteArray("later text"));
    QCOMPARE(readBytes(existing), overwrite ? QByteArray("later text") : QByteArray("old bytes"));
}

// Open starts in the document's folder, else in the folder of the file last opened or
// saved, and proposes no name; Save As the same, with the document's name.
void DocumentCommandsTest::namesTheDialogsPropose() {
    TestEnvironment env;
    writeSmallData(env);
    QVERIFY(QDir(env.workDir()).mkdir(QStringLiteral("addon")));
    const QString chosen = env.path(QStringLiteral("chosen.cpp"));
    const QString opened = env.path(QStringLiteral("addon/opened.cpp"));
    writeBytes(opened, "opened");
    ModalAnswerer answerer;
    start();
    QStringList shown;
    // "<title>: <name field> in <folder>", the folder relative to the working directory.
    auto note = [&](ModalAnswerer::Answer then) {
        // The inner function outlives the call that makes it, so it copies its follow-up answer;
        // the list and the environment belong to the test and can be held by reference.
        return [&shown, &env, then](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            const QString folder = QDir(env.workDir()).relativeFilePath(dialog->directory().path());
            shown.append(QStringLiteral("%1: %2 in %3")
                             .arg(dialog->windowTitle(), nameField(dialog), folder));
            then(modal);
        };
    };

    answerer.queue(note(ModalAnswerer::chooseFile(chosen)));
    trigger("SaveAs1"); // no name after start-up, where the dialog stands
    // Only the title and the empty name are fixed here, as the folder after start-up depends on
    // where the dialog stands. The entry is then dropped, so that the exact comparison below
    // covers the five dialogs after it.
    QVERIFY2(shown.value(0).startsWith(QStringLiteral("Save File:  in ")),
             qPrintable(shown.value(0)));
    shown.removeFirst();
    answerer.queue(note(ModalAnswerer::chooseFile(opened)));
    trigger("Open1"); // the saved document's folder, and never a name
    answerer.queue(note(ModalAnswerer::reject()));
    trigger("Open1");
    answerer.queue(note(ModalAnswerer::reject()));
    trigger("SaveAs1"); // the opened document's name, in its folder
    // After New the path is empty, yet the next two dialogs still open in addon. The folder last
    // used is thus remembered apart from the document's path.
    answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
    trigger("New1");
    answerer.queue(note(ModalAnswerer::reject()));
    trigger("SaveAs1"); // a new document has no name: the folder last used
    answerer.queue(note(ModalAnswerer::reject()));
    trigger("Open1");
    // Two spaces before "in" mean an empty name field: the entry is the title, a colon and a
    // space, the name, then " in " and the folder. The working directory itself appears as ".".
    QCOMPARE(shown, (QStringList{"Open File:  in .", "Open File:  in addon",
                                 "Save File: opened.cpp in addon", "Save File:  in addon",
                                 "Open File:  in addon"}));
    QCOMPARE(answerer.pendingAnswers(), 0);

    // Both dialogs offer the same filter, "All Files (*.*)" matching names without a dot
    // too, and complete a bare name with ".cpp".
    for (QFileDialog* dialog :
         {control<QFileDialog>("OpenDialog1"), control<QFileDialog>("SaveDialog1")}) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QStringList captions;
        for (int i = 0; i < types->count(); ++i)
            captions << types->itemText(i);
        QCOMPARE(captions, (QStringList{QStringLiteral("Config Cpp Files (*.cpp)"),
                                        QStringLiteral("Text Files (*.txt)"),
                                        QStringLiteral("All Files (*.*)")}));
        QVERIFY(dialog->nameFilters().last().endsWith(QLatin1String("(*)")));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("cpp"));
    }
    answerer.queue(ModalAnswerer::chooseFile(env.path(QStringLiteral("bare"))));
    trigger("SaveAs1");
    QCOMPARE(currentPath(), env.path(QStringLiteral("bare.cpp")));
    QVERIFY(QFile::exists(currentPath()));
}

// The list of names that the file dialog offers for a name typed goes with the dialog.
void DocumentCommandsTest::completionListGoesWithTheDialog() {
    TestEnvironment env;
    writeSmallData(env);
    QVERIFY(QDir(env.workDir()).mkdir(QStringLiteral("addon")));
    writeBytes(env.path(QStringLiteral("addon/Config.cpp")), "a");
    writeBytes(env.path(QStringLiteral("addon/Config2.cpp")), "b");
    ModalAnswerer answerer;
    start();
    // A QPointer becomes null when its object is deleted, so the checks after the dialog can tell
    // a hidden list from a destroyed one without touching freed memory.
    QPointer<QAbstractItemView> popup;
    answerer.queue([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit && edit->completer());
        popup = edit->completer()->popup();
        // "Con" matches both Config.cpp and Config2.cpp, so the list has names to offer and does
        // appear.
        QTest::keyClicks(edit, QDir(env.workDir()).filePath(QStringLiteral("addon/Con")));
        // Qt reads folders in the background, so the names may arrive some time after the keys; an
        // immediate check could come too early.
        QTRY_VERIFY(popup->isVisible());
        // The cast is needed because accept() is protected in QFileDialog but public in QDialog.
        // It is virtual, so the file dialog's own version still runs. The list is open at that
        // moment, which is the case under test.
        static_cast<QDialog*>(dialog)->accept();
    });
    trigger("SaveAs1");
    // The typed name is taken as it stands, completed with the default suffix and not with one of
    // the names in the list.
    QCOMPARE(currentPath(), env.path(QStringLiteral("addon/Con.cpp")));
    QVERIFY(popup);
    QVERIFY(!popup->isVisible());
}

void DocumentCommandsTest::openWithoutAFile_data() {
    QTest::addColumn<QString>("name"); // empty: the dialog is cancelled

    QTest::newRow("cancel") << QString();
    QTest::newRow("name that does not exist") << QStringLiteral("absent.cpp");
    QTest::newRow("folder that does not exist") << QStringLiteral("absent/x.cpp");
    // Opening a pipe for reading normally waits until something opens it for writing. If Open did
    // that here, the test would hang instead of failing a check.
    QTest::newRow("a pipe nobody writes to") << QStringLiteral("pipe.cpp");
}

void DocumentCommandsTest::openWithoutAFile() {
    QFETCH(QString, name);
    TestEnvironment env;
    writeSmallData(env);
    const QString saved = env.path(QStringLiteral("saved.cpp"));
    // These bytes are not valid UTF-8, so the document is held as Windows-1252. An Open that
    // failed but reset the encoding to UTF-8 would show in the checks at the end.
    writeBytes(saved, "\xE9t\xE9"); // Windows-1252
    if (name == QLatin1String("pipe.cpp"))
        QCOMPARE(mkfifo(QFile::encodeName(env.path(name)).constData(), 0600), 0);
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::chooseFile(saved));
    trigger("Open1");
    // Makes the pane differ from saved.cpp, so that reloading the old file would be noticed as
    // well as clearing the pane.
    editingPane()->setText(QStringLiteral("edited \u00E9"));

    answerer.queue(name.isEmpty() ? ModalAnswerer::reject()
                                  : ModalAnswerer::chooseFile(env.path(name)));
    trigger("Open1");
    // No answer left means the dialog really opened. Together with the empty list of boxes it
    // shows that Open gives up silently in these cases.
    QCOMPARE(answerer.pendingAnswers(), 0);
    QCOMPARE(answerer.seenTexts(), QStringList());
    QCOMPARE(editingPane()->text(), QStringLiteral("edited \u00E9"));
    QCOMPARE(editingPane()->encoding(), TextEncoding::Windows1252);
    QCOMPARE(currentPath(), saved);
}

void DocumentCommandsTest::newRestoresStartDocument() {
    // A start document without a line end after its last line gets one back from New.
    TestEnvironment env;
    writeSmallData(env, "class A {\r\n};");
    const QString other = env.path(QStringLiteral("other.cpp"));
    writeBytes(other, "class Other {};\r\n");
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::chooseFile(other));
    trigger("Open1");
    editingPane()->setText(QStringLiteral("class Other { edited };"));

    // With No, neither the text nor the path may change; the same question is then asked again and
    // answered with Yes.
    answerer.queue(ModalAnswerer::press(QMessageBox::No));
    trigger("New1");
    QCOMPARE(editingPane()->text(), QStringLiteral("class Other { edited };"));
    QCOMPARE(currentPath(), other);

    answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
    trigger("New1");
    QCOMPARE(answerer.seenTexts(), (QStringList{kNewQuestion, kNewQuestion}));
    QCOMPARE(answerer.seen[1].title, QStringLiteral("Confirm"));
    QCOMPARE(editingPane()->text(), QStringLiteral("class A {\n};\n"));
    QVERIFY(currentPath().isEmpty());
    // The edit was dropped and not saved: New leaves the file of the document it replaces
    // untouched.
    QCOMPARE(readBytes(other), QByteArray("class Other {};\r\n"));

    // The next Save asks for a name.
    const QString target = env.path(QStringLiteral("fresh.cpp"));
    answerer.queue(ModalAnswerer::chooseFile(target));
    trigger("Save1");
    QCOMPARE(readBytes(target), QByteArray("class A {\r\n};\r\n"));
}

void DocumentCommandsTest::newKeepsStartDocumentEncoding() {
    // A start document in Windows-1252 with characters the editor holds specially: New
    // then Save writes the bytes that were read.
    TestEnvironment env;
    // CR and LF become spaces because saving rewrites lone line ends as CR LF, and the bytes could
    // then not be equal. The single CR LF at the end keeps New from adding a line end of its own.
    // This makes 256 + 2 = 258 bytes.
    const QByteArray start1252 = everyByteValue().replace('\r', ' ').replace('\n', ' ') + "\r\n";
    writeSmallData(env, start1252);
    const QString other = env.path(QStringLiteral("other.cpp"));
    // A UTF-8 document in between switches the pane's encoding. New has to bring back the encoding
    // along with the text, or Save would write byte 0xE9 as the two bytes 0xC3 0xA9.
    writeBytes(other, specialUtf8());
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::chooseFile(other));
    trigger("Open1");
    QCOMPARE(editingPane()->encoding(), TextEncoding::Utf8);

    answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
    trigger("New1");
    const QString target = env.path(QStringLiteral("fresh.cpp"));
    answerer.queue(ModalAnswerer::chooseFile(target));
    trigger("Save1");
    QCOMPARE(readBytes(target), start1252);
}

void DocumentCommandsTest::exitAsksAndCloseBoxDoesNot_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void DocumentCommandsTest::exitAsksAndCloseBoxDoesNot() {
    QFETCH(bool, yes);
    TestEnvironment env;
    writeSmallData(env);
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::press(yes ? QMessageBox::Yes : QMessageBox::No));
    trigger("Exit2");
    QCOMPARE(answerer.seenTexts(), QStringList{kExitQuestion});
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Confirm"));
    QCOMPARE(KYVProgram->isVisible(), !yes);

    if (!yes) {
        // After No the window is closed as its close box would do it. The count of boxes stays at
        // one, so the question belongs to the Exit command and not to closing.
        QVERIFY(KYVProgram->close());
        QVERIFY(!KYVProgram->isVisible());
        QCOMPARE(answerer.seen.size(), 1);
    }
}

void DocumentCommandsTest::shortcutsReachTheirCommands_data() {
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown"); // the dialog's title or the question's text

    // Both panes are tried because a focused editor sees the key too and may have a use of its own
    // for it, such as selecting all on Ctrl+A.
    for (const char* pane : {"editingtext", "ammobox"}) {
        const QString name = QString::fromLatin1(pane);
        // The key is cast to int because a value must have exactly the type of its column. A plain
        // string literal is stored as a QString by Qt Test, so it fits the last column.
        QTest::addRow("Ctrl+A in %s", pane) << name << int(Qt::Key_A) << "Save File";
        QTest::addRow("Ctrl+N in %s", pane) << name << int(Qt::Key_N) << kNewQuestion;
        QTest::addRow("Ctrl+O in %s", pane) << name << int(Qt::Key_O) << "Open File";
        QTest::addRow("Ctrl+S in %s", pane) << name << int(Qt::Key_S) << "Save File";
        QTest::addRow("Ctrl+E in %s", pane) << name << int(Qt::Key_E) << kExitQuestion;
    }
}

void DocumentCommandsTest::shortcutsReachTheirCommands() {
    QFETCH(QString, pane);
    QFETCH(int, key);
    QFETCH(QString, shown);
    TestEnvironment env;
    writeSmallData(env);
    ModalAnswerer answerer;
    start();
    // Key events and focus need an active window, and focus may arrive later than the request.
    // Both are waited for before any key is sent.
    KYVProgram->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
    TextPane* target = KYVProgram->findChild<TextPane*>(pane);
    target->editor()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target->editor());
    const int selection = target->selLength();

    QStringList log;
    // Notes a message box by its text and a file dialog by its title, then refuses either. No row
    // therefore changes the document or closes the window, which the last check relies on.
    answerer.queue([&log](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        log.append(box ? box->text() : modal->windowTitle());
        if (box)
            box->button(QMessageBox::No)->click();
        else
            static_cast<QDialog*>(modal)->reject();
    });
    QTest::keyClick(target->editor(), Qt::Key(key), Qt::ControlModifier);
    // Exactly one entry: the key reached its command, and it did so once.
    QCOMPARE(log, QStringList{shown});
    QCOMPARE(target->selLength(), selection); // Ctrl+A does not select all
    QVERIFY(KYVProgram->isVisible());
}

// The rows fix how the encoding is chosen. Valid UTF-8 is Utf8, or Utf8WithBom when it starts with
// the byte-order mark, and anything else is Windows-1252. An empty file counts as UTF-8.
void DocumentCommandsTest::openThenSaveKeepsEveryByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");

    const QByteArray all = everyByteValue();
    QTest::newRow("every byte value") << all << TextEncoding::Windows1252;
    QTest::newRow("every byte value twice, reversed")
        << all + reversed(all) << TextEncoding::Windows1252;
    // The length is given because the constructor would otherwise stop at the first NUL and yield
    // an empty array.
    QTest::newRow("NUL bytes") << QByteArray("\0a\0\r\n\0", 6) << TextEncoding::Utf8;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << TextEncoding::Utf8;
    QTest::newRow("LF") << QByteArray("a\nb\n\n") << TextEncoding::Utf8;
    QTest::newRow("CR") << QByteArray("a\rb\r\r") << TextEncoding::Utf8;
    QTest::newRow("mixed, no final line end")
        << QByteArray("a\r\n\rb\n\r\r\nc") << TextEncoding::Utf8;
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << TextEncoding::Utf8;
    QTest::newRow("empty") << QByteArray() << TextEncoding::Utf8;
    QTest::newRow("UTF-8 with characters the editor holds specially")
        << specialUtf8() + "\r\n" + specialUtf8() << TextEncoding::Utf8;
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\n") << TextEncoding::Utf8WithBom;
    QTest::newRow("byte-order mark alone")
        << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8WithBom;
    // The lone 0xE9 makes the file invalid as UTF-8 in spite of the mark. The three bytes of the
    // mark are then ordinary characters of the text and have to be written back like the rest.
    QTest::newRow("byte-order mark, then Windows-1252")
        << QByteArray("\xEF\xBB\xBF\xE9\r\n") << TextEncoding::Windows1252;
    // 0xC3 starts a two-byte character whose second byte is absent, so the whole file falls back
    // to Windows-1252.
    QTest::newRow("UTF-8 cut short at the end")
        << QByteArray("ab\xC3") << TextEncoding::Windows1252;
    QByteArray binary(64 * 1024, 0);
    // The fixed seed gives the same 65,536 bytes in each run, so a failure can be repeated.
    QRandomGenerator random(4);
    for (char& c : binary)
        c = char(random.bounded(256));
    QTest::newRow("binary") << binary << TextEncoding::Windows1252;
}

void DocumentCommandsTest::openThenSaveKeepsEveryByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    TestEnvironment env;
    writeSmallData(env);
    const QString path = env.path(QStringLiteral("doc.cpp"));
    writeBytes(path, bytes);
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::chooseFile(path));
    trigger("Open1");
    QCOMPARE(currentPath(), path);
    QCOMPARE(editingPane()->encoding(), encoding);

    trigger("Save1");
    QCOMPARE(answerer.seenTexts(), QStringList());
    // Line ends are the one thing Save changes: each becomes CR LF. The row with every byte value
    // goes in with 256 bytes and comes out with 258, as its lone LF and its lone CR each grow by
    // one.
    QCOMPARE(readBytes(path), withCrLf(bytes));
}

void DocumentCommandsTest::typedCharacterOutsideCodePageIsSavedAsUtf8() {
    TestEnvironment env;
    writeSmallData(env);
    const QString path = env.path(QStringLiteral("doc.cpp"));
    // In Windows-1252, 0x80 is the euro sign, while 0x81 has no character assigned. It is read as
    // U+0081, so that it is not lost.
    writeBytes(path, "caf\xE9 \x80\x81\r\n");
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::chooseFile(path));
    trigger("Open1");
    QCOMPARE(editingPane()->encoding(), TextEncoding::Windows1252);
    // Sends the key with its text given outright, since the text is what the editor inserts. The
    // caret stands at the start after Open, so the letter lands before "caf".
    QTest::sendKeyEvent(QTest::Click, editingPane()->editor(), Qt::Key(0x03A9),
                        QStringLiteral("\u03A9"), Qt::NoModifier);

    trigger("Save1");
    // Omega has no byte in Windows-1252, so the whole file changes to UTF-8: the old 0xE9 becomes
    // 0xC3 0xA9 and 0x81 becomes 0xC2 0x81. The pane then reports UTF-8 as well, matching the file
    // on disk.
    QCOMPARE(readBytes(path), QStringLiteral("\u03A9caf\u00E9 \u20AC\u0081\r\n").toUtf8());
    QCOMPARE(editingPane()->encoding(), TextEncoding::Utf8);
}

void DocumentCommandsTest::bigDocumentsRoundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");

    // Long lines of class arrays and big class dumps are ordinary in config files.
    const QByteArray longLine =
        "names[] = {" + QByteArray("\"caf\xC3\xA9\", ").repeated(2000) + "\"end\"};";
    QTest::newRow("a line of 20,000 characters")
        << QByteArray("class A {\r\n") + longLine + "\r\n};\r\n";
    QTest::newRow("a line of 100,000 bytes and nothing else") << QByteArray(100000, 'x');
    const QByteArray line("    class Something : Base { scope = 2; model = \"x.p3d\"; };\r\n");
    // The line is 61 bytes long, and 50,000,000 / 61 rounds down to 819,672 copies, which fall 8
    // bytes short. One more copy is added and the surplus cut off, giving exactly 50,000,000 bytes
    // that end in the middle of a line.
    QTest::newRow("50 MB in 450,000 lines")
        << line.repeated(50 * 1000 * 1000 / line.size() + 1).left(50 * 1000 * 1000);
}

// Open then Save writes back every byte, whatever the size of the file or of its lines.
void DocumentCommandsTest::bigDocumentsRoundTrip() {
    QFETCH(QByteArray, bytes);
    TestEnvironment env;
    writeSmallData(env);
    const QString path = env.path(QStringLiteral("big.cpp"));
    writeBytes(path, bytes);
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::chooseFile(path));
    trigger("Open1");
    QCOMPARE(answerer.seenTexts(), QStringList());
    QCOMPARE(currentPath(), path);
    const QString text = editingPane()->text();
    // The pane holds LF alone, so the expected size is that of the decoded text without its CRs.
    // This works because each CR in these rows is part of a CR LF. Sizes are in UTF-16 units, not
    // bytes.
    QCOMPARE(text.size(), QString::fromUtf8(bytes).remove(QLatin1Char('\r')).size());
    // The last 20 bytes must not begin inside a character. In the first row they start at the "a"
    // of the last "café", with both bytes of its last letter inside; keep this in mind when
    // changing the rows or the count.
    QVERIFY(text.endsWith(QString::fromUtf8(bytes.right(20)).remove(QLatin1Char('\r'))));

    // With the file gone, the bytes read afterwards must come from the pane. A Save that did
    // nothing would otherwise pass, since the old content equals the expected one.
    QVERIFY(QFile::remove(path));
    trigger("Save1");
    QCOMPARE(answerer.seenTexts(), QStringList());
    const QByteArray saved = readBytes(path);
    QCOMPARE(saved.size(), bytes.size());
    QVERIFY(saved == bytes);
}

void DocumentCommandsTest::refusedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // %1: the file's path

    QTest::newRow("larger than 2 GB")
        << QStringLiteral("huge.cpp")
        << QStringLiteral("File %1 is too large to edit: it is larger than 2 GB.");
    QTest::newRow("a device without end")
        << QStringLiteral("zero.dev") << QStringLiteral("File %1 is a device, not a file.");
}

// What cannot be held or has no end gets a message; the document stays as it was.
void DocumentCommandsTest::refusedFiles() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestEnvironment env;
    writeSmallData(env);
    const QString path = QDir(env.workDir()).absoluteFilePath(name);
    // The suffix of the row's name decides what is made: ".dev" is a link to a device that can be
    // read without end, any other name a regular file.
    if (name.endsWith(QLatin1String(".dev"))) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QFile file(path);
        // Setting the size writes no data, so the file takes up next to no disk space. One byte
        // above the limit is the smallest size to be refused.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kMaxDocumentBytes + 1)); // a hole
    }
    ModalAnswerer answerer;
    start();
    editingPane()->setText(QStringLiteral("kept"));
    answerer.queue(ModalAnswerer::chooseFile(path));
    trigger("Open1");
    QCOMPARE(answerer.seenTexts(), QStringList{message.arg(path)});
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(editingPane()->text(), QStringLiteral("kept"));
    QVERIFY(currentPath().isEmpty());
}

// Open weighs a file against the memory the system says is free.
void DocumentCommandsTest::freeMemoryFromMeminfo_data() {
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<qint64>("free");

    // Stands in front of each row. It has a MemFree value that no expected result includes, so the
    // rows also show that MemFree is not counted.
    const QByteArray head = "MemTotal:       24576000 kB\nMemFree:         1000000 kB\n";
    // Available memory and free swap are added: 2,000,000 + 1,024 = 2,001,024 kB, times 1,024 for
    // bytes. Buffers and SwapTotal do not count.
    QTest::newRow("available and free swap")
        << head + "MemAvailable:    2000000 kB\nBuffers:  12 kB\nSwapTotal: 4096 kB\n"
                  "SwapFree:           1024 kB\n"
        << qint64(2001024) * 1024;
    QTest::newRow("no swap line, no final line end")
        << head + "MemAvailable:    2000000 kB" << qint64(2000000) * 1024;
    // The name has to match up to the colon. A search for the beginning of the name alone would
    // take the 5 of the line before instead of 7.
    QTest::newRow("a longer name is not taken")
        << head + "MemAvailableX: 5 kB\nMemAvailable: 7 kB\n"
        << qint64(7) * 1024;
    // Without a usable MemAvailable line the answer is -1, which a caller can tell apart from 0
    // bytes free; MemFree does not stand in for it.
    QTest::newRow("not said") << head << qint64(-1);
    QTest::newRow("not a number") << head + "MemAvailable: lots kB\n" << qint64(-1);
}

void DocumentCommandsTest::freeMemoryFromMeminfo() {
    QFETCH(QByteArray, meminfo);
    QFETCH(qint64, free);
    QCOMPARE(freeMemory(meminfo), free);
}

void DocumentCommandsTest::saveAsFailureKeepsChosenPath() {
    TestEnvironment env;
    writeSmallData(env);
    const QString target = env.path(QStringLiteral("absent/doc.cpp"));
    ModalAnswerer answerer;
    start();
    answerer.queue(ModalAnswerer::chooseFile(target));
    trigger("SaveAs1");
    QCOMPARE(answerer.seenTexts(),
             QStringList{QStringLiteral("Cannot create file %1.").arg(target)});
    QCOMPARE(answerer.seen[0].title, QStringLiteral("KYV Wendrake"));
    // The chosen path stays current although nothing was written, so the user can create the
    // folder and use Save again without choosing the name a second time.
    QCOMPARE(currentPath(), target);
    QVERIFY(!QFile::exists(target));
}

void DocumentCommandsTest::failedWrite_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << QStringLiteral("absent/doc.cpp");
    QTest::newRow("parent is a file") << QStringLiteral("plain.txt/doc.cpp");
    QTest::newRow("target is a folder") << QStringLiteral("folder");
}

void DocumentCommandsTest::failedWrite() {
    QFETCH(QString, target);
    TestEnvironment env;
    env.writeFile(QStringLiteral("plain.txt"), "plain");
    QVERIFY(QDir(env.workDir()).mkdir(QStringLiteral("folder")));
    const QString path = env.path(target);
    try {
        writeDocument(path, QStringLiteral("text"), TextEncoding::Utf8);
        // Reached only if no exception came. An exception of another type is not caught below and
        // so does not pass for the expected failure.
        QFAIL("the write succeeded");
    } catch (const FileCreateFailure& failure) {
        QCOMPARE(failure.message(), QStringLiteral("Cannot create file %1").arg(path));
    }
    QCOMPARE(env.readFile(QStringLiteral("plain.txt")), QByteArray("plain"));
    // Lists hidden entries too, so a temporary file left behind by the failed write would show. No
    // start data is written in this test, which is why these two names are the whole folder.
    QCOMPARE(QDir(env.workDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("folder"), QStringLiteral("plain.txt")}));
}

void DocumentCommandsTest::sizeLimitKeepsOldFile() {
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("doc.cpp"));
    const QByteArray old("class Old {};\r\n");
    writeBytes(path, old);
    // 100,000 bytes against a limit of 4,096, so the write fails after it has begun and not when
    // the file is opened.
    const QString longText(100000, QLatin1Char('a'));

    // The disk fills up part-way: the old file stays as it was.
    QCOMPARE(
        failureUnderFileSizeLimit(4096, [&] { writeDocument(path, longText, TextEncoding::Utf8); }),
        QStringLiteral("Cannot create file %1").arg(path));
    // Holds only if the old file is not cut short or overwritten before the new content is
    // complete. The listing after it checks that no partial file remains, hidden or not.
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(env.workDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("doc.cpp")});
}

void DocumentCommandsTest::writesThroughSymbolicLink() {
    TestEnvironment env;
    QVERIFY(QDir(env.workDir()).mkdir(QStringLiteral("real")));
    const QString real = env.path(QStringLiteral("real/doc.cpp"));
    const QString link = env.path(QStringLiteral("link.cpp"));
    writeBytes(real, "old");
    // Read and write for the owner and read for the group, 0640 in octal. A newly created file
    // would not normally get just these, so a write that loses the old permissions shows up.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(real, permissions));
    QVERIFY(QFile::link(real, link));

    writeDocument(link, QStringLiteral("new\n"), TextEncoding::Utf8);
    // Putting a new file in place of the link would leave a regular file here and the old bytes in
    // real/doc.cpp. The write has to go to the link's target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), real);
    QCOMPARE(readBytes(real), QByteArray("new\r\n"));
    // Qt also reports what the current user may do, in bits of their own (0x0700). The mask leaves
    // those out and keeps the owner, group and other bits, which are the ones that were set above.
    const auto ownerGroupOther = QFileDevice::Permissions(0x7077);
    QCOMPARE(QFile::permissions(real) & ownerGroupOther, permissions);
}

// Creates the application object that the widgets need and runs the slots. The include after it
// brings in the generated code for the Q_OBJECT class, which is necessary because the class is
// defined in a source file and not in a header.
QTEST_MAIN(DocumentCommandsTest)
#include "tst_documentcommands.moc"
