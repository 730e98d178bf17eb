// The Edit menu: its items and keys, greyed while they cannot act, the clipboard in the
// editing pane and in a reference pane, and Go to Line at the ends of the text and past
// them.

#include "editingwindow.h"
#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/richtext/richtextpane.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "windows/helpwindow.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

// Searches all descendants of the main window by object name, so the string must match exactly.
// The result is null when nothing matches, and callers here use it without testing.
QAction* action(const char* name) {
    return KYVProgram->findChild<QAction*>(QString::fromLatin1(name));
}
void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
}
// Chooses an item of the Edit menu as the user does: the menu opens, then the item.
void choose(const char* name) {
    // Emitting the signal runs the slots connected to it without putting a popup on screen. It has
    // to come before the enabled check, because an item's state is only looked at once the menu
    // has been told it is opening.
    emit control<QMenu>("Edit1")->aboutToShow();
    QAction* item = action(name);
    // On failure this returns from the helper alone: the test is marked failed, but the calling
    // function carries on with its next line. The check matters because triggering a disabled
    // action does nothing and would otherwise pass silently.
    QVERIFY2(item->isEnabled(), name);
    item->trigger();
}

// The items of the Edit menu that are enabled, as the menu shows them when it opens.
QStringList enabledItems() {
    QMenu* menu = control<QMenu>("Edit1");
    emit menu->aboutToShow();
    QStringList enabled;
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->isEnabled())
            enabled.append(item->objectName());
    return enabled;
}

// Items expected to be enabled whichever pane has the focus and with nothing selected, listed in
// menu order so that they can be joined to other expected names. This holds for a writable
// document only: once the editing pane is read-only, Replace1 is greyed too.
const QStringList kAlways{"SelectAll1", "Find1",     "FindNext1", "FindPrevious1",
                          "Replace1",   "GoToLine1", "GoToClass1"};

// The line the caret is on (from 1), and whether it is in view.
int caretLine() {
    // Scintilla counts lines from 0, so 1 is added to match the numbers a user types in the Go to
    // Line box.
    return int(editingCode()->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                            editingCode()->SendScintilla(Sci::SCI_GETCURRENTPOS))) +
           1;
}
bool caretLineInView() {
    const long first = editingCode()->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long shown = editingCode()->SendScintilla(Sci::SCI_LINESONSCREEN);
    const long line = caretLine() - 1;
    return line >= first && line < first + shown;
}

// Types `number` into the Go to Line box and presses its OK button.
ModalAnswerer::Answer typeLine(const QString& number) {
    // The number is captured by value because the lambda runs later, when the dialog is up and
    // this function has long returned.
    return [number](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("lineNumber"));
        // The box opens with the caret's line already in it. Selecting that first makes the typing
        // replace it; otherwise "400" would be added to a proposed "3".
        edit->selectAll();
        // Keys are sent one at a time rather than by setting the text, so the box gets to refuse
        // single characters, as the "2x5" row needs.
        QTest::keyClicks(edit, number);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs goToLine with goToLine_data by
// name. Each test builds its own environment and windows, so none depends on what another left
// behind.
class EditMenuTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and after each data row, including when one fails. The test's
    // local TestEnvironment has already been destroyed by then, so the windows outlive it for a
    // moment.
    void cleanup() { destroyWindowSet(); }

    void itemsAndKeys();
    void greyedUntilTheyCanAct();
    void clipboardInTheEditingPane();
    void copyAndSelectAllInAReferencePane();
    void goToLine_data();
    void goToLine();
    void goToLineCancelled();
    void helpDescribesTheEditMenu();
};

void EditMenuTest::itemsAndKeys() {
    TestEnvironment env;
    startEditing(env, "x\r\n");
    QStringList menus;
    for (QAction* menu : KYVProgram->menuBar()->actions())
        menus.append(menu->text());
    QCOMPARE(menus, (QStringList{"File", "Edit", "Tools", "Windows", "Search", "Help"}));

    // One expected menu entry; a null name stands for a separator. The keys are compared as a
    // whole list, so their order matters: Ctrl+Y has to come before Ctrl+Shift+Z for Redo.
    struct Item {
        const char* name;
        const char* text;
        QList<QKeySequence> keys;
    };
    const Item items[] = {
        {"Undo1", "Undo", {QKeySequence(QStringLiteral("Ctrl+Z"))}},
        {"Redo1",
         "Redo",
         {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}},
        {nullptr, nullptr, {}},
        {"Cut1", "Cut", {QKeySequence(QStringLiteral("Ctrl+X"))}},
        {"Copy1", "Copy", {QKeySequence(QStringLiteral("Ctrl+C"))}},
        {"Paste1", "Paste", {QKeySequence(QStringLiteral("Ctrl+V"))}},
        {"SelectAll1", "Select All", {}},
        {nullptr, nullptr, {}},
        {"Find1", "Find...", {QKeySequence(QStringLiteral("Ctrl+F"))}},
        {"FindNext1", "Find Next", {QKeySequence(QStringLiteral("F3"))}},
        {"FindPrevious1", "Find Previous", {QKeySequence(QStringLiteral("Shift+F3"))}},
        {"Replace1", "Replace...", {QKeySequence(QStringLiteral("Ctrl+R"))}},
        {"GoToLine1", "Go to Line...", {QKeySequence(QStringLiteral("Ctrl+G"))}},
        {"GoToClass1", "Go to Class...", {QKeySequence(QStringLiteral("Ctrl+Shift+O"))}},
        {nullptr, nullptr, {}},
        {"ToggleComment1", "Toggle Comment", {QKeySequence(QStringLiteral("Ctrl+/"))}},
        {"QuickFix1", "Quick Fix", {QKeySequence(QStringLiteral("Ctrl+."))}},
    };
    const QList<QAction*> shown = control<QMenu>("Edit1")->actions();
    // Must come before the loop, which indexes items by the menu's own size: a longer menu would
    // read past the end of the array.
    QCOMPARE(shown.size(), qsizetype(std::size(items)));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Item& item = items[i];
        if (!item.name) {
            QVERIFY(shown[i]->isSeparator());
            continue;
        }
        QCOMPARE(shown[i]->objectName(), QString::fromLatin1(item.name));
        QCOMPARE(shown[i]->text(), QString::fromLatin1(item.text));
        QCOMPARE(shown[i]->shortcuts(), item.keys);
    }
    // Ctrl+A stays Save As.
    QCOMPARE(action("SaveAs1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
}

void EditMenuTest::greyedUntilTheyCanAct() {
    TestEnvironment env;
    startEditing(env, "abc\r\n");
    // Tests share the application's clipboard, so it is emptied first; text left in it would
    // enable Paste and break the exact comparison that follows.
    QGuiApplication::clipboard()->clear();
    // With no selection, an empty clipboard and no edit yet, Cut, Copy, Paste, Undo and Redo are
    // all expected to be missing. The constant is copied because << appends to the list it is
    // given.
    QCOMPARE(enabledItems(), QStringList(kAlways) << "ToggleComment1");
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QVERIFY(enabledItems().contains(QStringLiteral("Paste1")));

    editingCode()->SendScintilla(Sci::SCI_DOCUMENTEND);
    QTest::keyClicks(editingCode(), QStringLiteral("d"));
    // Typing one letter adds Undo, and the clipboard text adds Paste. Both stand ahead of
    // SelectAll1 in the menu, hence the order of the sum.
    QCOMPARE(enabledItems(), QStringList{"Undo1"} + QStringList{"Paste1"} + kAlways +
                                 QStringList{"ToggleComment1"});
    press(editingCode(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(enabledItems().contains(QStringLiteral("Redo1")));
    QVERIFY(!enabledItems().contains(QStringLiteral("Undo1")));
    // Redoing the only undone step empties the redo list and leaves the typed "d" as an undoable
    // step again, which the check after the return to the editing pane relies on.
    press(editingCode(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!enabledItems().contains(QStringLiteral("Redo1")));

    editingCode()->SendScintilla(Sci::SCI_SETSEL, 0UL, 2L);
    QVERIFY(enabledItems().contains(QStringLiteral("Cut1")));
    QVERIFY(enabledItems().contains(QStringLiteral("Copy1")));

    // In a reference pane only Copy and Select All act there; Undo and the rest that change
    // text are greyed.
    TextPane* ammo = KYVProgram->paneByName(QStringLiteral("ammobox"));
    // Moving the focus is what switches the states. The clipboard still holds text and the editing
    // pane still has its selection and its undo step, yet Paste, Cut, Copy and Undo must all be
    // missing from the next list.
    ammo->setFocus();
    QCOMPARE(enabledItems(), kAlways);
    ammo->setSelStart(0);
    ammo->setSelLength(3);
    QCOMPARE(enabledItems(), QStringList{"Copy1"} + kAlways);
    // Back in the editing pane, its own state shows again.
    editingPane()->setFocus();
    QVERIFY(enabledItems().contains(QStringLiteral("Undo1")));

    // A read-only document: nothing changes it.
    editingPane()->setReadOnly(true);
    QVERIFY(!enabledItems().contains(QStringLiteral("Replace1")));
    QVERIFY(!enabledItems().contains(QStringLiteral("Undo1")));
    QVERIFY(!enabledItems().contains(QStringLiteral("ToggleComment1")));
}

void EditMenuTest::clipboardInTheEditingPane() {
    TestEnvironment env;
    startEditing(env, "alpha beta\r\n");
    // The keys.
    editingCode()->SendScintilla(Sci::SCI_SETSEL, 0UL, 5L);
    press(editingCode(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
    QCOMPARE(editingPane()->text(), QStringLiteral(" beta\n"));
    editingCode()->SendScintilla(Sci::SCI_DOCUMENTEND);
    press(editingCode(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editingPane()->text(), QStringLiteral(" beta\nalpha"));
    // The menu's items.
    editingCode()->SendScintilla(Sci::SCI_SETSEL, 1UL, 5L);
    choose("Copy1");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
    choose("Cut1");
    QCOMPARE(editingPane()->text(), QStringLiteral(" \nalpha"));
    // Cut leaves the caret after the space, so the two pastes land side by side. Pasting twice
    // also shows that each paste is its own undo step: one Undo removes one "beta" only.
    choose("Paste1");
    choose("Paste1");
    QCOMPARE(editingPane()->text(), QStringLiteral(" betabeta\nalpha"));
    choose("Undo1");
    QCOMPARE(editingPane()->text(), QStringLiteral(" beta\nalpha"));
    choose("Redo1");
    QCOMPARE(editingPane()->text(), QStringLiteral(" betabeta\nalpha"));
    choose("SelectAll1");
    QCOMPARE(editingPane()->selectedText(), editingPane()->text());
    // Ctrl+A is still Save As: the save dialog opens, and is cancelled.
    ModalAnswerer answerer;
    // The answer has to be queued before the key is pressed, since a modal dialog holds up the
    // caller until it is closed.
    answerer.queue(ModalAnswerer::reject());
    // Drops the selection left by Select All, so that the zero length checked below proves Ctrl+A
    // selected nothing.
    editingCode()->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    press(editingCode(), Qt::Key_A, Qt::ControlModifier);
    // Zero pending answers means that a dialog really opened and used up the queued one.
    QCOMPARE(answerer.pendingAnswers(), 0);
    QCOMPARE(editingPane()->selLength(), 0);
}

void EditMenuTest::copyAndSelectAllInAReferencePane() {
    TestEnvironment env;
    env.writeSmallData("x\r\n");
    env.writeFile(QStringLiteral("weps.kyv"), "RifleBase\r\nPistolBase : RifleBase\r\n");
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    // QApplication::focusWidget() gives null while the window is inactive, so the focus check
    // below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
    KYVProgram->findChild<QAction*>(QStringLiteral("WeaponClasses1"))->trigger();
    auto* weapons = KYVProgram->findChild<RichTextPane*>(QStringLiteral("weaponbox"));
    weapons->setFocus();
    // The focus goes to the editor inside the pane, not to the pane itself, and may arrive only
    // after some events, hence the retrying comparison.
    QTRY_COMPARE(QApplication::focusWidget(), weapons->editor());

    choose("SelectAll1");
    QCOMPARE(weapons->selectedText(), weapons->text());
    QCOMPARE(editingPane()->selLength(), 0); // the editing pane is left alone
    // Emptied so that the text found afterwards can only have come from the Copy item.
    QGuiApplication::clipboard()->clear();
    choose("Copy1");
    QCOMPARE(QGuiApplication::clipboard()->text(), weapons->text());
    // Ctrl+C there.
    weapons->setSelStart(0);
    // Nine characters are exactly "RifleBase", the first line of weps.kyv written above.
    weapons->setSelLength(9);
    press(weapons->editor(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("RifleBase"));
    // Pasted into the document.
    editingPane()->setFocus();
    editingCode()->SendScintilla(Sci::SCI_DOCUMENTEND);
    press(editingCode(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editingPane()->text(), QStringLiteral("x\nRifleBase"));
}

void EditMenuTest::goToLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");
    QTest::newRow("the first line") << "1" << 1;
    QTest::newRow("a line far down") << "400" << 400;
    QTest::newRow("the last line") << "501" << 501;
    QTest::newRow("0: the first line") << "0" << 1;
    QTest::newRow("past the end: the last line") << "502" << 501;
    QTest::newRow("far past the end") << "99999999999999999999999999" << 501;
    QTest::newRow("letters are not taken") << "2x5" << 25;
}

void EditMenuTest::goToLine() {
    QFETCH(QString, typed);
    QFETCH(int, line);
    QByteArray document;
    for (int i = 1; i <= 500; ++i)
        document += "    line " + QByteArray::number(i) + "\r\n";
    TestEnvironment env;
    startEditing(env, document);
    // Each of the first lines has 10 characters before its line break, so position 30 falls in the
    // third line, whether the break takes one byte or two. That is where the "3" expected in the
    // box comes from.
    editingCode()->SendScintilla(Sci::SCI_GOTOPOS, 30UL);
    ModalAnswerer answerer;
    QString label;
    answerer.queue([&label, typed](QWidget* modal) {
        QCOMPARE(modal->windowTitle(), QStringLiteral("Go to Line"));
        // The proposed number is read before typeLine overwrites it, and kept outside the lambda
        // so that it can be compared once the dialog has closed.
        label = modal->findChild<QLineEdit*>(QStringLiteral("lineNumber"))->text();
        typeLine(typed)(modal);
    });
    press(editingCode(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(answerer.pendingAnswers(), 0);
    QCOMPARE(label, QStringLiteral("3")); // the caret's line proposed
    QCOMPARE(caretLine(), line);
    // The caret must stand at the very start of the line, ahead of its four spaces, not merely
    // somewhere on it.
    QCOMPARE(editingCode()->SendScintilla(Sci::SCI_GETCURRENTPOS),
             editingCode()->SendScintilla(Sci::SCI_POSITIONFROMLINE,
                                          static_cast<unsigned long>(line - 1)));
    QVERIFY(caretLineInView());
    // The text takes the focus as the window is active again.
    QCOMPARE(KYVProgram->focusWidget(), editingCode());
}

void EditMenuTest::goToLineCancelled() {
    TestEnvironment env;
    startEditing(env, "a\r\nb\r\nc\r\n");
    editingCode()->SendScintilla(Sci::SCI_GOTOPOS, 2UL);
    ModalAnswerer answerer;
    answerer.queue(ModalAnswerer::reject());
    choose("GoToLine1");
    QCOMPARE(answerer.pendingAnswers(), 0);
    // The caret was moved off position 0 beforehand, so finding it still at 2 shows that
    // cancelling left it alone.
    QCOMPARE(editingCode()->SendScintilla(Sci::SCI_GETCURRENTPOS), 2L);
    // An empty box cannot be taken.
    answerer.queue([](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("lineNumber"))->clear();
        QVERIFY(!modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        // With OK disabled the dialog has to be closed this way, or choose() below would never
        // return.
        static_cast<QDialog*>(modal)->reject();
    });
    choose("GoToLine1");
    QCOMPARE(answerer.pendingAnswers(), 0);
}

// The bundled help document tells of the Edit menu, read whole to its last section, and no
// longer says that the document cannot be searched.
void EditMenuTest::helpDescribesTheEditMenu() {
    TestEnvironment env;
    env.copyBundledData();
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    const QString help = Form2->ui.RichEdit1->text();
    // Passing the phrase as the failure message shows which one is missing from the help text.
    for (const char* part :
         {"Edit menu", "Find... (Ctrl+F)", "Replace... (Ctrl+R)", "Go to Line... (Ctrl+G)",
          "Toggle Comment (Ctrl+/)", "Open Recent", "Writing a class: a short example"})
        QVERIFY2(help.contains(QString::fromLatin1(part)), part);
    QVERIFY(!help.contains(QStringLiteral("cannot be searched")));
    QVERIFY(help.contains(QStringLiteral("\\1 or $1")));
}

// Supplies main() with a QApplication, which the widgets and the clipboard need. The moc include
// after it is required because the Q_OBJECT class is defined in a source file rather than a
// header.
QTEST_MAIN(EditMenuTest)
#include "tst_editmenu.moc"
