// The Search menu, the find dialog and Find Next in the reference panes.

#include "modalanswerer.h"
#include "platform/richtext/richtextpane.h"
#include "platform/textpane.h"
#include "platform/textsearch.h"
#include "platform/widgets/finddialog.h"
#include "platform/widgets/tabstrip.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacearea.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The data files that start() creates, all in one form. Nothing in the tests depends on the order
// of the names.
const char* const kReferenceFiles[] = {"ammos.kyv", "weps.kyv",  "highs.kyv", "lands.kyv",
                                       "airs.kyv",  "ships.kyv", "miscs.kyv"};

// Starts the program on small data files.
void start(const TestEnvironment& env) {
    // The text of a file starts with the word "classes", and dialogControls() depends on that: it
    // searches a freshly loaded pane for that word and expects it at 0 with length 7.
    for (const char* name : kReferenceFiles)
        env.writeFile(QString::fromLatin1(name), QByteArray("classes of ") + name + "\r\n");
    env.writeFile(QStringLiteral("template.kyv"), "class A {\r\n};\r\n");
    env.writeFile(QStringLiteral("helpfiledoc.rtf"), "help");
    env.writePreferences("1\r\nTEMPLATE");
    // The files and preferences above must be on disk before these two calls, since start-up is
    // what reads them. createWindowSet() also comes before the first use of KYVProgram in the
    // helpers.
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
}

// Finds a pane by object name. Classes derived from TextPane match too, so "airbox" is found here
// although searchesTheTextShownNow() needs it as a RichTextPane. An unknown name gives null, which
// the callers do not test for.
TextPane* pane(const char* name) {
    return KYVProgram->findChild<TextPane*>(QString::fromLatin1(name));
}

// Runs a menu command by the object name of its QAction, so the tests go through the same signal
// as a click in the menu without opening it.
void trigger(const char* action) {
    auto* item = KYVProgram->findChild<QAction*>(QString::fromLatin1(action));
    // Leaves the helper when the action does not exist, with the name in the failure message, so
    // that item is not used as a null pointer below.
    QVERIFY2(item, action);
    item->trigger();
}

// Looks the dialog up afresh at each call. A hidden dialog is found as well, and the tests count
// on that: after closing it they still ask dialog() for its visibility and position, so closing
// has to hide the object and not delete it.
FindDialog* dialog() {
    return KYVProgram->findChild<FindDialog*>(QStringLiteral("FindDialog1"));
}

// Needs a dialog that exists already, so a Search command has to be triggered first.
template <typename T> T* dialogChild(const char* name) {
    return dialog()->findChild<T*>(QString::fromLatin1(name));
}

// Types the find text into the dialog's box, replacing what was there.
void typeFindText(const QString& text) {
    auto* edit = dialogChild<QLineEdit>("findEdit");
    // Selecting and deleting first leaves the box empty, so the new text has its whole length
    // limit available and nothing of the previous search is left in front of it. The text goes in
    // as key presses, and therefore the box's own limit applies to it as it does to a user's
    // typing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void pressFindNext() {
    // A real click, which a disabled button ignores. The find text has to be typed before, because
    // the button is disabled while the box is empty.
    QTest::mouseClick(dialogChild<QPushButton>("findNextButton"), Qt::LeftButton);
}

// The reference pane drawn on top of the others in the workspace window.
QString topReferencePane() {
    // Visibility plays no part: a pane that is hidden but last in the stacking order is still the
    // answer, as searchCommands() expects for its hidden target. The editing pane is left out by
    // name. The result is empty if no reference pane exists.
    QString top;
    for (QObject* child : control<WorkspaceArea>("centralwidget")->children())
        if (qobject_cast<TextPane*>(child) && child->objectName() != QLatin1String("editingtext"))
            top = child->objectName(); // children are kept in stacking order, topmost last
    return top;
}

// Start and length as one pair, so that a single comparison checks both. A length of 0 is a bare
// caret; (0, 0) is what the tests expect of a pane in which nothing has been found.
QPair<int, int> selection(const TextPane* p) {
    return {p->selStart(), p->selLength()};
}

} // namespace

// Tests of the search from the bare function up to the whole program. Apart from
// findInRangeFunction(), a test creates its own TestEnvironment and ModalAnswerer, calls start(),
// gives a pane known text, triggers a Search command to set the target and open the dialog, and
// then reads the pane's selection. QtTest calls a "_data" slot first and runs the test of the same
// name once for each row.
class ReferenceSearchTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each row, when the test's local TestEnvironment is already gone. It also runs
    // after the rows of findInRangeFunction(), which open no window, so destroyWindowSet() has to
    // cope with there being no window set.
    void cleanup() { destroyWindowSet(); }

    void findInRangeFunction_data();
    void findInRangeFunction();
    void searchCommands_data();
    void searchCommands();
    void dialogControls();
    void caseSensitiveAndInertBoxes_data();
    void caseSensitiveAndInertBoxes();
    void successiveMatches();
    void startPosition_data();
    void startPosition();
    void dialogPosition_data();
    void dialogPosition();
    void targetKeptBehindAnotherPane_data();
    void targetKeptBehindAnotherPane();
    void hiddenPane_data();
    void hiddenPane();
    void searchesTheTextShownNow();
};

// The range is half open: a match must lie wholly between from and to, with to excluded. In "ab
// ab" the second match takes up 3 and 4, so it is found with to = 5 and not with to = 4. The two
// ends are treated differently when out of bounds: a to of 99 counts as the end of the text, while
// a negative from finds nothing even though "a" stands at 0. An empty find text finds nothing.
void ReferenceSearchTest::findInRangeFunction_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: the end of the text
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("found");
    QTest::newRow("at start") << "ab ab"
                              << "ab" << 0 << -1 << true << 0;
    QTest::newRow("from inside a match") << "ab ab"
                                         << "ab" << 1 << -1 << true << 3;
    QTest::newRow("match ending at the end") << "ab ab"
                                             << "ab" << 3 << -1 << true << 3;
    QTest::newRow("nothing after from") << "ab ab"
                                        << "ab" << 4 << -1 << true << -1;
    QTest::newRow("from at the end") << "ab"
                                     << "b" << 2 << -1 << true << -1;
    QTest::newRow("from past the end") << "ab"
                                       << "b" << 9 << -1 << true << -1;
    QTest::newRow("negative from") << "ab"
                                   << "a" << -1 << -1 << true << -1;
    QTest::newRow("case differs") << "Class"
                                  << "class" << 0 << -1 << true << -1;
    QTest::newRow("empty find text") << "ab"
                                     << "" << 0 << -1 << true << -1;
    QTest::newRow("across a line break") << "a\nb"
                                         << "a\nb" << 0 << -1 << true << 0;
    QTest::newRow("longer than the text") << "ab"
                                          << "abc" << 0 << -1 << true << -1;
    QTest::newRow("match ending at the range's end") << "ab ab"
                                                     << "ab" << 1 << 5 << true << 3;
    QTest::newRow("match crossing the range's end") << "ab ab"
                                                    << "ab" << 1 << 4 << true << -1;
    QTest::newRow("range ending before it starts") << "ab ab"
                                                   << "ab" << 3 << 1 << true << -1;
    QTest::newRow("range past the end") << "ab ab"
                                        << "ab" << 1 << 99 << true << 3;
    QTest::newRow("case ignored") << "Class"
                                  << "cLASS" << 0 << -1 << false << 0;
}

void ReferenceSearchTest::findInRangeFunction() {
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, matchCase);
    QFETCH(int, found);
    // The -1 of the table is turned into the text's length here, so findInRange() itself is not
    // handed a negative end. Other values, such as 99 for a text of 5, are passed on unchanged.
    QCOMPARE(findInRange(text, what, from, to < 0 ? text.size() : to,
                         matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive),
             qsizetype(found));
}

// Each Search command: target, tab selected without the tab-change handling, pane in
// front with its visibility kept, dialog open.
void ReferenceSearchTest::searchCommands_data() {
    // The tab column is the index that the command has to select in PageControl1; the target is
    // the object name of the pane it brings to the front.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("tab");
    QTest::newRow("Ammo1") << "Ammo1"
                           << "ammobox" << 0;
    QTest::newRow("Weapons1") << "Weapons1"
                              << "weaponbox" << 1;
    QTest::newRow("findhigh") << "findhigh"
                              << "highbox" << 2;
    QTest::newRow("findland") << "findland"
                              << "landbox" << 3;
    QTest::newRow("findair") << "findair"
                             << "airbox" << 4;
    QTest::newRow("findsea") << "findsea"
                             << "seabox" << 5;
    QTest::newRow("findmisc") << "findmisc"
                              << "miscbox" << 6;
}

void ReferenceSearchTest::searchCommands() {
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(int, tab);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    // No target is set until the first Search command.
    QVERIFY(KYVProgram->searchTarget().isEmpty());
    // Start from another tab, and with the target pane hidden, so that every change shows.
    control<TabStrip>("PageControl1")->setCurrentIndex(tab == 5 ? 6 : 5);
    pane("miscbox")->raise();
    if (tab != 6)
        pane("weaponbox")->raise();
    // Hidden before the command runs, so the test can tell that bringing a pane to the front does
    // not also show it.
    KYVProgram->findChild<TextPane*>(target)->hide();
    // Created after the tab was changed above, so that this change is not counted and the size
    // stays 0 unless the command itself emits the signal.
    QSignalSpy tabChanges(control<TabStrip>("PageControl1"), &TabStrip::currentChanged);

    // The temporary byte array lives until the end of the statement, so the pointer stays valid
    // for the whole call.
    trigger(action.toLatin1().constData());
    QCOMPARE(KYVProgram->searchTarget(), target);
    QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), tab);
    // The tab has moved, as the line before shows, yet the signal stayed silent: the command
    // selects the tab without starting what a user's click on it would.
    QCOMPARE(tabChanges.size(), 0);
    QCOMPARE(topReferencePane(), target);
    QVERIFY(KYVProgram->findChild<TextPane*>(target)->isHidden());
    QVERIFY(dialog()->isVisible());
    QVERIFY(!dialog()->isModal());
    // Window activation arrives through the event loop, so it is waited for and not read at once.
    QTRY_COMPARE(QApplication::activeWindow(), dialog());

    // The target stays set once the dialog is closed.
    dialogChild<QPushButton>("cancelButton")->click();
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(KYVProgram->searchTarget(), target);
    // No message box was shown on the way.
    QVERIFY(answerer.seen.isEmpty());
}

// The dialog's controls as shown, its length limit and its memory of the find text.
void ReferenceSearchTest::dialogControls() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    trigger("Ammo1");
    QVERIFY(dialogChild<QCheckBox>("wholeWordCheck")->isVisible());
    QVERIFY(dialogChild<QCheckBox>("matchCaseCheck")->isVisible());
    QVERIFY(dialogChild<QRadioButton>("downButton")->isChecked());
    QVERIFY(!dialogChild<QRadioButton>("downButton")->isEnabled());
    QVERIFY(!dialogChild<QRadioButton>("upButton")->isEnabled());
    // Nothing to find yet: Find Next is not offered.
    QVERIFY(!dialogChild<QPushButton>("findNextButton")->isEnabled());

    // 300 characters are typed and 255 kept: the box takes no more once it is full, and what was
    // typed up to then stays.
    typeFindText(QString(300, u'x'));
    QCOMPARE(dialog()->findText(), QString(255, u'x'));
    QVERIFY(dialogChild<QPushButton>("findNextButton")->isEnabled());

    typeFindText(QStringLiteral("classes"));
    // Sent to the dialog itself and not to the text box; dialogPosition() covers Escape pressed in
    // the box.
    QTest::keyClick(dialog(), Qt::Key_Escape);
    QVERIFY(!dialog()->isVisible());
    // A different command than before, so the remembered find text belongs to the dialog and not
    // to a pane.
    trigger("Weapons1");
    QCOMPARE(dialog()->findText(), QStringLiteral("classes"));

    // Enter in the find text box is Find Next.
    QTest::keyClick(dialogChild<QLineEdit>("findEdit"), Qt::Key_Return);
    // "classes" has 7 characters and stands at the start of the text that start() wrote, hence 0
    // and 7.
    QCOMPARE(selection(pane("weaponbox")), qMakePair(0, 7));
    QVERIFY(dialog()->isVisible());
}

// The check boxes can be ticked but change nothing: the search is case-sensitive and finds parts
// of words whatever they say. In "xAmmox Ammo" with both ticked, a whole-word search would give 7;
// the expected 1 is the match inside the first word.
void ReferenceSearchTest::caseSensitiveAndInertBoxes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("found"); // -1: nothing selected

    QTest::newRow("capitals do not match lower case") << "class ammo"
                                                      << "AMMO" << false << false << -1;
    QTest::newRow("lower case skips capitals") << "AMMO ammo"
                                               << "ammo" << false << false << 5;
    QTest::newRow("match case ticked") << "AMMO ammo"
                                       << "ammo" << false << true << 5;
    QTest::newRow("match case ticked, capitals") << "class ammo"
                                                 << "AMMO" << false << true << -1;
    QTest::newRow("whole word ticked, part of a word") << "Ammunition"
                                                       << "Ammu" << true << false << 0;
    QTest::newRow("both ticked") << "xAmmox Ammo"
                                 << "Ammo" << true << true << 1;
}

void ReferenceSearchTest::caseSensitiveAndInertBoxes() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(int, found);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    // Replaces the loaded text before the search. Nothing is selected afterwards, so the search
    // begins at 0.
    pane("ammobox")->setText(text);
    trigger("Ammo1");
    typeFindText(find);
    if (wholeWord)
        QTest::mouseClick(dialogChild<QCheckBox>("wholeWordCheck"), Qt::LeftButton);
    if (matchCase)
        QTest::mouseClick(dialogChild<QCheckBox>("matchCaseCheck"), Qt::LeftButton);
    // Makes sure the clicks really changed the boxes. Without this check, a click that missed
    // would look the same as a box without effect.
    QCOMPARE(dialogChild<QCheckBox>("wholeWordCheck")->isChecked(), wholeWord);
    QCOMPARE(dialogChild<QCheckBox>("matchCaseCheck")->isChecked(), matchCase);

    pressFindNext();
    if (found < 0)
        QCOMPARE(selection(pane("ammobox")), qMakePair(0, 0));
    else
        QCOMPARE(selection(pane("ammobox")), qMakePair(found, int(find.size())));
    QVERIFY(answerer.seen.isEmpty()); // no message either way
}

// "ab ab ab": 0, 3, 6, and then the last match stays; focus in the pane, dialog open.
void ReferenceSearchTest::successiveMatches() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    pane("landbox")->setText(QStringLiteral("ab ab ab"));
    trigger("findland");
    // Waiting for the dialog to become active first gives the later wait for the main window
    // something to show: activation has to move from one to the other.
    QTRY_COMPARE(QApplication::activeWindow(), dialog());
    typeFindText(QStringLiteral("ab"));
    // After a match the search goes on from its end: 0 + 2 finds 3, 3 + 2 finds 6, and 6 + 2 is
    // the end of the 8 characters. The search does not wrap round to the start, so the last two
    // presses leave 6 selected.
    for (int expected : {0, 3, 6, 6, 6}) {
        pressFindNext();
        QCOMPARE(selection(pane("landbox")), qMakePair(expected, 2));
        QCOMPARE(pane("landbox")->selectedText(), QStringLiteral("ab"));
        QVERIFY(dialog()->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), KYVProgram);
        // The focus belongs to the editor inside the pane, not to the pane widget.
        QCOMPARE(QApplication::focusWidget(), pane("landbox")->editor());
    }
    QVERIFY(answerer.seen.isEmpty());
}

// Where Find Next starts: after a selection, or at 0 when there is none, wherever the
// caret is.
void ReferenceSearchTest::startPosition_data() {
    // Matches in "ab ab ab" stand at 0, 3 and 6. With 1 character selected at 1 the search starts
    // at 2 and finds 3. With 4 selected from 0 it starts at 4, inside the match at 3, and finds 6.
    // With all 8 selected nothing is left to search. A caret at 8 has no selection, so the search
    // starts at 0 and finds the first match.
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("found"); // -1: the selection stays

    QTest::newRow("caret in the middle") << 4 << 0 << 0;
    QTest::newRow("caret at the end") << 8 << 0 << 0;
    QTest::newRow("caret inside the first match") << 1 << 0 << 0;
    QTest::newRow("one character selected") << 1 << 1 << 3;
    QTest::newRow("selection ending inside a match") << 0 << 4 << 6;
    QTest::newRow("everything selected") << 0 << 8 << -1;
}

void ReferenceSearchTest::startPosition() {
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, found);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    TextPane* sea = pane("seabox");
    sea->setText(QStringLiteral("ab ab ab"));
    // The start is set before the length, which then extends the selection from there. Both are
    // set before the Search command, so the command must leave the pane's selection alone.
    sea->setSelStart(selStart);
    sea->setSelLength(selLength);
    trigger("findsea");
    typeFindText(QStringLiteral("ab"));
    pressFindNext();
    if (found < 0)
        QCOMPARE(selection(sea), qMakePair(selStart, selLength));
    else
        QCOMPARE(selection(sea), qMakePair(found, 2));
}

// Opens at 400, 200; an open dialog stays where the user put it; once closed (however),
// it opens at 400, 200 again.
void ReferenceSearchTest::dialogPosition_data() {
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("window closed") << "close";
}

void ReferenceSearchTest::dialogPosition() {
    QFETCH(QString, closeBy);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    trigger("Ammo1");
    // The frame's position can be relied on once the window is on the screen, so the test waits
    // before reading it.
    QVERIFY(QTest::qWaitForWindowExposed(dialog()));
    QCOMPARE(dialog()->frameGeometry().topLeft(), QPoint(400, 200));

    // The user drags it elsewhere; another Search command leaves it there and brings it
    // to the top.
    dialog()->move(612, 333);
    // The main window is made active on purpose. Otherwise the dialog would still be active from
    // its opening, and the wait below would pass without the command having done anything.
    KYVProgram->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), KYVProgram);
    trigger("findair");
    QCOMPARE(dialog()->frameGeometry().topLeft(), QPoint(612, 333));
    QTRY_COMPARE(QApplication::activeWindow(), dialog());
    QCOMPARE(KYVProgram->searchTarget(), QStringLiteral("airbox"));

    if (closeBy == QLatin1String("Cancel"))
        QTest::mouseClick(dialogChild<QPushButton>("cancelButton"), Qt::LeftButton);
    else if (closeBy == QLatin1String("Escape"))
        QTest::keyClick(dialogChild<QLineEdit>("findEdit"), Qt::Key_Escape);
    else
        QVERIFY(dialog()->close());
    QVERIFY(!dialog()->isVisible());
    // Closing does not move the dialog back. The position is reset by the next opening, which the
    // last lines check.
    QCOMPARE(dialog()->frameGeometry().topLeft(), QPoint(612, 333));

    trigger("findmisc");
    QVERIFY(dialog()->isVisible());
    QCOMPARE(dialog()->frameGeometry().topLeft(), QPoint(400, 200));
}

// The target stays the pane of the last Search command when another pane is brought in
// front: the match is selected behind it and the focus goes there.
void ReferenceSearchTest::targetKeptBehindAnotherPane_data() {
    QTest::addColumn<QString>("frontBy");
    QTest::newRow("tab strip") << "tab";
    QTest::newRow("Windows menu") << "WeaponClasses1";
}

void ReferenceSearchTest::targetKeptBehindAnotherPane() {
    QFETCH(QString, frontBy);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    // Both texts contain "Shell", at 20 here and at 6 in the weapon pane, so a search in the wrong
    // pane shows up as a selection there.
    pane("ammobox")->setText(QStringLiteral("class Bullet;\nclass Shell;"));
    pane("weaponbox")->setText(QStringLiteral("class Shell;"));
    trigger("Ammo1");
    typeFindText(QStringLiteral("Shell"));

    if (frontBy == QLatin1String("tab")) {
        TabStrip* tabs = control<TabStrip>("PageControl1");
        // A real click on the second tab, so that the tab-change handling runs and brings the
        // other pane to the front. The Windows menu row reaches the same state through an action.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
    } else {
        trigger(frontBy.toLatin1().constData());
    }
    QCOMPARE(topReferencePane(), QStringLiteral("weaponbox"));

    pressFindNext();
    QCOMPARE(KYVProgram->searchTarget(), QStringLiteral("ammobox"));
    // "class Bullet;" and the line break take up 14 characters and "class " 6 more, so "Shell"
    // starts at 20.
    QCOMPARE(selection(pane("ammobox")), qMakePair(20, 5));
    QCOMPARE(selection(pane("weaponbox")), qMakePair(0, 0));
    QCOMPARE(topReferencePane(), QStringLiteral("weaponbox"));
    // Focus follows the activation of the main window, which is not immediate.
    QTRY_COMPARE(QApplication::focusWidget(), pane("ammobox")->editor());
}

// A hidden pane (its floating window closed) cannot take the focus: a match there is an
// error and the selection stays; without a match nothing happens.
void ReferenceSearchTest::hiddenPane_data() {
    // The messages expected from one press of Find Next, in order; an empty list means that the
    // press stays silent.
    QTest::addColumn<QString>("find");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("match") << "ab"
                           << QStringList{
                                  QStringLiteral("Cannot focus a disabled or invisible window.")};
    QTest::newRow("no match") << "xy" << QStringList();
}

void ReferenceSearchTest::hiddenPane() {
    QFETCH(QString, find);
    QFETCH(QStringList, messages);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    TextPane* high = pane("highbox");
    high->setText(QStringLiteral("ab ab ab"));
    // Selects the first match, so the next one to be found is at 3. That makes an unwanted move of
    // the selection visible.
    high->setSelStart(0);
    high->setSelLength(2);
    trigger("findhigh");
    // Hidden after the command has set the target, so that Find Next is what meets the hidden
    // pane.
    high->hide();
    typeFindText(find);
    pressFindNext();
    QCOMPARE(answerer.seenTexts(), messages);
    // The row without a match records no message, and reading the first entry of an empty list is
    // not allowed.
    if (!answerer.seen.isEmpty())
        QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
    // The focus error must come before the match at 3 is selected, otherwise the selection would
    // have moved already.
    QCOMPARE(selection(high), qMakePair(0, 2));
    QVERIFY(dialog()->isVisible());

    // Shown again, the pane takes the match.
    high->show();
    // The search starts again after the unchanged selection, at 2, and finds 3. The failed attempt
    // has therefore not used up a match. "xy" still finds nothing, and the first two characters
    // stay selected.
    pressFindNext();
    QCOMPARE(selection(high), find == QLatin1String("ab") ? qMakePair(3, 2) : qMakePair(0, 2));
}

// Find Next searches what the pane holds now: after its text was replaced, and after its
// editor was given a document of its own (as a loaded RTF file does).
void ReferenceSearchTest::searchesTheTextShownNow() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env);
    // Fetched as a RichTextPane because richEditor() is needed to exchange the document further
    // down.
    auto* air = KYVProgram->findChild<RichTextPane*>(QStringLiteral("airbox"));
    air->setText(QStringLiteral("class Plane;"));
    trigger("findair");
    typeFindText(QStringLiteral("Heli"));
    pressFindNext();
    QCOMPARE(selection(air), qMakePair(0, 0));

    air->setText(QStringLiteral("class Heli;"));
    pressFindNext();
    QCOMPARE(selection(air), qMakePair(6, 4));

    // Documents of the pane's own, each kept alive after the next one replaces it.
    for (const char* text : {"class Jet;\nclass Heli;", "class Glider;\nclass Heli;"}) {
        // QTextEdit::setDocument() does not take ownership. With the pane as parent, the document
        // outlives its replacement and is deleted together with the pane.
        auto* document = new QTextDocument(air);
        document->setPlainText(QString::fromLatin1(text));
        air->richEditor()->setDocument(document);
        // Puts the caret at the start with nothing selected, so that the search begins at 0 in the
        // new document.
        air->setSelStart(0);
        pressFindNext();
        // The two texts give different positions, 17 and 20. A search that still read an earlier
        // document would therefore select the wrong place.
        const int expected = int(QString::fromLatin1(text).indexOf(QStringLiteral("Heli")));
        QCOMPARE(selection(air), qMakePair(expected, 4));
        QCOMPARE(air->selectedText(), QStringLiteral("Heli"));
    }
}

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(ReferenceSearchTest)
#include "tst_referencesearch.moc"
