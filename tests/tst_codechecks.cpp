// The checks in the editing pane: faults marked where they stand, with their messages, in
// the margin and as tips; the marks following edits and checked again after a pause, and
// after random edits the same as a fresh reading of the text; F8 and Shift+F8; and the
// folding of class blocks.

#include "editingwindow.h"
#include "language/configchecks.h"
#include "language/listsnapshot.h"
#include "modalanswerer.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/dwelltips.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/editortip.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <map>

namespace {

using Sci = QsciScintillaBase;

long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return editingCode()->SendScintilla(message, wParam, lParam);
}
CodeChecks* checks() {
    return control<CodeChecks>("codeChecks");
}

// Starts the program on `document` with the bundled reference lists, and waits until the
// lists are read and the document checked.
void start(const TestEnvironment& env, const QByteArray& document) {
    env.copyBundledData();
    env.writeFile(QStringLiteral("template.kyv"), document);
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
    QTRY_VERIFY(control<ReferenceListReader>("referenceLists")->isDone() && checks()->isIdle());
}

// The marks in place, as "E|W position length message".
QStringList marks() {
    QStringList found;
    for (const CodeChecks::Mark& mark : checks()->marks())
        found.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(QChar(mark.kind == ConfigFault::Kind::Error ? u'E' : u'W'))
                         .arg(mark.position)
                         .arg(mark.length)
                         .arg(mark.message));
    return found;
}

long marginWidth(int margin) {
    return send(Sci::SCI_GETMARGINWIDTHN, static_cast<unsigned long>(margin));
}

} // namespace

class CodeChecksTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void marksInTheEditor_data();
    void marksInTheEditor();
    void marksFollowEditsAndAreCheckedAgain();
    void randomEditsMarkedAsReadAfresh_data();
    void randomEditsMarkedAsReadAfresh();
    void textStaysWhereItIsAsMarksComeAndGo();
    void restingOnTheMarginShowsTheLinesMessages();
    void stepThroughMarks();
    void foldAClassBlock();
    void noFoldingAboveTheColouringLimit();
};

void CodeChecksTest::marksInTheEditor_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("a brace that closes nothing")
        << QByteArray("class A {};\n}\n") << QStringList{"E 12 1 No class is open here to close."};
    QTest::newRow("a class block without its semicolon")
        << QByteArray("class A {\n}\nclass B {};\n")
        << QStringList{"E 10 1 A class block ends with };"};
    QTest::newRow("an unknown base, the listed name meant")
        << QByteArray("class BulletBase;\nclass MyShell : ShelBase {};\n")
        << QStringList{"E 34 8 ShelBase is not a class of this document nor of the reference "
                       "lists. Did you mean ShellBase?"};
    QTest::newRow("a declared class the lists do not have")
        << QByteArray("class Nonesuch;\nclass A : Nonesuch {};\n")
        << QStringList{"W 6 8 Nonesuch is declared as a class of the game, but no reference list "
                       "has it."};
    QTest::newRow("the template") << bundledData(QStringLiteral("template.kyv")) << QStringList{};
}

// Each fault marked with its squiggle, message and margin mark; the brace check's message
// unchanged beside them.
void CodeChecksTest::marksInTheEditor() {
    QFETCH(QByteArray, document);
    QFETCH(QStringList, marks);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, document);
    QCOMPARE(::marks(), marks);
    QVERIFY(marginWidth(CodeChecks::kMarkMargin) > 0); // with marks or without
    for (const CodeChecks::Mark& mark : checks()->marks()) {
        const bool error = mark.kind == ConfigFault::Kind::Error;
        const long line =
            send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(mark.position));
        QVERIFY(send(Sci::SCI_MARKERGET, static_cast<unsigned long>(line)) &
                (1L << (error ? CodeChecks::kErrorMarker : CodeChecks::kWarningMarker)));
        QVERIFY(send(Sci::SCI_INDICATORVALUEAT,
                     static_cast<unsigned long>(error ? CodeChecks::kErrorIndicator
                                                      : CodeChecks::kWarningIndicator),
                     mark.position));
        // Resting the mouse there shows the message first.
        const auto* tips = editingCode()->findChild<DwellTips*>();
        QVERIFY(tips->tipAt(mark.position).startsWith(mark.message));
    }
    control<QAction>("Checkinclasses1")->trigger();
    QCOMPARE(answerer.seenTexts(),
             QStringList{QStringLiteral("You have %1 opening brackets for %2 closing brackets.")
                             .arg(document.count('{'))
                             .arg(document.count('}'))});
}

// An edit above a mark moves it with the text; after the pause the document is checked
// again: a fault mended loses its mark, a new one gets one.
void CodeChecksTest::marksFollowEditsAndAreCheckedAgain() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "class A {\n}\n");
    QCOMPARE(marks(), QStringList{"E 10 1 A class block ends with };"});
    PlainTextPane* editing = control<PlainTextPane>("editingtext");
    editing->setFocus();
    send(Sci::SCI_GOTOPOS, 0);
    QTest::keyClicks(editingCode(), QStringLiteral("// x"));
    QTest::keyClick(editingCode(), Qt::Key_Return);
    QCOMPARE(marks(), QStringList{"E 15 1 A class block ends with };"}); // moved at once
    QVERIFY(!checks()->isIdle());
    send(Sci::SCI_DOCUMENTEND);
    QTest::keyClicks(editingCode(), QStringLiteral(";"));
    QTest::keyClick(editingCode(), Qt::Key_Return);
    QTest::keyClicks(editingCode(), QStringLiteral("class B : Nowhere {};"));
    QTRY_VERIFY(checks()->isIdle());
    QCOMPARE(marks(), QStringList{"W 29 7 Nowhere is no macro defined here, nor a class of this "
                                  "document or of the reference lists."});
    // New puts the template back: checked at once, without a pause.
    answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
    control<QAction>("New1")->trigger();
    QTRY_VERIFY(checks()->isIdle());
    QCOMPARE(marks(), QStringList{"E 10 1 A class block ends with };"});
}

void CodeChecksTest::randomEditsMarkedAsReadAfresh_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Text and braces typed and deleted at random places, with pauses of every length between
// them: once the checks are idle, the marks in place are those of the text read afresh.
void CodeChecksTest::randomEditsMarkedAsReadAfresh() {
    QFETCH(quint32, seed);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, bundledData(QStringLiteral("template.kyv")));
    QRandomGenerator random(seed);
    const char* pieces[] = {"{",
                            "}",
                            ";",
                            "class X : BulletBase ",
                            "class Y;",
                            "\n",
                            "a = 1",
                            "b[] = {1, {2}}",
                            "\"",
                            "/*",
                            "*/",
                            "// c\n",
                            " ",
                            "=",
                            "#define M class Z {};\n",
                            "M\n"};
    for (int edit = 0; edit < 60; ++edit) {
        const long length = send(Sci::SCI_GETLENGTH);
        const long at = long(random.bounded(quint32(length + 1)));
        if (random.bounded(3) == 0 && length > 0) {
            const long count = std::min(length - at, long(random.bounded(12u)) + 1);
            send(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at), count);
        } else {
            const char* piece = pieces[random.bounded(quint32(std::size(pieces)))];
            send(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                 reinterpret_cast<long>(piece));
        }
        // Sometimes a pause long enough for a check to start, or to finish.
        const quint32 wait = random.bounded(8u);
        if (wait == 0)
            QTest::qWait(DocumentReadings::kPause + 20);
        else if (wait == 1)
            QTRY_VERIFY(checks()->isIdle());
        else
            QApplication::processEvents();
    }
    QTRY_VERIFY(checks()->isIdle());

    // The text read afresh, with the same lists, its faults filled in as the marks are: a
    // later one over an earlier one where they meet.
    const QByteArray text = control<PlainTextPane>("editingtext")->text().toUtf8();
    QStringList names;
    const ClassIndex& index = control<EditorClassIndex>("classIndex")->index();
    for (int list = 0; list < index.listCount(); ++list)
        names.append(index.listName(list));
    const ListSnapshot lists(index.lists(), names);
    ParsedConfig parsed = parseConfig(text, QString(), nullptr);
    const std::vector<ConfigFault> faults = checkConfig(parsed, &lists);
    std::map<std::pair<bool, long>, size_t> filled; // (warning, byte) -> fault
    for (size_t f = 0; f < faults.size(); ++f)
        for (qsizetype b = faults[f].position; b < faults[f].position + faults[f].length; ++b)
            filled[{faults[f].kind == ConfigFault::Kind::Warning, long(b)}] = f;
    QStringList expected;
    for (auto it = filled.begin(); it != filled.end();) {
        const auto [warning, start] = it->first;
        const size_t fault = it->second;
        long end = start + 1;
        for (++it;
             it != filled.end() && it->first == std::pair(warning, end) && it->second == fault;
             ++it)
            ++end;
        expected.append(QStringLiteral("%1 %2 %3 %4")
                            .arg(QChar(warning ? u'W' : u'E'))
                            .arg(start)
                            .arg(end - start)
                            .arg(faults[fault].message));
    }
    QStringList actual = marks();
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    QCOMPARE(actual, expected);
}

// The margin of the marks keeps its width: the text does not move sideways as the first
// mark comes and the last one goes.
void CodeChecksTest::textStaysWhereItIsAsMarksComeAndGo() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "class A {};\n");
    QCOMPARE(marks(), QStringList());
    const long x = send(Sci::SCI_POINTXFROMPOSITION, 0, 0);
    const long width = marginWidth(CodeChecks::kMarkMargin);
    QVERIFY(width > 0);
    control<PlainTextPane>("editingtext")->setFocus();
    send(Sci::SCI_GOTOPOS, 11);
    QTest::keyClick(editingCode(), Qt::Key_Backspace); // the ; goes: a fault
    QTRY_VERIFY(checks()->isIdle());
    QCOMPARE(marks().size(), 1);
    QCOMPARE(send(Sci::SCI_POINTXFROMPOSITION, 0, 0), x);
    QCOMPARE(marginWidth(CodeChecks::kMarkMargin), width);
    QTest::keyClicks(editingCode(), QStringLiteral(";"));
    QTRY_VERIFY(checks()->isIdle());
    QCOMPARE(marks(), QStringList());
    QCOMPARE(send(Sci::SCI_POINTXFROMPOSITION, 0, 0), x);
}

// The mouse resting on the margin beside a line shows the messages of the line's marks.
void CodeChecksTest::restingOnTheMarginShowsTheLinesMessages() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "x = 1;\nclass A : Xx {}; class B : Yy {};\n");
    QCOMPARE(marks().size(), 2);
    const int y = int(send(Sci::SCI_POINTYFROMPOSITION, 0, 7)) + 4;
    const int x = int(marginWidth(PlainTextPane::kLineNumberMargin) +
                      marginWidth(CodeChecks::kMarkMargin) / 2);
    const std::vector<CodeChecks::Mark> shown = checks()->marks();
    const QString both = checks()->messageAt(shown[0].position) + QLatin1Char('\n') +
                         checks()->messageAt(shown[1].position);
    EditorTip* tip = EditorTip::of(editingCode());
    QTest::mouseMove(editingCode()->viewport(), QPoint(x, y));
    QTRY_COMPARE(tip->text(), both);
    // Beside a line without marks: nothing.
    QTest::mouseMove(editingCode()->viewport(), QPoint(x, y - int(send(Sci::SCI_TEXTHEIGHT, 0))));
    QTRY_VERIFY(!send(Sci::SCI_CALLTIPACTIVE));
    QTest::qWait(DwellTips::kDwellTime * 2);
    QVERIFY(!send(Sci::SCI_CALLTIPACTIVE));
}

// F8 goes to the next mark, Shift+F8 to the one before, round the ends.
void CodeChecksTest::stepThroughMarks() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "class A : Xx {};\nclass B {\n}\nclass C;\n");
    QCOMPARE(marks().size(), 3); // at 10, 27 and 35
    control<PlainTextPane>("editingtext")->setFocus();
    send(Sci::SCI_GOTOPOS, 12);
    QList<long> visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(editingCode(), Qt::Key_F8);
        visited.append(send(Sci::SCI_GETCURRENTPOS));
        // The mark's message shows where it is.
        QCOMPARE(EditorTip::of(editingCode())->text(), checks()->messageAt(visited.last()));
    }
    QCOMPARE(visited, (QList<long>{27, 35, 10, 27}));
    visited.clear();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(editingCode(), Qt::Key_F8, Qt::ShiftModifier);
        visited.append(send(Sci::SCI_GETCURRENTPOS));
    }
    QCOMPARE(visited, (QList<long>{10, 35, 27, 10}));
    // The caret moved on: the tip goes.
    QTest::keyClick(editingCode(), Qt::Key_Right);
    QTRY_VERIFY(!send(Sci::SCI_CALLTIPACTIVE));
    QCOMPARE(control<PlainTextPane>("editingtext")->text(),
             QStringLiteral("class A : Xx {};\nclass B {\n}\nclass C;\n"));
}

// A class block folds from its class line, by the fold margin, and unfolds again; the text
// and the positions stay as they are.
void CodeChecksTest::foldAClassBlock() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env,
          "class Outer\n{\n    class Inner : Outer {\n        x = 1;\n    };\n};\nclass Last;\n");
    QVERIFY(marginWidth(PlainTextPane::kFoldMargin) > 0);
    send(Sci::SCI_COLOURISE, 0, -1);
    QVERIFY(send(Sci::SCI_GETFOLDLEVEL, 0) & Sci::SC_FOLDLEVELHEADERFLAG);
    QVERIFY(send(Sci::SCI_GETFOLDLEVEL, 2) & Sci::SC_FOLDLEVELHEADERFLAG);
    QVERIFY(!(send(Sci::SCI_GETFOLDLEVEL, 6) & Sci::SC_FOLDLEVELHEADERFLAG)); // class Last;
    QCOMPARE(send(Sci::SCI_GETLASTCHILD, 0, -1), 5L);
    const QString text = control<PlainTextPane>("editingtext")->text();

    // A click on the fold margin beside the class line.
    const int y = int(send(Sci::SCI_POINTYFROMPOSITION, 0, 0)) + 4;
    int x = 0;
    for (int margin = 0; margin < PlainTextPane::kFoldMargin; ++margin)
        x += int(marginWidth(margin));
    x += int(marginWidth(PlainTextPane::kFoldMargin)) / 2;
    QTest::mouseClick(editingCode()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QTRY_VERIFY(!send(Sci::SCI_GETLINEVISIBLE, 1));
    for (long line = 1; line <= 5; ++line)
        QVERIFY(!send(Sci::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)));
    QVERIFY(send(Sci::SCI_GETLINEVISIBLE, 6));
    QCOMPARE(control<PlainTextPane>("editingtext")->text(), text);
    QCOMPARE(control<PlainTextPane>("editingtext")->textLength(), text.size());
    QTest::mouseClick(editingCode()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QTRY_VERIFY(send(Sci::SCI_GETLINEVISIBLE, 3));
    QCOMPARE(control<PlainTextPane>("editingtext")->text(), text);
}

// A document too big to colour has no lexer, and so no folding either.
void CodeChecksTest::noFoldingAboveTheColouringLimit() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "class A {};\n");
    QVERIFY(marginWidth(PlainTextPane::kFoldMargin) > 0);
    const QString line = QStringLiteral("class Item : Base {};\n");
    control<PlainTextPane>("editingtext")
        ->setText(line.repeated(int(PlainTextPane::kColouringLimit / line.size()) + 1));
    QCOMPARE(marginWidth(PlainTextPane::kFoldMargin), 0L);
}

QTEST_MAIN(CodeChecksTest)
#include "tst_codechecks.moc"
