// Find and replace in the document: the editing pane's find bar driven with real keys and
// clicks, its count and marks, wrap-round, a bad pattern, Replace and Replace All.

#include "editingwindow.h"
#include "modalanswerer.h"
#include "platform/editor/documentfind.h"
#include "platform/editor/findbar.h"
#include "platform/editor/plaintextpane.h"
#include "platform/widgets/floatingwindow.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

FindBar* bar() {
    return control<FindBar>("findBar");
}
QLineEdit* findText() {
    return bar()->findChild<QLineEdit*>(QStringLiteral("findText"));
}
QLineEdit* replaceText() {
    return bar()->findChild<QLineEdit*>(QStringLiteral("replaceText"));
}
QString status() {
    return bar()->findChild<QLabel*>(QStringLiteral("findStatus"))->text();
}
QWidget* focused() {
    return QApplication::focusWidget();
}
// The selection as "start:text".
QString selection() {
    return QStringLiteral("%1:%2")
        .arg(editingPane()->selStart())
        .arg(editingPane()->selectedText());
}
void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
}
// Whether the match mark lies on byte `position`.
bool markedAt(long position) {
    return editingCode()->SendScintilla(Sci::SCI_INDICATORVALUEAT,
                                        static_cast<unsigned long>(DocumentFind::kIndicator),
                                        position) != 0;
}
void waitForCount() {
    QTRY_VERIFY(bar()->documentFind()->isDone());
}
// Where the text begins in the editor's viewport, right of the margins.
int textStart() {
    int x = int(editingCode()->SendScintilla(Sci::SCI_GETMARGINLEFT));
    for (unsigned long margin = 0; margin < 5; ++margin)
        x += int(editingCode()->SendScintilla(Sci::SCI_GETMARGINWIDTHN, margin));
    return x;
}
// Whether the characters from byte `start` to byte `end` of a line are all in view.
bool inView(long start, long end) {
    QsciScintilla* code = editingCode();
    const int left = int(code->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, start));
    const int right = int(code->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, end));
    const int top = int(code->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, start));
    const int height = int(code->SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
    return left >= textStart() && right <= code->viewport()->width() && top >= 0 &&
           top + height <= code->viewport()->height();
}

} // namespace

class FindBarTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void opensWithTheSelectionAndEscapeCloses();
    void typingSelectsTheFirstMatchAndCounts();
    void nextAndPreviousWrapRound();
    void options_data();
    void options();
    void badPattern();
    void replaceOneAtATime();
    void replaceAllIsOneStepOfUndo();
    void matchComesWhollyIntoView_data();
    void matchComesWhollyIntoView();
    void longMatchShowsItsEnd();
    void openingKeepsTheSelectionInView();
    void marksFollowTheText();
    void matchesComeIntoViewMarked();
    void goesWithTheFloatingPane();
    void findNextWithoutAFindText();
};

void FindBarTest::opensWithTheSelectionAndEscapeCloses() {
    TestEnvironment env;
    startEditing(env, "class A {\r\n    armor = 1;\r\n    armor = 2;\r\n};\r\n");
    QVERIFY(!bar()->isVisible());
    editingCode()->SendScintilla(Sci::SCI_SETSEL, 14UL, 19L); // the first "armor"
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar()->isVisible());
    QCOMPARE(bar()->window(), KYVProgram);
    QVERIFY(!replaceText()->isVisible());
    QCOMPARE(findText()->text(), QStringLiteral("armor"));
    QCOMPARE(findText()->selectedText(), QStringLiteral("armor"));
    QCOMPARE(focused(), findText());
    waitForCount();
    QCOMPARE(status(), QStringLiteral("1 of 2"));

    press(findText(), Qt::Key_Return);
    QCOMPARE(selection(), QStringLiteral("29:armor"));
    QCOMPARE(status(), QStringLiteral("2 of 2"));
    // Escape: the bar goes, the last match stays selected, the text has the focus.
    press(findText(), Qt::Key_Escape);
    QVERIFY(!bar()->isVisible());
    QCOMPARE(selection(), QStringLiteral("29:armor"));
    QCOMPARE(focused(), editingCode());
    QVERIFY(!markedAt(14));
    // A selection over several lines is not taken as the find text.
    editingCode()->SendScintilla(Sci::SCI_SETSEL, 0UL, 20L);
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(findText()->text(), QStringLiteral("armor"));
}

void FindBarTest::typingSelectsTheFirstMatchAndCounts() {
    TestEnvironment env;
    startEditing(env, "ab b abc abd\r\n");
    editingCode()->SendScintilla(Sci::SCI_GOTOPOS, 3UL);
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findText(), QStringLiteral("a"));
    // The first match from where the selection was, once counted.
    QTRY_COMPARE(status(), QStringLiteral("2 of 3"));
    QCOMPARE(selection(), QStringLiteral("5:a"));
    QTest::keyClicks(findText(), QStringLiteral("b"));
    QTRY_COMPARE(status(), QStringLiteral("2 of 3"));
    QCOMPARE(selection(), QStringLiteral("5:ab"));
    QTest::keyClicks(findText(), QStringLiteral("d"));
    QTRY_COMPARE(status(), QStringLiteral("1 of 1"));
    QCOMPARE(selection(), QStringLiteral("9:abd"));
    QTest::keyClicks(findText(), QStringLiteral("x"));
    QTRY_COMPARE(status(), QStringLiteral("No matches"));
    QCOMPARE(selection(), QStringLiteral("9:abd")); // nothing found: nothing moves
    press(findText(), Qt::Key_Backspace);
    press(findText(), Qt::Key_Backspace);
    QTRY_COMPARE(status(), QStringLiteral("3 of 3"));
    QCOMPARE(selection(), QStringLiteral("9:ab"));
    // The count without a match selected.
    editingCode()->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    QTRY_COMPARE(status(), QStringLiteral("3 matches"));
}

void FindBarTest::nextAndPreviousWrapRound() {
    TestEnvironment env;
    startEditing(env, "x a x a x a\r\n");
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findText(), QStringLiteral("a"));
    QTRY_COMPARE(status(), QStringLiteral("1 of 3"));
    press(findText(), Qt::Key_Return);
    QCOMPARE(status(), QStringLiteral("2 of 3"));
    press(findText(), Qt::Key_F3); // the Edit menu's Find Next, from the bar
    QCOMPARE(status(), QStringLiteral("3 of 3"));
    QCOMPARE(selection(), QStringLiteral("10:a"));
    press(findText(), Qt::Key_Return);
    QCOMPARE(selection(), QStringLiteral("2:a"));
    QCOMPARE(status(), QStringLiteral("1 of 3, reached the end, continued from the start"));
    press(findText(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selection(), QStringLiteral("10:a"));
    QCOMPARE(status(), QStringLiteral("3 of 3, reached the start, continued from the end"));
    press(findText(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(status(), QStringLiteral("2 of 3"));
    // The arrows of the bar do the same.
    QTest::mouseClick(bar()->findChild<QWidget*>(QStringLiteral("findPrevious")), Qt::LeftButton);
    QCOMPARE(selection(), QStringLiteral("2:a"));
    QTest::mouseClick(bar()->findChild<QWidget*>(QStringLiteral("findNext")), Qt::LeftButton);
    QCOMPARE(selection(), QStringLiteral("6:a"));
    // From the text, F3 goes on without the focus leaving it.
    press(findText(), Qt::Key_Escape);
    press(editingCode(), Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("10:a"));
    QCOMPARE(focused(), editingCode());
}

void FindBarTest::options_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("count");
    QTest::newRow("either case") << "Ab" << QStringList{} << "5 matches";
    QTest::newRow("match case") << "Ab" << QStringList{"matchCase"} << "1 match";
    QTest::newRow("whole word") << "ab" << QStringList{"wholeWord"} << "3 matches";
    QTest::newRow("whole word, match case")
        << "ab" << QStringList{"wholeWord", "matchCase"} << "1 match";
    QTest::newRow("regular expression")
        << "a.\\d" << QStringList{"regularExpression"} << "2 matches";
    QTest::newRow("the same, as it stands") << "a.\\d" << QStringList{} << "No matches";
    QTest::newRow("regular expression, whole word")
        << "\\w+b" << QStringList{"regularExpression", "wholeWord"} << "3 matches";
}

// Each box, ticked with the space key as a user would, changes what is found.
void FindBarTest::options() {
    QFETCH(QString, what);
    QFETCH(QStringList, boxes);
    QFETCH(QString, count);
    TestEnvironment env;
    startEditing(env, "ab Ab abc aB ax1 ab2\r\n");
    editingCode()->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findText(), what);
    for (const QString& name : boxes) {
        auto* box = bar()->findChild<QCheckBox*>(name);
        box->setFocus();
        press(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
    }
    QTRY_VERIFY(bar()->documentFind()->isDone());
    // The first match from the start is selected: its place shows first.
    const QString shown = status();
    QVERIFY2(shown == count || shown.endsWith(QStringLiteral(" of ") + count.section(u' ', 0, 0)),
             qPrintable(shown));
    if (count == QLatin1String("No matches"))
        QCOMPARE(shown, count);
    editingCode()->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    QTRY_COMPARE(status(), count);
}

void FindBarTest::badPattern() {
    TestEnvironment env;
    startEditing(env, "a(b) a(b)\r\n");
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    auto* pattern = bar()->findChild<QCheckBox*>(QStringLiteral("regularExpression"));
    pattern->click();
    QTest::keyClicks(findText(), QStringLiteral("a("));
    QVERIFY2(status().startsWith(QStringLiteral("Bad regular expression: ")), qPrintable(status()));
    QVERIFY(status().contains(QStringLiteral("at character 3")));
    const QString before = selection();
    press(findText(), Qt::Key_Return);
    press(findText(), Qt::Key_F3);
    QCOMPARE(selection(), before);
    press(findText(), Qt::Key_Backspace);
    QTest::keyClicks(findText(), QStringLiteral("\\(b\\)"));
    QTRY_COMPARE(status(), QStringLiteral("1 of 2"));
    QCOMPARE(selection(), QStringLiteral("0:a(b)"));
    // A text that is a bad pattern is found as it stands without the box.
    QTest::keyClicks(findText(), QStringLiteral("("));
    QVERIFY(status().startsWith(QStringLiteral("Bad regular expression: ")));
    pattern->click();
    QTRY_COMPARE(status(), QStringLiteral("No matches"));
}

void FindBarTest::replaceOneAtATime() {
    TestEnvironment env;
    startEditing(env, "cat cat dog cat\r\n");
    press(editingCode(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(bar()->isVisible());
    QVERIFY(replaceText()->isVisible());
    QTest::keyClicks(findText(), QStringLiteral("cat"));
    QTRY_COMPARE(status(), QStringLiteral("1 of 3"));
    replaceText()->setFocus();
    QTest::keyClicks(replaceText(), QStringLiteral("cow"));
    auto* replace = bar()->findChild<QPushButton*>(QStringLiteral("replaceOne"));
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editingPane()->text(), QStringLiteral("cow cat dog cat\n"));
    QCOMPARE(selection(), QStringLiteral("4:cat")); // the next match, ready
    press(replaceText(), Qt::Key_Return);           // Enter in the replace box replaces too
    QCOMPARE(editingPane()->text(), QStringLiteral("cow cow dog cat\n"));
    QTRY_COMPARE(status(), QStringLiteral("1 of 1"));
    // A selection that is no match is only a place to look from.
    editingCode()->SendScintilla(Sci::SCI_SETSEL, 8UL, 11L); // "dog"
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editingPane()->text(), QStringLiteral("cow cow dog cat\n"));
    QCOMPARE(selection(), QStringLiteral("12:cat"));
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editingPane()->text(), QStringLiteral("cow cow dog cow\n"));
    // Each replacement is a step of undo of its own.
    press(editingCode(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editingPane()->text(), QStringLiteral("cow cow dog cat\n"));
}

void FindBarTest::replaceAllIsOneStepOfUndo() {
    TestEnvironment env;
    startEditing(env, "x = 1;\r\ny = 22;\r\nz = 333;\r\n");
    press(editingCode(), Qt::Key_R, Qt::ControlModifier);
    bar()->findChild<QCheckBox*>(QStringLiteral("regularExpression"))->click();
    QTest::keyClicks(findText(), QStringLiteral("(\\w) = (\\d+)"));
    QTRY_COMPARE(status(), QStringLiteral("1 of 3"));
    QTest::keyClicks(replaceText(), QStringLiteral("$2 = \\1"));
    QTest::mouseClick(bar()->findChild<QPushButton*>(QStringLiteral("replaceAll")), Qt::LeftButton);
    const QString replaced = QStringLiteral("1 = x;\n22 = y;\n333 = z;\n");
    QCOMPARE(editingPane()->text(), replaced);
    // What was done, not the count of the text as it is now.
    waitForCount();
    QCOMPARE(status(), QStringLiteral("Replaced 3."));
    const QLabel* label = bar()->findChild<QLabel*>(QStringLiteral("findStatus"));
    QCOMPARE(label->palette().color(QPalette::WindowText),
             bar()->palette().color(QPalette::WindowText));
    QVERIFY(editingPane()->isModified());
    // Undo and Redo: the count of the text as it stands again.
    press(editingCode(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editingPane()->text(), QStringLiteral("x = 1;\ny = 22;\nz = 333;\n"));
    QTRY_COMPARE(status(), QStringLiteral("3 matches"));
    press(editingCode(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editingPane()->text(), replaced);
    QTRY_COMPARE(status(), QStringLiteral("No matches"));
    press(editingCode(), Qt::Key_Z, Qt::ControlModifier);
    press(editingCode(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editingPane()->text(), replaced);
}

void FindBarTest::matchComesWhollyIntoView_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("fromLineEnd"); // the caret at the end of the first line first
    // After the text is typed: > Enter, < Shift+Enter, R Replace (with the match itself).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<long>("selected");

    const QByteArray far = QByteArray(400, 'x') + " needle\r\n";
    const QByteArray two = QByteArray(100, 'a') + " needle " + QByteArray(400, 'b') + " needle\r\n";
    QByteArray down;
    for (int line = 0; line < 300; ++line)
        down += "filler\r\n";
    down += QByteArray(300, 'c') + " needle\r\n";
    QTest::newRow("typed, far right") << far << "needle" << false << "" << 401L;
    QTest::newRow("typed, round to the start from the right")
        << two << "needle" << true << "" << 101L;
    QTest::newRow("next, to the right") << two << "needle" << false << ">" << 509L;
    QTest::newRow("previous, back to the left") << two << "needle" << false << "><" << 101L;
    QTest::newRow("next, round to the start") << two << "needle" << false << ">>" << 101L;
    QTest::newRow("replace, round to the start") << two << "needle" << false << ">R" << 101L;
    QTest::newRow("far down and right") << down << "needle" << false << "" << 2401L;
}

// The match selected is in view whole, whichever way the view had to scroll to it: not only
// its end, where the caret is.
void FindBarTest::matchComesWhollyIntoView() {
    QFETCH(QByteArray, document);
    QFETCH(QString, what);
    QFETCH(bool, fromLineEnd);
    QFETCH(QString, steps);
    QFETCH(long, selected);
    TestEnvironment env;
    startEditing(env, document);
    if (fromLineEnd)
        editingCode()->SendScintilla(Sci::SCI_LINEEND);
    press(editingCode(), steps.contains(u'R') ? Qt::Key_R : Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findText(), what);
    waitForCount();
    QTRY_VERIFY(editingPane()->selectedText() == what);
    if (steps.contains(u'R'))
        QTest::keyClicks(replaceText(), what);
    for (const QChar step : steps) {
        if (step == u'>')
            press(findText(), Qt::Key_Return);
        else if (step == u'<')
            press(findText(), Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::mouseClick(bar()->findChild<QPushButton*>(QStringLiteral("replaceOne")),
                              Qt::LeftButton);
    }
    const long start = long(editingCode()->SendScintilla(Sci::SCI_GETSELECTIONSTART));
    const long end = long(editingCode()->SendScintilla(Sci::SCI_GETSELECTIONEND));
    QCOMPARE(start, selected);
    QCOMPARE(end, selected + long(what.size()));
    QVERIFY(inView(start, end));
    QCOMPARE(long(editingCode()->SendScintilla(Sci::SCI_GETCURRENTPOS)), end);
}

// A match selected on the last line in view stays in view as the bar opens below the text.
void FindBarTest::openingKeepsTheSelectionInView() {
    TestEnvironment env;
    QByteArray document;
    for (int line = 0; line < 200; ++line)
        document += "line " + QByteArray::number(line) + "\r\n";
    startEditing(env, document);
    QsciScintilla* code = editingCode();
    const auto last = static_cast<unsigned long>(code->SendScintilla(Sci::SCI_LINESONSCREEN) - 1);
    const long start = code->SendScintilla(Sci::SCI_POSITIONFROMLINE, last);
    code->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start), start + 4);
    QVERIFY(inView(start, start + 4));
    press(code, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(findText()->text(), QStringLiteral("line"));
    QApplication::processEvents();
    QVERIFY(inView(start, start + 4));
}

// A match wider than the pane: as much of it as fits, up to its end, where the caret is.
void FindBarTest::longMatchShowsItsEnd() {
    TestEnvironment env;
    startEditing(env, QByteArray(200, 'a') + " " + QByteArray(300, 'y') + " z\r\n");
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    bar()->findChild<QCheckBox*>(QStringLiteral("regularExpression"))->click();
    QTest::keyClicks(findText(), QStringLiteral("y+"));
    waitForCount();
    QTRY_COMPARE(status(), QStringLiteral("1 of 1"));
    QVERIFY(!inView(201, 501));
    QVERIFY(inView(501 - 10, 501));
}

// Every match is marked; a match typed later is marked once the text rests a moment.
void FindBarTest::marksFollowTheText() {
    TestEnvironment env;
    startEditing(env, "key x key y key\r\n");
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findText(), QStringLiteral("key"));
    waitForCount();
    for (long at : {0L, 6L, 12L})
        QVERIFY(markedAt(at) && markedAt(at + 2));
    QVERIFY(!markedAt(4));
    editingCode()->SendScintilla(Sci::SCI_DOCUMENTEND);
    editingCode()->setFocus();
    QTest::keyClicks(editingCode(), QStringLiteral(" key"));
    QTRY_COMPARE(status(), QStringLiteral("4 matches"));
    waitForCount();
    QVERIFY(markedAt(17));
    press(findText(), Qt::Key_Escape);
    for (long at : {0L, 6L, 12L, 17L})
        QVERIFY(!markedAt(at));
}

// A match far below is marked as it comes into view, and again after an edit above it.
void FindBarTest::matchesComeIntoViewMarked() {
    TestEnvironment env;
    QByteArray document;
    for (int line = 0; line < 5000; ++line)
        document += "filler line\r\n";
    document += "needle\r\n";
    startEditing(env, document);
    const long last = long(editingPane()->text().toUtf8().indexOf("needle"));
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findText(), QStringLiteral("needle"));
    waitForCount();
    QCOMPARE(status(), QStringLiteral("1 of 1"));
    editingCode()->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 4990UL);
    editingCode()->viewport()->repaint();
    QVERIFY(markedAt(last) && markedAt(last + 5));

    editingCode()->SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "x");
    editingCode()->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 0UL);
    waitForCount();
    editingCode()->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 4990UL);
    editingCode()->viewport()->repaint();
    QVERIFY(markedAt(last + 1) && markedAt(last + 6));
    QVERIFY(!markedAt(last));
}

// The bar belongs to the editing pane: floated, the pane takes it along.
void FindBarTest::goesWithTheFloatingPane() {
    TestEnvironment env;
    startEditing(env, "one two one\r\n");
    KYVProgram->findChild<QAction*>(QStringLiteral("Movethewindow1"))->trigger();
    QTest::mouseClick(editingCode()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    FloatingWindow* window = FloatingWindow::of(editingPane());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    editingCode()->setFocus();
    press(editingCode(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar()->isVisible());
    QCOMPARE(bar()->window(), window);
    QTest::keyClicks(findText(), QStringLiteral("one"));
    QTRY_COMPARE(status(), QStringLiteral("1 of 2"));
}

// F3 with nothing to look for opens the bar for it.
void FindBarTest::findNextWithoutAFindText() {
    TestEnvironment env;
    startEditing(env, "abc\r\n");
    press(editingCode(), Qt::Key_F3);
    QVERIFY(bar()->isVisible());
    QCOMPARE(focused(), findText());
    QCOMPARE(status(), QString());
}

QTEST_MAIN(FindBarTest)
#include "tst_findbar.moc"
