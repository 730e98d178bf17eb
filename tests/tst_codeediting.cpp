// The editing pane as an author types in it: Toggle Comment, indentation on Enter and '}',
// Tab and Shift+Tab over several lines, the line numbers, the fixed-width font and zoom.

#include "editingwindow.h"
#include "modalanswerer.h"
#include "platform/editor/findbar.h"
#include "platform/editor/plaintextpane.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <QWheelEvent>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

// The pane is asked for anew on each call, so no pointer is kept past the window set that
// cleanup() destroys.
long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return editingCode()->SendScintilla(message, wParam, lParam);
}
// Pixels the text takes in the given style, as the pane itself measures it, so widths follow its
// font and zoom.
long textWidth(int style, const char* text) {
    return editingCode()->SendScintilla(Sci::SCI_TEXTWIDTH, static_cast<unsigned long>(style),
                                        text);
}
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(editingCode(), key, modifiers);
}
// The text with the selection shown: "[" at the anchor, "|" at the caret.
QString shown() {
    // Scintilla counts positions in bytes of UTF-8, so the marks go into the bytes and not into
    // the QString. In "// été" the caret after the last letter is at byte 8, though only six
    // characters come before it.
    QByteArray text = editingPane()->text().toUtf8();
    const long anchor = send(Sci::SCI_GETANCHOR);
    const long caret = send(Sci::SCI_GETCURRENTPOS);
    if (anchor == caret)
        return QString::fromUtf8(text.insert(caret, '|'));
    // The later mark goes in first, since an insertion moves what stands behind it. With the
    // anchor at 0 and the caret at 2, "ab" becomes "ab|" and then "[ab|"; the other way round the
    // caret's mark would land one byte early.
    if (anchor < caret)
        return QString::fromUtf8(text.insert(caret, '|').insert(anchor, '['));
    return QString::fromUtf8(text.insert(anchor, '[').insert(caret, '|'));
}
// Selects as `marked` shows it ("[" the anchor, "|" the caret) in the text without them.
void select(const QString& marked) {
    // The inverse of shown(), in byte offsets as well. `marked` must hold one "|" and at most one
    // "[", and the pane must already hold the text without them.
    const QByteArray bytes = marked.toUtf8();
    const qsizetype caret = bytes.indexOf('|');
    qsizetype anchor = bytes.indexOf('[');
    // Whichever mark comes second is found one byte too far, because the first one is not in the
    // text. In "[a;\n|b;\n" the caret is found at 4 and belongs at 3; in "|a;\nb[;\n" the anchor
    // is found at 5 and belongs at 4. Without "[" the anchor joins the caret and nothing is
    // selected.
    const qsizetype caretInText = anchor >= 0 && anchor < caret ? caret - 1 : caret;
    if (anchor < 0)
        anchor = caretInText;
    else if (anchor > caret)
        --anchor;
    send(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), long(caretInText));
}

} // namespace

// Qt Test runs each private slot as a test and calls the matching _data slot first, whose rows it
// then runs through one by one.
class CodeEditingTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each row, after a failed one too, so the next row starts without the windows of
    // the last.
    void cleanup() { destroyWindowSet(); }

    void toggleComment_data();
    void toggleComment();
    void indentationAsTyped_data();
    void indentationAsTyped();
    void shiftingLines_data();
    void shiftingLines();
    void lineNumbers();
    void fixedWidthFont();
    void zoom();
};

void CodeEditingTest::toggleComment_data() {
    QTest::addColumn<QString>("before"); // with the selection marked
    QTest::addColumn<QString>("after");

    QTest::newRow("the caret's line") << "a;\n    b|;\nc;\n"
                                      << "a;\n    // b|;\nc;\n";
    QTest::newRow("and back") << "a;\n    // b|;\nc;\n"
                              << "a;\n    b|;\nc;\n";
    // Only the two slashes go when no space follows them.
    QTest::newRow("without the space") << "//x|\n"
                                       << "x|\n";
    // A lone caret at the point of insertion ends up behind the "// ". The start of a selection
    // stays in front of it, as the rows below show.
    QTest::newRow("an empty line") << "a\n|\nb\n"
                                   << "a\n// |\nb\n";
    // The slashes stand in one column, that of the least indented line: with indentations of 2, 4
    // and 2 they go in at column 2, and b keeps its other two spaces behind "// ". The empty line
    // neither counts nor gets slashes, unlike an empty line with the caret alone.
    QTest::newRow("several lines, at the least indentation") << "  [a;\n    b;\n\n  c|;\n"
                                                             << "  [// a;\n  //   b;\n\n  // c|;\n";
    QTest::newRow("several lines back") << "  [// a;\n  //   b;\n\n  // c|;\n"
                                        << "  [a;\n    b;\n\n  c|;\n";
    // A single uncommented line makes the whole selection count as uncommented. Lines already
    // commented get a second "// ", so that taking one from each line brings the mixture back.
    QTest::newRow("some commented: all are") << "[// a;\nb;|\n"
                                             << "[// // a;\n// b;|\n";
    QTest::newRow("a selection ending at a line's start leaves that line") << "[a;\n|b;\n"
                                                                           << "[// a;\n|b;\n";
    QTest::newRow("selected backward") << "|a;\nb[;\n"
                                       << "|// a;\n// b[;\n";
    // Each é is two bytes, so a caret reckoned in characters would come out in the wrong place
    // here.
    QTest::newRow("beyond ASCII") << "\u00e9t\u00e9|\n"
                                  << "// \u00e9t\u00e9|\n";
}

void CodeEditingTest::toggleComment() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    TestEnvironment env;
    startEditing(env, "");
    QString plain = before;
    plain.remove(QLatin1Char('[')).remove(QLatin1Char('|'));
    editingPane()->setText(plain);
    // The text has to be in place first, as the offsets refer to it.
    select(before);
    press(Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(shown(), after);
    // One step of undo.
    press(Qt::Key_Z, Qt::ControlModifier);
    // Were each line an undo step of its own, the rows with several lines would come back only in
    // part.
    QCOMPARE(editingPane()->text(), plain);
}

void CodeEditingTest::indentationAsTyped_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("before"); // the caret marked
    QTest::addColumn<QString>("typed");  // "\n" is Enter
    QTest::addColumn<QString>("after");

    // Both documents have the same lines and differ only in how x is indented, which is what the
    // pane has to go by: four spaces or a tab.
    const QByteArray spaces("class A\n{\n    x = 1;\n};\n");
    const QByteArray tabs("class A\n{\n\tx = 1;\n};\n");
    QTest::newRow("Enter keeps the indentation") << spaces << "    x = 1;|"
                                                 << "\n"
                                                 << "    x = 1;\n    |";
    QTest::newRow("one level more after {") << spaces << "    class B|"
                                            << " {\n"
                                            << "    class B {\n        |";
    QTest::newRow("a tab more where the document uses tabs") << tabs << "\tclass B|"
                                                             << " {\n"
                                                             << "\tclass B {\n\t\t|";
    // The brace is the first thing on its line, so the line goes from eight spaces to four; the
    // semicolon after it changes nothing more.
    QTest::newRow("} goes back one level") << spaces << "    class B {\n        |"
                                           << "};"
                                           << "    class B {\n    };|";
    QTest::newRow("} goes back a tab") << tabs << "\t\t|"
                                       << "}"
                                       << "\t}|";
    // With text before it on the line, the brace closes a value and the indentation is left alone.
    QTest::newRow("} after text stays") << spaces << "    x = {1|"
                                        << "}"
                                        << "    x = {1}|";
    // One Enter makes two line breaks: the caret gets a line one level deeper, at column 8, and
    // the closing brace goes below it at column 4.
    QTest::newRow("Enter between { and }") << spaces << "    x = {|}"
                                           << "\n"
                                           << "    x = {\n        |\n    }";
    QTest::newRow("Enter at the start of a line") << spaces << "|x"
                                                  << "\n"
                                                  << "\n|x";
    // The three blanks after the caret give way to the new line's indentation; kept, they would
    // put b at column 7 instead of 4.
    QTest::newRow("Enter before blanks") << spaces << "    a = 1;|   b = 2;"
                                         << "\n"
                                         << "    a = 1;\n    |b = 2;";
}

// Typed with real keys; each row's text is put at the end of a document that shows its way
// of indenting.
void CodeEditingTest::indentationAsTyped() {
    QFETCH(QByteArray, document);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    TestEnvironment env;
    startEditing(env, document);
    const QString head = QString::fromUtf8(document);
    QString plain = before;
    plain.remove(QLatin1Char('|'));
    // Added by message and not by keys, because keys would be indented as they are typed. The
    // length is in bytes, as SCI_ADDTEXT expects.
    editingCode()->SendScintilla(Sci::SCI_DOCUMENTEND);
    editingCode()->SendScintilla(Sci::SCI_ADDTEXT,
                                 static_cast<unsigned long>(plain.toUtf8().size()),
                                 plain.toUtf8().constData());
    // The head holds neither mark, so the ones found are those of `before`, with offsets counted
    // from the start of the document. The head with spaces is 24 bytes long, which puts the caret
    // of "    x = 1;|" at 34.
    select(head + before);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\n'))
            press(Qt::Key_Return);
        else
            QTest::keyClicks(editingCode(), QString(c));
    }
    // The head is compared too, so a change that spills into the lines above fails the row.
    QCOMPARE(shown(), head + after);
}

void CodeEditingTest::shiftingLines_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("out"); // Shift+Tab
    QTest::addColumn<QString>("after");

    const QByteArray spaces("{\n    x;\n}\n");
    // Afterwards the selection runs from the start of the first line to the end of the last,
    // wherever in the line the caret stood. The empty line gets no blanks.
    QTest::newRow("Tab over lines") << spaces << "[a;\nb;\n\nc|;\n"
                                    << false << "[    a;\n    b;\n\n    c;|\n";
    // Each line loses one level at most, or what it has: indentations of 4, 6 and 2 become 0, 2
    // and 0.
    QTest::newRow("Shift+Tab over lines") << spaces << "[    a;\n      b;\n  c|;\n"
                                          << true << "[a;\n  b;\nc;|\n";
    // Without a selection the caret keeps its place in the text.
    QTest::newRow("Shift+Tab on the caret's line") << spaces << "        a|;\n"
                                                   << true << "    a|;\n";
    QTest::newRow("tabs") << QByteArray("{\n\tx;\n}\n") << "[a;\n\tb|;\n"
                          << false << "[\ta;\n\t\tb;|\n";
    QTest::newRow("tabs back") << QByteArray("{\n\tx;\n}\n") << "[\ta;\n\t\tb|;\n"
                               << true << "[a;\n\tb;|\n";
}

// Tab and Shift+Tab with a selection over several lines move every line by one level.
void CodeEditingTest::shiftingLines() {
    QFETCH(QByteArray, document);
    QFETCH(QString, before);
    QFETCH(bool, out);
    QFETCH(QString, after);
    TestEnvironment env;
    startEditing(env, document);
    const QString head = QString::fromUtf8(document);
    QString plain = before;
    plain.remove(QLatin1Char('[')).remove(QLatin1Char('|'));
    editingCode()->SendScintilla(Sci::SCI_DOCUMENTEND);
    editingCode()->SendScintilla(Sci::SCI_ADDTEXT,
                                 static_cast<unsigned long>(plain.toUtf8().size()),
                                 plain.toUtf8().constData());
    select(head + before);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    press(out ? Qt::Key_Backtab : Qt::Key_Tab, out ? Qt::ShiftModifier : Qt::NoModifier);
    // The lines stay selected whole.
    QCOMPARE(shown(), head + after);
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editingPane()->text(), head + plain);
    // Without a selection over several lines, Tab types a tab.
    send(Sci::SCI_DOCUMENTEND);
    press(Qt::Key_Tab);
    // This holds for the rows indented with spaces as well.
    QVERIFY(editingPane()->text().endsWith(QLatin1Char('\t')));
}

// The line numbers' margin is as wide as the last line's number needs, in the pane's font
// and zoom.
void CodeEditingTest::lineNumbers() {
    TestEnvironment env;
    startEditing(env, "a\r\nb\r\n");
    constexpr unsigned long margin = PlainTextPane::kLineNumberMargin;
    QCOMPARE(send(Sci::SCI_GETMARGINTYPEN, margin), long(Sci::SC_MARGIN_NUMBER));
    // `margin` is a constant expression, so the lambda can use it without capturing it.
    auto width = [] { return send(Sci::SCI_GETMARGINWIDTHN, margin); };
    auto digits = [](const char* number) { return textWidth(Sci::STYLE_LINENUMBER, number); };
    const long narrow = width();
    QVERIFY(narrow >= digits("9"));
    // The upper bound rules out a margin that is simply wide enough for anything.
    QVERIFY(narrow < digits("99999"));

    // Typed up to line 10: two digits.
    send(Sci::SCI_DOCUMENTEND);
    // The document opens with three lines, the last one empty; eight more make eleven.
    for (int i = 0; i < 8; ++i)
        press(Qt::Key_Return);
    QCOMPARE(send(Sci::SCI_GETLINECOUNT), 11L);
    QTRY_VERIFY(width() > narrow);
    QVERIFY(width() >= digits("99"));

    // A long document, opened whole.
    editingPane()->setText(QString(123456, QLatin1Char('\n')));
    // 123456 line ends make 123457 lines, so six digits. The width is checked without waiting: it
    // has to be right once setText() returns.
    QVERIFY(width() >= digits("999999"));
    const long sixDigits = width();
    // The number of lines stays the same here, so only the larger digits can widen the margin.
    press(Qt::Key_Plus, Qt::ControlModifier);
    QTRY_VERIFY(width() > sixDigits);
    editingPane()->setText(QStringLiteral("x"));
    QTRY_VERIFY(width() < sixDigits);
}

// The code is shown in the desktop's fixed-width font at the window's size, so that the
// template's comments line up in their column.
void CodeEditingTest::fixedWidthFont() {
    TestEnvironment env;
    env.copyBundledData();
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
    QCOMPARE(editingPane()->font().pixelSize(), KYVProgram->font().pixelSize());
    QVERIFY(editingPane()->font().fixedPitch());
    // Narrow and wide letters measure the same only in a fixed-width font. This checks the font
    // the code is drawn in, beyond what the pane reports as its own.
    QCOMPARE(textWidth(Sci::STYLE_DEFAULT, "iiii"), textWidth(Sci::STYLE_DEFAULT, "MMMM"));
    // The comments after the bullet's values begin in one column on screen.
    const QByteArray text = editingPane()->text().toUtf8();
    // The three values differ in length, so their comments share an x position only if the padding
    // before them is as wide on screen as the characters it makes up for.
    QList<int> columns;
    for (const char* line : {"damage = 10;", "speed = 900;", "tracerColour[] = {1, 0.2, 0.1};"}) {
        const qsizetype at = text.indexOf(line);
        QVERIFY2(at >= 0, line);
        const long comment = long(text.indexOf("//", at));
        columns.append(int(send(Sci::SCI_POINTXFROMPOSITION, 0, comment)));
    }
    QCOMPARE(columns.size(), 3);
    QCOMPARE(columns[1], columns[0]);
    QCOMPARE(columns[2], columns[0]);
    // The find bar and the rest of the window keep the window's font.
    QCOMPARE(QFontInfo(control<FindBar>("findBar")->font()).family(),
             QFontInfo(KYVProgram->font()).family());
    // Where the window's own font has a fixed width, the find bar may have one too.
    QVERIFY(!QFontInfo(control<FindBar>("findBar")->font()).fixedPitch() ||
            QFontInfo(KYVProgram->font()).fixedPitch());
}

// Ctrl+wheel, Ctrl++ (and Ctrl+=) and Ctrl+- zoom the editing pane; Ctrl+0 goes back.
void CodeEditingTest::zoom() {
    TestEnvironment env;
    startEditing(env, "abc\r\n");
    auto zoom = [] { return send(Sci::SCI_GETZOOM); };
    QCOMPARE(zoom(), 0L);
    press(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(zoom(), 1L);
    // Many keyboards give + only with Shift, so the shortcut has to work with the modifier as
    // well.
    press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(zoom(), 2L);
    press(Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(zoom(), 3L);
    press(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(zoom(), 2L);
    press(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(zoom(), 0L);
    const QPoint at(40, 20);
    // An angle of 120 is one notch of an ordinary wheel. The event goes to the viewport, the part
    // of a scroll area that receives the mouse.
    QWheelEvent wheel(at, editingCode()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editingCode()->viewport(), &wheel);
    QVERIFY(zoom() > 0);
    // None of the shortcuts may leave a character behind. The line end reads back as \n although
    // the document was given \r\n.
    QCOMPARE(editingPane()->text(), QStringLiteral("abc\n"));
}

// Supplies main() with a QApplication. The .moc file has to be included below because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(CodeEditingTest)
#include "tst_codeediting.moc"
