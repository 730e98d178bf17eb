// The editing pane as a code editor: positions over any text, the keys and the mouse, brace
// highlighting, colouring below the size limit, and the change signals.

#include "modalanswerer.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/configlexer.h"
#include "platform/editor/plaintextpane.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

void start(const TestEnvironment& env) {
    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
}

PlainTextPane* editing() {
    return KYVProgram->findChild<PlainTextPane*>(QStringLiteral("editingtext"));
}

QsciScintilla* code() {
    return editing()->codeEditor();
}

long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return code()->SendScintilla(message, wParam, lParam);
}

// Where the character at `position` (UTF-16) is drawn, in viewport coordinates.
QRect characterCell(int position) {
    editing()->setSelStart(position);
    const long at = send(Sci::SCI_GETCURRENTPOS);
    const int x = int(send(Sci::SCI_POINTXFROMPOSITION, 0, at));
    const int y = int(send(Sci::SCI_POINTYFROMPOSITION, 0, at));
    const int next = int(send(Sci::SCI_POINTXFROMPOSITION, 0, send(Sci::SCI_POSITIONAFTER, at)));
    return QRect(x, y, next - x, int(send(Sci::SCI_TEXTHEIGHT, 0)));
}

// Scintilla's colours are 0xBBGGRR.
QColor fromScintilla(long colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Whether some pixel of the cell is drawn in `colour`.
bool cellShows(const QImage& image, const QRect& cell, const QColor& colour) {
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

} // namespace

class EditingPaneTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void positions_data();
    void positions();
    void editingKeys();
    void tabIsFourColumnsWide_data();
    void tabIsFourColumnsWide();
    void rightButtonOpensPaneMenu();
    void textInPaneFont_data();
    void textInPaneFont();
    void braceHighlight_data();
    void braceHighlight();
    void colouringBelowLimitOnly();
    void colouringDoesNotHoldUpAJump();
    void changesAndModifiedFlag();
    void assistiveTechnology();
};

void EditingPaneTest::positions_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII lines") << QStringLiteral("class A {\n  x = 1;\n};\n");
    QTest::newRow("two- and three-byte characters")
        << QStringLiteral("caf\u00E9 \u20AC\n\u00E9\u00E9\u00E9\n\u20ACx");
    QTest::newRow("characters outside the BMP")
        << QStringLiteral("a\U0001F600b\n\U0001F600\U0001F600\nc\U0001F600");
    QTest::newRow("empty lines and NUL") << QStringLiteral("\n\n\u0000x\n\n");
    QTest::newRow("one long line")
        << QStringLiteral("\u00E9\u20ACx\U0001F600").repeated(5000) + QStringLiteral("\nend");
}

// Selection positions are those of the text as text() returns it, wherever they fall.
void EditingPaneTest::positions() {
    QFETCH(QString, text);
    TestEnvironment env;
    start(env);
    editing()->setText(text);
    QCOMPARE(editing()->text(), text);
    QCOMPARE(editing()->textLength(), text.size());
    QList<int> places{
        0, 1, 2, 3, 5, 8, int(text.size()) / 2, int(text.size()) - 3, int(text.size()) - 1};
    for (int start : places) {
        if (start < 0 || start >= text.size() || text[start].isLowSurrogate())
            continue;
        const int length = text[start].isHighSurrogate() ? 2 : 1;
        editing()->setSelStart(start);
        QCOMPARE(editing()->selStart(), start);
        QCOMPARE(editing()->selLength(), 0);
        editing()->setSelLength(length);
        QCOMPARE(editing()->selStart(), start);
        QCOMPARE(editing()->selLength(), length);
        QCOMPARE(editing()->selectedText(), text.mid(start, length));
    }
    // Past the end: the caret stops at the end.
    editing()->setSelStart(int(text.size()) + 10);
    QCOMPARE(editing()->selStart(), text.size());
    editing()->setSelStart(0);
    editing()->setSelLength(int(text.size()) + 10);
    QCOMPARE(editing()->selectedText(), text);
}

// Tab inserts a tab, lines do not wrap, both scroll bars show, and the ordinary editing
// keys keep working beside the menu shortcuts.
void EditingPaneTest::editingKeys() {
    TestEnvironment env;
    start(env);
    editing()->setText(QStringLiteral("ab\n"));
    editing()->setFocus();
    editing()->setSelStart(1);
    QTest::keyClick(editing()->editor(), Qt::Key_Tab);
    QCOMPARE(editing()->text(), QStringLiteral("a\tb\n"));
    QCOMPARE(QApplication::focusWidget(), editing()->editor());

    QTest::keyClick(editing()->editor(), Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(editing()->selectedText(), QStringLiteral("a\t"));
    QTest::keyClick(editing()->editor(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(editing()->editor(), Qt::Key_End);
    QTest::keyClick(editing()->editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editing()->text(), QStringLiteral("a\tba\t\n"));
    QTest::keyClick(editing()->editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editing()->text(), QStringLiteral("a\tb\n"));
    QTest::keyClick(editing()->editor(), Qt::Key_Return);
    QCOMPARE(editing()->text(), QStringLiteral("a\tb\n\n")); // a line break is LF

    editing()->setText(QString(3000, QLatin1Char('x')));
    QApplication::processEvents();
    QCOMPARE(send(Sci::SCI_WRAPCOUNT, 0), 1L); // one line on screen
    QVERIFY(editing()->editor()->horizontalScrollBar()->isVisible());
    QVERIFY(editing()->editor()->verticalScrollBar()->isVisible());
}

void EditingPaneTest::tabIsFourColumnsWide_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("a small document") << 0;
    QTest::newRow("a document too big to colour")
        << int(PlainTextPane::kColouringLimit); // held in a document of another kind
}

// A tab reaches the next column of four, as four spaces do.
void EditingPaneTest::tabIsFourColumnsWide() {
    QFETCH(int, size);
    TestEnvironment env;
    start(env);
    QString text = QStringLiteral("\tx\n    x\nab\tx\n");
    if (size > 0)
        text += QStringLiteral("zzzzzzz\n").repeated(size / 8 + 1);
    editing()->setText(text);
    QCOMPARE(editing()->isColoured(), size == 0);
    auto xOf = [](long line) {
        const long end = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        return send(Sci::SCI_POINTXFROMPOSITION, 0, end - 1); // the x ending the line
    };
    QCOMPARE(xOf(0), xOf(1));
    QCOMPARE(xOf(2), xOf(1));
}

// A real right click, through the window: the pane's own menu opens, not the editor's, with
// its move item first and then the Edit menu's commands on the text, each greyed while it
// cannot act.
void EditingPaneTest::rightButtonOpensPaneMenu() {
    TestEnvironment env;
    start(env);
    QWidget* viewport = editing()->editor()->viewport();
    QMenu* menu = editing()->popupMenu();
    // The items shown, as "text" or "(text)" when greyed; "-" for a separator.
    auto openMenu = [&] {
        const QPoint at = viewport->mapTo(KYVProgram, QPoint(40, 30));
        QTest::mouseClick(KYVProgram->windowHandle(), Qt::RightButton, {}, at);
        if (!QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }))
            return QStringList{QStringLiteral("<no menu>")};
        QStringList shown;
        for (QAction* action : menu->actions()) {
            if (!action->isVisible())
                continue;
            const QString text =
                action->isSeparator() ? QStringLiteral("-") : action->text().section(u'\t', 0, 0);
            shown << (action->isEnabled() || action->isSeparator() ? text : u'(' + text + u')');
        }
        menu->close();
        return shown;
    };
    QGuiApplication::clipboard()->clear();
    QCOMPARE(openMenu(),
             QStringList({"Move this window", "-", "(Undo)", "(Redo)", "-", "(Cut)", "(Copy)",
                          "(Paste)", "Select All", "-", "Toggle Comment", "(Quick Fix)"}));
    QCOMPARE(editing()->text(), QStringLiteral("class A {\n};\n"));

    // A selection, a change to undo and text to paste: the items act on the pane.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    send(Sci::SCI_SETSEL, 6UL, 7L); // "A"
    QTest::keyClicks(code(), QStringLiteral("B"));
    send(Sci::SCI_SETSEL, 6UL, 7L);
    QCOMPARE(openMenu(),
             QStringList({"Move this window", "-", "Undo", "(Redo)", "-", "Cut", "Copy", "Paste",
                          "Select All", "-", "Toggle Comment", "(Quick Fix)"}));
    KYVProgram->findChild<QAction*>(QStringLiteral("Paste1"))->trigger();
    QCOMPARE(editing()->text(), QStringLiteral("class pasted {\n};\n"));
    KYVProgram->findChild<QAction*>(QStringLiteral("Undo1"))->trigger();
    QCOMPARE(editing()->text(), QStringLiteral("class B {\n};\n"));

    // In move mode the second of the pane's own items stands first instead.
    KYVProgram->findChild<QAction*>(QStringLiteral("Movethewindow1"))->trigger();
    QCOMPARE(openMenu().first(), QStringLiteral("Stop moving this window"));
    // A read-only document: nothing that would change it.
    editing()->setReadOnly(true);
    send(Sci::SCI_SETSEL, 6UL, 7L);
    QCOMPARE(openMenu(),
             QStringList({"Stop moving this window", "-", "(Undo)", "(Redo)", "-", "(Cut)", "Copy",
                          "(Paste)", "Select All", "-", "(Toggle Comment)", "(Quick Fix)"}));
}

void EditingPaneTest::textInPaneFont_data() {
    QTest::addColumn<bool>("coloured");
    QTest::newRow("uncoloured") << false;
    QTest::newRow("coloured") << true;
}

// The text is drawn in the window's font, 11 pixels high, coloured or not.
void EditingPaneTest::textInPaneFont() {
    QFETCH(bool, coloured);
    TestEnvironment env;
    start(env);
    if (!coloured)
        editing()->setSyntaxLexer(nullptr);
    editing()->setText(QStringLiteral("class A { s = \"str\"; }; // note\n"));
    QCOMPARE(editing()->isColoured(), coloured);
    QCOMPARE(editing()->font().pixelSize(), 11);
    const QFontMetrics metrics(editing()->font());
    const int lineHeight = int(send(Sci::SCI_TEXTHEIGHT, 0));
    QVERIFY2(qAbs(lineHeight - metrics.height()) <= 2, qPrintable(QString::number(lineHeight)));
    const QString word = QStringLiteral("class");
    const int width =
        int(send(Sci::SCI_POINTXFROMPOSITION, 0, 5) - send(Sci::SCI_POINTXFROMPOSITION, 0, 0));
    QVERIFY2(qAbs(width - metrics.horizontalAdvance(word)) <= 3,
             qPrintable(QString::number(width)));
}

void EditingPaneTest::braceHighlight_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typedAt"); // the character typed last, where the buffer's gap is
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("brace");
    QTest::addColumn<int>("partner"); // -1: the brace has none
    QTest::addColumn<bool>("coloured");

    // Braces at 8, 18, 22, 24, 25 and 28; the gap lies between the outer pair.
    const QString nested = QStringLiteral("class A {\n  x[] = {1, (2)};\n};\n");
    QTest::newRow("after an opening brace") << nested << 12 << 9 << 8 << 28 << false;
    QTest::newRow("before a closing brace") << nested << 12 << 28 << 28 << 8 << false;
    QTest::newRow("inner pair") << nested << 12 << 19 << 18 << 25 << false;
    QTest::newRow("round brackets") << nested << 12 << 22 << 22 << 24 << false;
    const QString open = QStringLiteral("class A {\n  {}\n");
    QTest::newRow("unmatched opening") << open << 10 << 9 << 8 << -1 << false;
    QTest::newRow("unmatched closing") << QStringLiteral("x }\n") << 0 << 3 << 2 << -1 << false;
    QTest::newRow("coloured, matched") << nested << 12 << 9 << 8 << 28 << true;
    QTest::newRow("coloured, unmatched") << open << 10 << 9 << 8 << -1 << true;
}

// With the caret beside a brace, the brace and its partner are drawn marked; a brace
// without a partner is drawn marked as bad.
void EditingPaneTest::braceHighlight() {
    QFETCH(QString, text);
    QFETCH(int, typedAt);
    QFETCH(int, caret);
    QFETCH(int, brace);
    QFETCH(int, partner);
    QFETCH(bool, coloured);
    TestEnvironment env;
    start(env);
    if (!coloured)
        editing()->setSyntaxLexer(nullptr); // as for a document above the colouring limit
    editing()->setText(QString(text).remove(typedAt, 1));
    editing()->setFocus();
    editing()->setSelStart(typedAt);
    QTest::keyClicks(editing()->editor(), text.mid(typedAt, 1));
    QCOMPARE(editing()->isColoured(), coloured);
    // The faults marked first: their margin moves the text.
    QTRY_VERIFY(control<CodeChecks>("codeChecks")->isIdle());

    const QRect braceCell = characterCell(brace);
    const QRect partnerCell = partner >= 0 ? characterCell(partner) : QRect();
    editing()->setSelStart(int(text.size())); // away from every brace
    QApplication::processEvents();
    const QColor good = fromScintilla(send(Sci::SCI_STYLEGETBACK, Sci::STYLE_BRACELIGHT));
    const QColor bad = fromScintilla(send(Sci::SCI_STYLEGETBACK, Sci::STYLE_BRACEBAD));
    QImage image = editing()->editor()->viewport()->grab().toImage();
    QVERIFY(!cellShows(image, braceCell, good) && !cellShows(image, braceCell, bad));

    editing()->setSelStart(caret);
    QApplication::processEvents();
    image = editing()->editor()->viewport()->grab().toImage();
    if (partner >= 0) {
        QVERIFY(cellShows(image, braceCell, good));
        QVERIFY(cellShows(image, partnerCell, good));
    } else {
        QVERIFY(cellShows(image, braceCell, bad));
        QVERIFY(!cellShows(image, braceCell, good));
    }
    QCOMPARE(editing()->text(), text);
}

// The config language is coloured in a document below the size limit (a keyword, a string
// and a comment each in a style of its own); a bigger one is shown uncoloured, even at its
// end, and a smaller one loaded afterwards is coloured again.
void EditingPaneTest::colouringBelowLimitOnly() {
    TestEnvironment env;
    start(env);
    const QString sample = QStringLiteral("class A { s = \"str\"; }; // note\n");
    const int keyword = 1;
    const int string = int(sample.indexOf(QLatin1String("str")));
    const int comment = int(sample.indexOf(QLatin1String("note")));
    auto styleAt = [](int position) {
        editing()->setSelStart(position);
        return send(Sci::SCI_GETSTYLEAT, send(Sci::SCI_GETCURRENTPOS));
    };

    editing()->setText(sample);
    QApplication::processEvents();
    QVERIFY(editing()->isColoured());
    QSet<long> styles{styleAt(keyword), styleAt(string), styleAt(comment)};
    QCOMPARE(styles.size(), 3);

    const QString big = sample.repeated(int(PlainTextPane::kColouringLimit / sample.size()) + 1);
    editing()->setText(big);
    editing()->setSelStart(int(big.size()) - 1);
    QApplication::processEvents();
    QVERIFY(!editing()->isColoured());
    const int last = int(big.size() - sample.size());
    QCOMPARE(QSet<long>({styleAt(last + keyword), styleAt(last + string), styleAt(last + comment)}),
             QSet<long>{0});

    editing()->setText(sample);
    QApplication::processEvents();
    QVERIFY(editing()->isColoured());
    QCOMPARE(QSet<long>({styleAt(keyword), styleAt(string), styleAt(comment)}).size(), 3);
}

// A jump to the end of a big coloured document draws the last page at once; the text
// before it is coloured afterwards, while the program is idle, and then the page too.
void EditingPaneTest::colouringDoesNotHoldUpAJump() {
    TestEnvironment env;
    start(env);
    const QString sample = QStringLiteral("class A { s = \"str\"; }; // note\n");
    editing()->setText(sample.repeated(int(PlainTextPane::kColouringLimit / 2 / sample.size())));
    QVERIFY(editing()->isColoured());
    QApplication::processEvents();
    const long length = send(Sci::SCI_GETLENGTH);

    editing()->setFocus();
    QTest::keyClick(code(), Qt::Key_End, Qt::ControlModifier);
    code()->viewport()->repaint();
    QCOMPARE(send(Sci::SCI_GETCURRENTPOS), length);
    QVERIFY(send(Sci::SCI_GETENDSTYLED) < length / 2);

    QTRY_COMPARE(send(Sci::SCI_GETENDSTYLED), length);
    const long lastClass = length - long(sample.size());
    QCOMPARE(send(Sci::SCI_GETSTYLEAT, lastClass), long(ConfigLexer::Keyword));
}

// textChanged follows every change of the text, typed or replaced; the modified flag
// follows typing and is cleared by replacing the text and by a save.
void EditingPaneTest::changesAndModifiedFlag() {
    TestEnvironment env;
    start(env);
    ModalAnswerer answerer;
    QSignalSpy changes(editing(), &PlainTextPane::textChanged);
    QVERIFY(!editing()->isModified());

    editing()->setFocus();
    QTest::keyClicks(editing()->editor(), QStringLiteral("ab"));
    QCOMPARE(changes.size(), 2);
    QVERIFY(editing()->isModified());
    editing()->setModified(false);
    QVERIFY(!editing()->isModified());
    editing()->setModified(true);
    QVERIFY(editing()->isModified());

    editing()->setText(QStringLiteral("new\n"));
    QCOMPARE(changes.size(), 3);
    QVERIFY(!editing()->isModified());
    QTest::keyClick(editing()->editor(), Qt::Key_Delete);
    QCOMPARE(changes.size(), 4);
    QVERIFY(editing()->isModified());

    answerer.queue(ModalAnswerer::chooseFile(env.path(QStringLiteral("saved.cpp"))));
    KYVProgram->findChild<QAction*>(QStringLiteral("SaveAs1"))->trigger();
    QCOMPARE(env.readFile(QStringLiteral("saved.cpp")), QByteArray("ew\r\n"));
    QVERIFY(!editing()->isModified());
    QCOMPARE(changes.size(), 4);
}

// While assistive technology listens, the editor offers its text to it, caret and
// changes included; while none does, it offers only its role. Typing tells the pane of each
// change either way.
void EditingPaneTest::assistiveTechnology() {
    TestEnvironment env;
    start(env);
    editing()->setText(QStringLiteral("caf\u00E9 {\n};\n"));
    QSignalSpy changes(editing(), &PlainTextPane::textChanged);
    editing()->setFocus();
    QVERIFY(!QAccessible::isActive());
    QVERIFY(!QAccessible::queryAccessibleInterface(code())->textInterface());

    QAccessible::setActive(true);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(code())->textInterface();
    QVERIFY(text);
    editing()->setSelStart(6);
    QApplication::processEvents();
    QCOMPARE(text->cursorPosition(), 6);
    QTest::keyClicks(code(), QStringLiteral("x"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(text->characterCount(), 11);
    QCOMPARE(text->text(0, 11), QStringLiteral("caf\u00E9 {x\n};\n"));

    QAccessible::setActive(false);
    QVERIFY(!QAccessible::queryAccessibleInterface(code())->textInterface());
    QTest::keyClick(code(), Qt::Key_Backspace);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(editing()->text(), QStringLiteral("caf\u00E9 {\n};\n"));
}

QTEST_MAIN(EditingPaneTest)
#include "tst_editingpane.moc"
