// Reference panes build their documents when first needed: the text they give before and
// after, which pane is built at start-up, and a pane searched, looked up or floated before
// it was ever shown.

#include "modalanswerer.h"
#include "platform/richtext/richtextpane.h"
#include "platform/widgets/finddialog.h"
#include "platform/widgets/floatingwindow.h"
#include "platform/widgets/tabstrip.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace {

// Long enough for a list built in steps under the address sanitizer.
constexpr int kBuildWaitMs = 60000;

const char* const kReferencePanes[] = {"ammobox", "weaponbox", "highbox", "landbox",
                                       "airbox",  "seabox",    "miscbox"};

RichTextPane* pane(const char* name) {
    return KYVProgram->findChild<RichTextPane*>(QString::fromLatin1(name));
}

// An RTF list of `count` entries in the bundled lists' shape: a bold name, a note in italics.
QByteArray rtfList(int count) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                     "\\pard\\sb120\\sa120\\b\\fs36 Classes\\b0\\fs20\\par\n";
    for (int n = 0; n < count; ++n)
        rtf += "\\pard\\li360\\b Entry" + QByteArray::number(n) +
               "\\b0  : EntryBase\\par\n\\pard\\li720\\i A note on entry " + QByteArray::number(n) +
               ".\\i0\\par\n";
    return rtf + "}";
}

// Starts the program as main() does, in `env`, with a list of 3,000 entries in each pane
// but the one in front (misc), which has 15,000, and a start-up without boxes.
void start(TestEnvironment& env, ModalAnswerer& answerer) {
    env.copyBundledData();
    for (const PaneRow& row : kPaneTable)
        if (row.dataFile)
            env.writeFile(QString::fromLatin1(row.dataFile),
                          rtfList(qstrcmp(row.control, "miscbox") == 0 ? 15000 : 3000));
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
    QApplication::processEvents();
    QCOMPARE(answerer.seenTexts(), QStringList());
}

// Whether the caret of a pane's editor lies within what its viewport shows.
bool caretInView(RichTextPane* p) {
    const QRect caret = p->richEditor()->cursorRect();
    return p->richEditor()->viewport()->rect().intersects(caret);
}

} // namespace

class ReferencePanesTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void sameTextBuiltOrNot_data();
    void sameTextBuiltOrNot();
    void onlyThePaneInFrontIsBuiltAtStartUp();
    void searchedBeforeItWasShown();
    void lookedUpBeforeItWasShown();
    void floatedBeforeItWasShown();
    void tableBuiltWholeWhenShown();
};

// A file loaded gives the same text, first line and length before its document is built as
// after; where only the build can tell the text, the document is built when the text is
// asked for.
void ReferencePanesTest::sameTextBuiltOrNot_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("told"); // the text is told without building the document

    const QDir fixtures(QStringLiteral(KYV_FIXTURES_DIR "/rtf"));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.rtf")}))
        QTest::newRow(qPrintable(name))
            << readBytes(fixtures.filePath(name)) << (name != QLatin1String("word.rtf"));
    const QDir data(QStringLiteral(KYV_DATA_DIR));
    for (const QString& name : data.entryList(QDir::Files))
        QTest::newRow(qPrintable(name)) << readBytes(data.filePath(name)) << true;

    QTest::newRow("list of 3,000 entries: blocks shared") << rtfList(3000) << true;
    QTest::newRow("a paragraph of 50,000 characters: pieces")
        << "{\\rtf1 " + QByteArray("word ").repeated(10000) + "\\par end}" << true;
    QTest::newRow("a paragraph without spaces: pieces added")
        << "{\\rtf1 " + QByteArray(9000, 'x') + "\\par}" << true;
    QTest::newRow("line breaks among shared blocks")
        << "{\\rtf1 " + QByteArray("one\\line two\\par ").repeated(3000) + "}" << true;
    QTest::newRow("right-to-left text")
        << "{\\rtf1 " + QByteArray("a \\u1488?\\u1489? b\\par ").repeated(2500) + "}" << true;
    QTest::newRow("a picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 00}b\\par c}") << true;
    QTest::newRow("no final paragraph end") << QByteArray("{\\rtf1 a\\par b}") << true;
    QTest::newRow("empty") << QByteArray("{\\rtf1}") << true;
    QTest::newRow("a table") << QByteArray("{\\rtf1 \\trowd\\cellx1000 a\\cell\\row after\\par}")
                             << false;
    QTest::newRow("a paragraph separator as a character")
        << QByteArray("{\\rtf1 a\\u8233?b\\par}") << false;
    QTest::newRow("over 100,000 paragraphs")
        << "{\\rtf1 " + QByteArray("a\\line b\\par ").repeated(100001) + "}" << false;
    QTest::newRow("plain text, CR LF") << QByteArray("Ammo : Base\r\nRocket\r\n") << true;
    QTest::newRow("plain text of 3,000 lines")
        << QByteArray("Name : Base - a note\r\n").repeated(3000) << true;
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x00\x00\x01\xff\xfe",
                                          11)
                            << true;
    QTest::newRow("plain text with a paragraph separator") << QByteArray("a\xe2\x80\xa9"
                                                                         "b\n")
                                                           << false;
}

void ReferencePanesTest::sameTextBuiltOrNot() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, told);
    TestEnvironment env;
    env.writeFile(QStringLiteral("list.kyv"), bytes);
    RichTextPane p;
    p.setReadOnly(true);
    p.loadFromFile(env.path(QStringLiteral("list.kyv")));
    const QString text = p.text();
    QCOMPARE(p.isBuildPending(), told);
    const QString firstLine = p.firstLine();
    const qsizetype length = p.textLength();
    QCOMPARE(p.selStart(), 0);
    QCOMPARE(p.selLength(), 0);

    // Read back from the document built.
    p.build();
    QVERIFY(!p.isBuildPending());
    QCOMPARE(p.text(), text);
    QCOMPARE(p.cachedText(), text);
    QCOMPARE(p.firstLine(), firstLine);
    QCOMPARE(p.textLength(), length);
    QCOMPARE(p.selStart(), 0);
    QCOMPARE(p.selLength(), 0);
}

// The window shows with the first page of the pane in front, whose document then grows to
// the whole a step at a time; the others wait until they come to the front, each built as
// it is first painted, its text unchanged.
void ReferencePanesTest::onlyThePaneInFrontIsBuiltAtStartUp() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, answerer);
    RichTextPane* misc = pane("miscbox");
    const QString miscText = misc->text();
    const int shownBlocks = misc->richEditor()->document()->blockCount();
    QVERIFY(misc->isBuildPending());
    QVERIFY(shownBlocks > 30);    // the first page and more
    QVERIFY(shownBlocks < 30000); // not yet the whole list
    QVERIFY(QTest::qWaitFor([&] { return !misc->isBuildPending(); }, kBuildWaitMs));
    QVERIFY(misc->richEditor()->document()->blockCount() > shownBlocks);
    QCOMPARE(misc->text(), miscText);
    QVERIFY(misc->document()->toPlainText().endsWith(QStringLiteral("A note on entry 14999.\n")));

    QStringList texts;
    for (const char* name : kReferencePanes) {
        QCOMPARE(pane(name)->isBuildPending(), qstrcmp(name, "miscbox") != 0);
        texts.append(pane(name)->text());
    }
    QVERIFY(texts[0].contains(QStringLiteral("Entry2999 : EntryBase")));

    TabStrip* strip = control<TabStrip>("PageControl1");
    for (int tab = 0; tab < 7; ++tab) {
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab).center());
        QVERIFY(QTest::qWaitFor([&] { return !pane(kReferencePanes[tab])->isBuildPending(); },
                                kBuildWaitMs));
        QCOMPARE(pane(kReferencePanes[tab])->text(), texts[tab]);
    }
}

// Find Next in a pane whose document is not built yet: the match is selected, and shown
// once the pane is painted.
void ReferencePanesTest::searchedBeforeItWasShown() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, answerer);
    RichTextPane* ammo = pane("ammobox");
    // The Search menu brings the pane forward; the name is given and Find Next pressed
    // before the pane is first painted.
    KYVProgram->findChild<QAction*>(QStringLiteral("Ammo1"))->trigger();
    auto* dialog = KYVProgram->findChild<FindDialog*>(QStringLiteral("FindDialog1"));
    dialog->findChild<QLineEdit*>(QStringLiteral("findEdit"))->setText(QStringLiteral("Entry2998"));
    QVERIFY(ammo->isBuildPending());
    dialog->findChild<QPushButton*>(QStringLiteral("findNextButton"))->click();

    const int at = int(ammo->text().indexOf(QStringLiteral("Entry2998")));
    QVERIFY(at > 0);
    QCOMPARE(ammo->selStart(), at);
    QCOMPARE(ammo->selLength(), 9);
    QCOMPARE(ammo->selectedText(), QStringLiteral("Entry2998"));
    QVERIFY(QTest::qWaitFor([&] { return caretInView(ammo); }));
    QVERIFY(ammo->richEditor()->verticalScrollBar()->value() > 0);
}

// The class look-up brings a pane that was never shown forward with the name selected.
void ReferencePanesTest::lookedUpBeforeItWasShown() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, answerer);
    RichTextPane* land = pane("landbox");
    QVERIFY(land->isBuildPending());
    const int at = int(land->text().indexOf(QStringLiteral("Entry2500")));
    KYVProgram->showListEntry(3, at, 9);
    QCOMPARE(land->selectedText(), QStringLiteral("Entry2500"));
    QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), 3);
    QVERIFY(QTest::qWaitFor([&] { return caretInView(land); }));
}

// A pane floated before it was ever painted is built in its floating window.
void ReferencePanesTest::floatedBeforeItWasShown() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, answerer);
    RichTextPane* air = pane("airbox");
    const QString text = air->text();
    QVERIFY(air->isBuildPending());
    const PaneRow& row = *paneByControl("airbox");
    KYVProgram->findChild<QAction*>(QString::fromLatin1(row.moveItem))->trigger();
    QTest::mouseClick(air->richEditor()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    FloatingWindow* floating = FloatingWindow::of(air);
    QVERIFY(floating);
    QVERIFY(QTest::qWaitForWindowExposed(floating));
    QVERIFY(QTest::qWaitFor([&] { return !air->isBuildPending(); }, kBuildWaitMs));
    QCOMPARE(air->text(), text);
    QVERIFY(
        air->document()->toPlainText().startsWith(QStringLiteral("Classes\nEntry0 : EntryBase")));
}

// A document with tables is built whole when it is first painted, not a step at a time:
// Qt lays a table out whole again each time it grows.
void ReferencePanesTest::tableBuiltWholeWhenShown() {
    TestEnvironment env;
    const QByteArray rtf = "{\\rtf1 \\trowd\\cellx1000\\cellx2000 " +
                           QByteArray("\\intbl a\\cell b\\cell\\row").repeated(6000) +
                           "\\pard after\\par}";
    env.writeFile(QStringLiteral("table.kyv"), rtf);
    RichTextPane shown;
    shown.resize(400, 300);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    shown.loadFromFile(env.path(QStringLiteral("table.kyv")));
    QVERIFY(shown.isBuildPending());
    shown.editor()->viewport()->repaint();
    QVERIFY(!shown.isBuildPending());

    RichTextPane apart;
    apart.loadFromFile(env.path(QStringLiteral("table.kyv")));
    apart.build();
    QCOMPARE(shown.text(), apart.text());
    QVERIFY(shown.text().endsWith(QStringLiteral("after\n")));
}

QTEST_MAIN(ReferencePanesTest)
#include "tst_referencepanes.moc"
