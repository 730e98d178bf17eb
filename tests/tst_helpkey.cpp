// F1: in an open menu of the workspace window it hands the application help file to the
// desktop; anywhere else it does nothing.

#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>

namespace {

// Stands in for the desktop's viewer: records what it was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    // The handler is registered by the name "open", so this must stay a slot that takes one QUrl.
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

} // namespace

// Runs one scenario per data row. The recorder is a member because it must outlive the handler
// registration, which init() makes and cleanup() takes back around each row; the windows are built
// in the row itself.
class HelpKeyTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void helpKey_data();
    void helpKey();

private:
    UrlRecorder m_recorder;
};

// The recorder keeps its list from one row to the next, hence the clearing. With the handler set,
// file URLs go to the recorder and no desktop viewer starts.
void HelpKeyTest::init() {
    m_recorder.urls.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_recorder, "open");
}

void HelpKeyTest::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // A row that failed early may leave a menu open. Closing one popup can uncover another, so
    // this loops until none is active, before the windows are destroyed.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    destroyWindowSet();
}

// The outcome follows from the first two columns: with a menu open, the file is either handed over
// or, when absent, reported in an error box; with none open, neither happens, whether or not the
// file exists.
void HelpKeyTest::helpKey_data() {
    QTest::addColumn<QString>("where");   // "menu bar", "pane menu" or "editing pane"
    QTest::addColumn<bool>("helpExists"); // the application help file is there
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("errorBox");
    QTest::newRow("menu bar menu") << "menu bar" << true << true << false;
    QTest::newRow("menu bar menu, no help file") << "menu bar" << false << false << true;
    QTest::newRow("pane pop-up menu") << "pane menu" << true << true << false;
    QTest::newRow("no menu open") << "editing pane" << true << false << false;
    QTest::newRow("no menu open, no help file") << "editing pane" << false << false << false;
}

void HelpKeyTest::helpKey() {
    QFETCH(QString, where);
    QFETCH(bool, helpExists);
    QFETCH(bool, opened);
    QFETCH(bool, errorBox);
    TestEnvironment env;
    // The documents folder lies in the test's own configuration folder.
    const QString documents = env.configDir() + QStringLiteral("/Documents");
    QFile dirs(env.configDir() + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
    dirs.close();
    // Stops the row here if the documents folder was not taken from the file just written, before
    // anything is created under that path.
    QCOMPARE(helpFilePath(), documents + QStringLiteral("/Sorrelby/Helpfile.hlp"));
    if (helpExists) {
        QVERIFY(QDir().mkpath(documents + QStringLiteral("/Sorrelby")));
        QFile help(helpFilePath());
        // Opening for writing creates the file; it stays empty, as its presence is enough.
        QVERIFY(help.open(QIODevice::WriteOnly));
    }
    for (const char* name : {"ammos.kyv", "weps.kyv", "highs.kyv", "lands.kyv", "airs.kyv",
                             "ships.kyv", "miscs.kyv", "template.kyv", "helpfiledoc.rtf"})
        env.writeFile(QString::fromLatin1(name), "text\r\n");
    env.writePreferences("1\r\nTEMPLATE");
    ModalAnswerer answerer;
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));

    auto* editing = KYVProgram->findChild<PlainTextPane*>(QStringLiteral("editingtext"));
    if (where == QLatin1String("menu bar")) {
        QMenuBar* bar = KYVProgram->menuBar();
        QAction* tools = control<QMenu>("Tools1")->menuAction();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
        QTRY_COMPARE(QApplication::activePopupWidget(), control<QMenu>("Tools1"));
    } else if (where == QLatin1String("pane menu")) {
        QWidget* viewport = editing->editor()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &event);
        QTRY_COMPARE(QApplication::activePopupWidget(), editing->popupMenu());
    } else {
        editing->setFocus();
    }
    // Taken after any menu is open, so the comparison at the end shows what F1 alone did to the
    // text.
    const QString textBefore = editing->text();

    // Through the window, as the key would come: to the open menu, or else to the focus.
    QTest::keyClick(KYVProgram->windowHandle(), Qt::Key_F1);
    // A fixed wait, since the rows that expect nothing to happen have no condition to wait for.
    QTest::qWait(50);

    // Comparing the whole list also fails the row if the file was handed over twice.
    if (opened)
        QCOMPARE(m_recorder.urls, QList<QUrl>{QUrl::fromLocalFile(helpFilePath())});
    else
        QVERIFY(m_recorder.urls.isEmpty());
    if (errorBox)
        QCOMPARE(answerer.seenTexts(),
                 QStringList{QStringLiteral("Cannot open help file %1.").arg(helpFilePath())});
    else
        QVERIFY(answerer.seen.isEmpty());
    QVERIFY(!QApplication::activePopupWidget()); // a menu closes on F1
    QCOMPARE(editing->text(), textBefore);
}

QTEST_MAIN(HelpKeyTest)
#include "tst_helpkey.moc"
