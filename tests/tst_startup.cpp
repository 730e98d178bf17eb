// Start-up: the window set, the preferences applied to the workspace window, the start
// document and the reference data, and what each failing step leaves on screen.

#include "modalanswerer.h"
#include "platform/richtext/richtextpane.h"
#include "platform/textpane.h"
#include "platform/widgets/tabstrip.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "windows/aboutwindow.h"
#include "windows/helpwindow.h"
#include "windows/preferenceswindow.h"
#include "workspace/workspacearea.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <sys/stat.h>

namespace {

// The order is the order of loading, and it matches the panes below index for index: ships.kyv and
// seabox are both at 5. missingReferenceFileStopsLoading() depends on both facts.
const char* const kReferenceFiles[] = {"ammos.kyv", "weps.kyv",  "highs.kyv", "lands.kyv",
                                       "airs.kyv",  "ships.kyv", "miscs.kyv"};
const char* const kReferencePanes[] = {"ammobox", "weaponbox", "highbox", "landbox",
                                       "airbox",  "seabox",    "miscbox"};

// The pane is looked up afresh on each call, because cleanup() destroys the window set after each
// test and a kept pointer would dangle.
TextPane* pane(const char* name) {
    return KYVProgram->findChild<TextPane*>(QString::fromLatin1(name));
}

// A property of a control of the workspace window, found by its name, as an accessibility
// tool reads it.
QVariant controlProperty(const char* control, const char* property) {
    // A missing control gives an invalid QVariant, so a comparison with an expected value fails
    // instead of crashing.
    const QObject* found = KYVProgram->findChild<QObject*>(QString::fromLatin1(control));
    return found ? found->property(property) : QVariant();
}

// The start document as the hidden memo keeps it.
QString startDocumentKept() {
    return controlProperty("Memo1", "plainText").toString();
}

// Starts the program as main() does, answering every box with OK.
QStringList start(ModalAnswerer& answerer) {
    initialiseApplication();
    createWindowSet();
    // QVERIFY contains a bare return and would not compile in a function that returns a value,
    // hence the warning.
    if (!QTest::qWaitForWindowExposed(KYVProgram))
        qWarning("workspace window not exposed");
    return answerer.seenTexts();
}

// The design size: a client area of 778 x 536 below the menu bar, at 191, 146 (or at 1, 1
// once start-up has moved the window).
void verifyDesignSize(const QPoint& topLeft) {
    // A failing QCOMPARE returns from this helper alone: the test is marked as failed, but its
    // caller goes on.
    QCOMPARE(KYVProgram->frameGeometry().topLeft(), topLeft);
    QCOMPARE(control<WorkspaceArea>("centralwidget")->size(), QSize(778, 536));
    QCOMPARE(control<WorkspaceArea>("centralwidget")->y(), KYVProgram->menuBar()->height());
}

} // namespace

// Each test sets up its own folder, preferences and answerer and starts the program from the
// beginning, so what one start-up leaves on screen cannot colour the next.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row as well. By then the test's local TestEnvironment and ModalAnswerer
    // are already destroyed.
    void cleanup() { destroyWindowSet(); }

    void windowSetAndBundledData();
    void windowSizes_data();
    void windowSizes();
    void failures_data();
    void failures();
    void missingReferenceFileStopsLoading_data();
    void missingReferenceFileStopsLoading();
    void binaryReferenceFileLoadsAsText();
    void missingHelpDocumentAfterWorkspaceErrors();
    void startDocumentFromPreferences();
    void longStartDocumentCompletesStartUp();
    void templateKeywordIsExact_data();
    void templateKeywordIsExact();
    void errorBoxLooksRight();
    void rtfFormattedAndPlainRaw();
    void menusAndShortcuts();
};

void StartupTest::windowSetAndBundledData() {
    TestEnvironment env;
    // The bundled files are used here in place of the small ones, so a start without boxes shows
    // that the real data loads.
    env.copyBundledData();
    env.writePreferences("1\r\nTEMPLATE");
    ModalAnswerer answerer;
    QCOMPARE(start(answerer), QStringList());

    QCOMPARE(QApplication::applicationName(), QStringLiteral("KYV Wendrake"));
    QCOMPARE(KYVProgram->windowTitle(), QStringLiteral("KYV Wendrake"));
    QVERIFY(KYVProgram->isVisible());
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form5->isVisible());
    QCOMPARE(Form1->windowTitle(), QStringLiteral("About KYV Wendrake"));
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Help"));
    QCOMPARE(Form5->windowTitle(), QStringLiteral("Your Wendrake Preferences."));

    QCOMPARE(KYVProgram->frameGeometry(), QRect(1, 1, 800, 575));
    QCOMPARE(pane("editingtext")->pos(), QPoint(0, 0));
    // The pane gives its text with \n line ends, so the CRLF pairs of the file are turned into \n
    // before comparing.
    QCOMPARE(pane("editingtext")->text(),
             QString::fromUtf8(bundledData(QStringLiteral("template.kyv")))
                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(startDocumentKept(), pane("editingtext")->text());
    QVERIFY(control<QLineEdit>("saveloadbox")->text().isEmpty());
    // Text shown without being parsed would still contain \rtf, so its absence shows that the
    // formatting codes were read as such.
    for (const char* name : kReferencePanes) {
        QVERIFY2(pane(name)->text().size() > 200, name);
        QVERIFY2(!pane(name)->text().contains(QStringLiteral("\\rtf")), name);
        QVERIFY2(pane(name)->isReadOnly(), name);
    }
    QVERIFY(!pane("editingtext")->isReadOnly());
    QVERIFY(!Form2->ui.RichEdit1->text().isEmpty());
    QVERIFY(KYVProgram->searchTarget().isEmpty());

    // Tab strip: eight tabs along the bottom, "Sea" selected.
    const TabStrip* tabs = control<TabStrip>("PageControl1");
    QCOMPARE(controlProperty("PageControl1", "count"), QVariant(8));
    // Tab indexes count from 0: 7 is the last of the eight, and the 5 below is the sixth.
    QCOMPARE(tabs->tabText(7), QStringLiteral("Editing Window"));
    QCOMPARE(controlProperty("PageControl1", "currentIndex"), QVariant(5));
    // QRect::bottom() is top + height - 1, hence the - 1: in an area 536 high, a strip on the
    // lower edge ends at 535.
    QCOMPARE(tabs->geometry().bottom(), control<WorkspaceArea>("centralwidget")->height() - 1);
    QCOMPARE(QApplication::focusWidget(), pane("editingtext")->editor());
}

// An invalid QSize marks a number that selects no size. 3 and -1 are accepted without a box and
// the window is still moved to 1, 1, but it keeps its design size. $1 is hexadecimal and gives the
// same size as 1.
void StartupTest::windowSizes_data() {
    QTest::addColumn<QByteArray>("line1");
    QTest::addColumn<QSize>("size");
    QTest::newRow("0") << QByteArray("0") << QSize(640, 455);
    QTest::newRow("1") << QByteArray("1") << QSize(800, 575);
    QTest::newRow("2") << QByteArray("2") << QSize(1024, 743);
    QTest::newRow("3") << QByteArray("3") << QSize();
    QTest::newRow("-1") << QByteArray("-1") << QSize();
    QTest::newRow("hex 1") << QByteArray("$1") << QSize(800, 575);
}

void StartupTest::windowSizes() {
    QFETCH(QByteArray, line1);
    QFETCH(QSize, size);
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences(line1 + "\r\nTEMPLATE");
    ModalAnswerer answerer;
    QCOMPARE(start(answerer), QStringList());
    if (size.isValid())
        QCOMPARE(KYVProgram->frameGeometry(), QRect(QPoint(1, 1), size));
    else
        verifyDesignSize(QPoint(1, 1));
    QCOMPARE(pane("editingtext")->pos(), QPoint(0, 0));
    // The tab strip follows the bottom edge; the reference panes keep their place.
    const QWidget* area = control<WorkspaceArea>("centralwidget");
    QCOMPARE(control<TabStrip>("PageControl1")->geometry().bottom(), area->height() - 1);
    QCOMPARE(control<TabStrip>("PageControl1")->width(), area->width());
    // The same rectangle is expected at each window size, as this pane does not stretch with the
    // window.
    QCOMPARE(pane("ammobox")->geometry(), QRect(328, 0, 449, 513));
    QCOMPARE(pane("editingtext")->text(), QStringLiteral("class A {\n};\n"));
}

// Each failing step of the start-up and what it leaves on screen.
void StartupTest::failures_data() {
    QTest::addColumn<QByteArray>("preferences"); // empty: no preferences file
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("sizeApplied");

    QTest::newRow("no preferences file") << QByteArray() << "File not found." << false;
    QTest::newRow("line 1 not a number")
        << QByteArray("1 \r\nTEMPLATE") << "'1 ' is not a valid integer value." << false;
    QTest::newRow("line 1 a path") << QByteArray("/x/Config.cpp\r\n")
                                   << "'/x/Config.cpp' is not a valid integer value." << false;
    QTest::newRow("start document missing")
        << QByteArray("1\r\nmissing.cpp") << "Cannot open file missing.cpp." << true;
    QTest::newRow("lower-case keyword is a file name")
        << QByteArray("1\r\ntemplate") << "Cannot open file template." << true;
    // The entry ends in an exclamation mark and the message adds no full stop after it, whereas
    // the one for missing.cpp gets its full stop.
    QTest::newRow("hint text saved as entry")
        << QByteArray("1\r\nType TEMPLATE as the filename in this box to load the default "
                      "template!")
        << "Cannot open file Type TEMPLATE as the filename in this box to load the default "
           "template!"
        << true;
    // Reading this device would not come to an end, so it has to be refused by its kind and not by
    // its length.
    QTest::newRow("start document endless")
        << QByteArray("1\r\n/dev/zero") << "File /dev/zero is a device, not a file." << true;
    // No full stop after a space.
    QTest::newRow("line 2 missing") << QByteArray("1\r\n") << "Cannot open file " << true;
}

void StartupTest::failures() {
    QFETCH(QByteArray, preferences);
    QFETCH(QString, message);
    QFETCH(bool, sizeApplied);
    TestEnvironment env;
    env.writeSmallData();
    if (!preferences.isEmpty())
        env.writePreferences(preferences);
    ModalAnswerer answerer;
    // Exactly one box is expected: the first failing step ends the loading, and the steps after it
    // add no messages of their own.
    QCOMPARE(start(answerer), QStringList{message});

    if (sizeApplied) {
        QCOMPARE(KYVProgram->frameGeometry(), QRect(1, 1, 800, 575));
        QCOMPARE(pane("editingtext")->pos(), QPoint(0, 0));
    } else {
        verifyDesignSize(QPoint(191, 146));
        QCOMPARE(pane("editingtext")->pos(), QPoint(-3, 11));
    }
    // With no document loaded the pane still shows its own name as text. The memo and the lists
    // are empty because they are filled after the step that failed.
    QCOMPARE(pane("editingtext")->text(), QStringLiteral("editingtext"));
    QVERIFY(startDocumentKept().isEmpty());
    for (const char* name : kReferencePanes)
        QVERIFY2(pane(name)->text().isEmpty(), name);
    QVERIFY(KYVProgram->isVisible());
}

void StartupTest::missingReferenceFileStopsLoading_data() {
    QTest::addColumn<QString>("kind"); // what stands where the file should be
    QTest::newRow("missing") << QString();
    QTest::newRow("a pipe that never ends") << QStringLiteral("pipe");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void StartupTest::missingReferenceFileStopsLoading() {
    QFETCH(QString, kind);
    TestEnvironment env;
    env.writeSmallData();
    // The lists before it are big enough for their documents to wait until they are needed.
    env.writeFile(QStringLiteral("ammos.kyv"),
                  "{\\rtf1 " + QByteArray("Entry : Base\\par ").repeated(3000) + "}");
    // The small data already contains ships.kyv, and both mkfifo() and mkdir() fail on a name that
    // is taken.
    QVERIFY(QFile::remove(env.path(QStringLiteral("ships.kyv"))));
    const QByteArray path = QFile::encodeName(env.path(QStringLiteral("ships.kyv")));
    // Opening a pipe that has no writer normally blocks the reader, so it is part of the check
    // that start-up finishes at all.
    if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(env.path(QStringLiteral("ships.kyv"))));
    env.writePreferences("1\r\nTEMPLATE");
    ModalAnswerer answerer;
    QCOMPARE(start(answerer), QStringList{QStringLiteral("Cannot open file ships.kyv.")});
    // Each \par ends a paragraph, which reads back as \n, and the space after it belongs to the
    // control word. The 3000 entries therefore give 3000 lines with no leading spaces.
    QCOMPARE(pane("ammobox")->text(), QStringLiteral("Entry : Base\n").repeated(3000));
    // The loop begins at 1 because ammobox has its own content, checked above. miscs.kyv, at 6, is
    // present in the folder, yet its pane must stay empty, which shows that loading stopped at 5.
    for (int i = 1; i < 7; ++i) {
        const bool filled = i < 5; // ships.kyv and everything after it stay empty
        QCOMPARE(pane(kReferencePanes[i])->text().isEmpty(), !filled);
        if (filled)
            QCOMPARE(pane(kReferencePanes[i])->text(),
                     QStringLiteral("classes of %1\n").arg(kReferenceFiles[i]));
    }
}

// A binary file where a list should be is shown as the text it decodes to, with no box, and
// the lists after it load.
void StartupTest::binaryReferenceFileLoadsAsText() {
    TestEnvironment env;
    env.writeSmallData();
    // The literal is split after \x7f because the E would be read as another hexadecimal digit.
    // The length is given because the bytes include a zero, which would otherwise end the string.
    env.writeFile(QStringLiteral("ships.kyv"), QByteArray("\x7f"
                                                          "ELF\x02\x01\x00\xff\xfe{",
                                                          10));
    env.writePreferences("1\r\nTEMPLATE");
    ModalAnswerer answerer;
    QCOMPARE(start(answerer), QStringList());
    // Ten bytes give ten characters: the zero is kept, and the bytes \xff and \xfe, which are not
    // valid UTF-8, yield one character each.
    QCOMPARE(pane("seabox")->text().size(), 10);
    QVERIFY(pane("seabox")->text().startsWith(QStringLiteral("\x7f"
                                                             "ELF")));
    QCOMPARE(pane("miscbox")->text(), QStringLiteral("classes of miscs.kyv\n"));
}

void StartupTest::missingHelpDocumentAfterWorkspaceErrors() {
    TestEnvironment env;
    env.writeSmallData();
    QVERIFY(QFile::remove(env.path(QStringLiteral("helpfiledoc.rtf"))));
    ModalAnswerer answerer; // no preferences file either
    // The order matters: the workspace reports its missing preferences first, and that failure
    // does not keep the help window from trying its own document.
    QCOMPARE(start(answerer), (QStringList{QStringLiteral("File not found."),
                                           QStringLiteral("Cannot open file helpfiledoc.rtf.")}));
    QVERIFY(Form2->ui.RichEdit1->text().isEmpty());
    QVERIFY(!Form2->isVisible());
}

void StartupTest::startDocumentFromPreferences() {
    TestEnvironment env;
    env.writeSmallData();
    env.writeFile(QStringLiteral("Mine.cpp"), "class Mine {};\r\n");
    env.writePreferences("2\r\n" + QFile::encodeName(env.path(QStringLiteral("Mine.cpp"))));
    ModalAnswerer answerer;
    QCOMPARE(start(answerer), QStringList());
    QCOMPARE(pane("editingtext")->text(), QStringLiteral("class Mine {};\n"));
    QCOMPARE(startDocumentKept(), QStringLiteral("class Mine {};\n"));
    // The start document is not taken as the document's file.
    QVERIFY(control<QLineEdit>("saveloadbox")->text().isEmpty());
}

// A start document of long lines and many megabytes loads like any other, and the
// reference data after it.
void StartupTest::longStartDocumentCompletesStartUp() {
    TestEnvironment env;
    // One such line is 11 + 5 x 5000 + 4 = 25015 bytes, and 400 of them with the 15 bytes around
    // them make 10006015, above the 8388608 checked below.
    const QByteArray longLine = "names[] = {" + QByteArray("\"x\", ").repeated(5000) + "};\r\n";
    const QByteArray document = "class A {\r\n" + longLine.repeated(400) + "};\r\n";
    QVERIFY(document.size() > 8 * 1024 * 1024);
    // The document takes the place of the small template, so the keyword TEMPLATE loads it.
    env.writeSmallData(document);
    env.writePreferences("1\r\nTEMPLATE");
    ModalAnswerer answerer;
    QCOMPARE(start(answerer), QStringList());
    const QString expected = QString::fromUtf8(document).remove(QLatin1Char('\r'));
    QCOMPARE(pane("editingtext")->text(), expected);
    QCOMPARE(startDocumentKept(), expected);
    // The lists are loaded after the start document, so text in each pane shows that start-up went
    // on to its end.
    for (const char* name : kReferencePanes)
        QVERIFY2(!pane(name)->text().isEmpty(), name);
}

// An entry that differs from the keyword in case or by a space is taken as a file name, and no
// file of that name exists here, so a box appears.
void StartupTest::templateKeywordIsExact_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("loadsTemplate");
    QTest::newRow("exact") << QByteArray("TEMPLATE") << true;
    QTest::newRow("trailing space") << QByteArray("TEMPLATE ") << false;
    QTest::newRow("lower case") << QByteArray("template") << false;
}

void StartupTest::templateKeywordIsExact() {
    QFETCH(QByteArray, entry);
    QFETCH(bool, loadsTemplate);
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences("1\r\n" + entry);
    ModalAnswerer answerer;
    start(answerer);
    // Comparing with the flag tests both directions: the exact keyword must show no box and load
    // the template, the others must show a box and leave it unloaded.
    QCOMPARE(answerer.seen.isEmpty(), loadsTemplate);
    QCOMPARE(pane("editingtext")->text() == QLatin1String("class A {\n};\n"), loadsTemplate);
}

void StartupTest::errorBoxLooksRight() {
    TestEnvironment env;
    env.writeSmallData();
    // No preferences file is written, which is the simplest way to get exactly one box.
    ModalAnswerer answerer;
    start(answerer);
    // The count comes first because a failing QCOMPARE leaves the test, so seen[0] is not read
    // from an empty list.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("KYV Wendrake"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
}

void StartupTest::rtfFormattedAndPlainRaw() {
    TestEnvironment env;
    env.writeSmallData();
    const QByteArray rtf = "{\\rtf1\\ansi{\\b Bold} plain\\par}";
    env.writeFile(QStringLiteral("ammos.kyv"), rtf);
    // The first six characters are {\rtf1. Without them the remaining codes are no longer
    // recognised as RTF and must appear in the pane letter for letter.
    env.writeFile(QStringLiteral("weps.kyv"), rtf.mid(6)); // the same without the RTF header
    env.writePreferences("1\r\nTEMPLATE");
    ModalAnswerer answerer;
    QCOMPARE(start(answerer), QStringList());

    // Looked up as a RichTextPane because the character formats are read through its document().
    const auto* formatted = KYVProgram->findChild<RichTextPane*>(QStringLiteral("ammobox"));
    QVERIFY(formatted->text().startsWith(QStringLiteral("Bold plain")));
    QTextCursor cursor(formatted->document());
    // charFormat() describes the character before the cursor, so position 1 tests the B of Bold,
    // and position 7 tests the l of plain, past the bold group.
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor.setPosition(7);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));

    QCOMPARE(pane("weaponbox")->text(), QString::fromLatin1(rtf.mid(6)));
}

void StartupTest::menusAndShortcuts() {
    TestEnvironment env;
    env.writeSmallData();
    env.writePreferences("1\r\nTEMPLATE");
    ModalAnswerer answerer;
    start(answerer);
    const QList<QAction*> menus = KYVProgram->menuBar()->actions();
    QStringList titles;
    for (QAction* menu : menus)
        titles << menu->text();
    QCOMPARE(titles, (QStringList{"File", "Edit", "Tools", "Windows", "Search", "Help"}));

    // An empty shortcut means that the action has none, since a QKeySequence made from an empty
    // string is an empty sequence.
    struct Item {
        const char* name;
        const char* text;
        const char* shortcut;
    };
    const Item items[] = {
        {"New1", "New", "Ctrl+N"},
        {"Open1", "Open", "Ctrl+O"},
        {"Save1", "Save", "Ctrl+S"},
        {"SaveAs1", "Save As", "Ctrl+A"},
        {"Exit2", "Exit", "Ctrl+E"},
        {"Checkinclasses1", "Check for {} errors", ""},
        {"Preferences1", "Preferences", ""},
        {"ResetAllWindows1", "Show all windows.", ""},
        {"Help2", "Help", "Ctrl+H"},
        {"About1", "About", "Ctrl+B"},
        {"AirClasses1", "Air vehicle Classes", ""},
        {"findhigh", "High", ""},
    };
    for (const Item& item : items) {
        // The action is found by its object name, so an item whose text changes still fails on the
        // text and not on the lookup.
        auto* action = KYVProgram->findChild<QAction*>(QString::fromLatin1(item.name));
        QVERIFY2(action, item.name);
        QCOMPARE(action->text(), QString::fromLatin1(item.text));
        QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
    }

    // Each pane has its pop-up menu with "Stop moving this window" hidden; the editing
    // pane's has the Edit menu's commands on the text and the quick fix below them
    // (EditingPaneTest::rightButtonOpensPaneMenu).
    for (const PaneRow& row : kPaneTable) {
        auto* menu = KYVProgram->findChild<QMenu*>(QString::fromLatin1(row.popupMenu));
        QVERIFY2(menu, row.popupMenu);
        QCOMPARE(KYVProgram->paneOf(row)->popupMenu(), menu);
        // The row without a data file is the editing pane. Its menu goes on past the first two
        // entries, while a reference pane's menu has exactly those two, which also makes the
        // indexes used below valid.
        const bool editing = !row.dataFile;
        if (editing) {
            QVERIFY(menu->actions()[2]->isSeparator());
            QCOMPARE(menu->actions().constLast(), control<QAction>("QuickFix1"));
        } else {
            QCOMPARE(menu->actions().size(), 2);
        }
        QCOMPARE(menu->actions()[0]->objectName(), QString::fromLatin1(row.moveItem));
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Move this window"));
        QVERIFY(menu->actions()[0]->isVisible());
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Stop moving this window"));
        // actions() includes hidden entries, so this one keeps index 1 while it is not shown.
        QVERIFY(!menu->actions()[1]->isVisible());
    }
}

// All tests share the one application object that this main() creates; the windows are what each
// test makes anew.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
