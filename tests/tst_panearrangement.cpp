// Pane arrangement: the tab strip, the Windows menu, "Show all windows.", and moving panes
// out of the workspace window into floating windows with the mouse.

#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/textpane.h"
#include "platform/widgets/floatingwindow.h"
#include "platform/widgets/splithandle.h"
#include "platform/widgets/tabstrip.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "windows/aboutwindow.h"
#include "windows/helpwindow.h"
#include "workspace/workspacearea.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRubberBand>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <memory>

namespace {

// A started program over small data files: each reference file's first line names its
// pane, so that a floating window's caption shows where it came from.
struct Workspace {
    TestEnvironment env;
    ModalAnswerer answerer;

    explicit Workspace(const QByteArray& sizeCode = "1") {
        for (const PaneRow& row : kPaneTable)
            if (row.dataFile)
                env.writeFile(QString::fromLatin1(row.dataFile),
                              QByteArray(row.control) + " list\r\nsecond line\r\n");
        env.writeFile(QStringLiteral("template.kyv"), "class A {\r\n};\r\n");
        env.writeFile(QStringLiteral("helpfiledoc.rtf"), "help");
        env.writePreferences(sizeCode + "\r\nTEMPLATE");
        initialiseApplication();
        createWindowSet();
        if (!QTest::qWaitForWindowActive(KYVProgram))
            qWarning("workspace window not active");
    }
};

TextPane* pane(const char* name) {
    return KYVProgram->findChild<TextPane*>(QString::fromLatin1(name));
}

QAction* action(const char* name) {
    return KYVProgram->findChild<QAction*>(QString::fromLatin1(name));
}

QWidget* viewport(TextPane* p) {
    return p->editor()->viewport();
}

QWidget* area() {
    return control<WorkspaceArea>("centralwidget");
}

// The reference pane drawn on top in the workspace window (children are kept in stacking
// order, topmost last).
QString frontReferencePane() {
    QString front;
    for (QObject* child : area()->children())
        if (const PaneRow* row = paneByControl(child->objectName().toLatin1().constData());
            row && row->dataFile)
            front = child->objectName();
    return front;
}

// The pane's top-left corner on the screen.
QPoint screenTopLeft(const QWidget* w) {
    return w->mapToGlobal(QPoint(0, 0));
}

QRubberBand* outline() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* band = qobject_cast<QRubberBand*>(w); band && band->isVisible())
            return band;
    return nullptr;
}

void selectTab(int index) {
    TabStrip* strip = control<TabStrip>("PageControl1");
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(index).center());
}

// Drags a pane in move mode from `from` by `offset` (viewport coordinates) and releases.
void drag(TextPane* p, const QPoint& from, const QPoint& offset) {
    QWidget* surface = viewport(p);
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    QTest::mouseMove(surface, from + offset / 2);
    QTest::mouseMove(surface, from + offset);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + offset);
}

// Puts a pane into move mode through its pop-up item and floats it where it is.
FloatingWindow* floatInPlace(const PaneRow& row) {
    action(row.moveItem)->trigger();
    TextPane* p = pane(row.control);
    QTest::mouseClick(viewport(p), Qt::LeftButton, {}, QPoint(20, 20));
    return FloatingWindow::of(p);
}

const PaneRow& rowOf(const char* control) {
    return *paneByControl(control);
}

} // namespace

class PaneArrangementTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void seaTabSelectedWithMiscOnTop();
    void windowsCommandBringsPaneToFront_data();
    void windowsCommandBringsPaneToFront();
    void tabStripWrapsIntoRows_data();
    void tabStripWrapsIntoRows();
    void maximiseAndRestore();
    void splitterDraggedAndKept();
    void grownByTheDesktop_data();
    void grownByTheDesktop();
    void popupItemsThroughStateCycle_data();
    void popupItemsThroughStateCycle();
    void pressInMoveModeNeverReachesPane_data();
    void pressInMoveModeNeverReachesPane();
    void releaseWithoutMotionFloatsInPlace();
    void dragFloatsAtOutline();
    void cancelLeavesPaneWhereItWas_data();
    void cancelLeavesPaneWhereItWas();
    void releaseOverAnotherFloatingWindow();
    void closedFloatingWindowComesBack();
    void floatingPaneToFrontChangesNothing();
    void keyboardAndPopupInMoveMode();
    void menuShortcutsFromFloatingPane_data();
    void menuShortcutsFromFloatingPane();
};

void PaneArrangementTest::seaTabSelectedWithMiscOnTop() {
    Workspace ws;
    QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), 5);
    QCOMPARE(frontReferencePane(), QStringLiteral("miscbox"));
    // Sea is already selected: clicking it is no change of selection.
    selectTab(5);
    QCOMPARE(frontReferencePane(), QStringLiteral("miscbox"));
    selectTab(0);
    QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), 0);
    QCOMPARE(frontReferencePane(), QStringLiteral("ammobox"));
    selectTab(5);
    QCOMPARE(frontReferencePane(), QStringLiteral("seabox"));
    // Keyboard selection of the neighbouring tab.
    control<TabStrip>("PageControl1")->setFocus();
    QTest::keyClick(control<TabStrip>("PageControl1"), Qt::Key_Right);
    QCOMPARE(frontReferencePane(), QStringLiteral("miscbox"));
}

void PaneArrangementTest::windowsCommandBringsPaneToFront_data() {
    QTest::addColumn<int>("tab");
    for (const PaneRow& row : kPaneTable)
        if (row.dataFile)
            QTest::newRow(row.windowsCommand) << row.tab;
}

void PaneArrangementTest::windowsCommandBringsPaneToFront() {
    QFETCH(int, tab);
    const PaneRow& row = kPaneTable[tab];
    Workspace ws;
    selectTab(tab == 6 ? 0 : 6); // some other pane on top first
    const int selected = control<TabStrip>("PageControl1")->currentIndex();
    action(row.windowsCommand)->trigger();
    QCOMPARE(frontReferencePane(), QString::fromLatin1(row.control));
    QVERIFY(pane(row.control)->isVisible());
    // The tab strip's selection is left alone.
    QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), selected);
}

void PaneArrangementTest::tabStripWrapsIntoRows_data() {
    QTest::addColumn<QByteArray>("sizeCode");
    QTest::addColumn<int>("rows");
    QTest::newRow("640 wide: six tabs a row") << QByteArray("0") << 2;
    QTest::newRow("800 wide: one row") << QByteArray("1") << 1;
}

void PaneArrangementTest::tabStripWrapsIntoRows() {
    QFETCH(QByteArray, sizeCode);
    QFETCH(int, rows);
    Workspace ws(sizeCode);
    TabStrip* strip = control<TabStrip>("PageControl1");
    QCOMPARE(strip->rowCount(), rows);
    QCOMPARE(strip->height(), rows * TabStrip::kTabHeight);
    QCOMPARE(strip->geometry().bottom(), area()->height() - 1);
    QCOMPARE(strip->width(), area()->width());
    // Every tab lies inside the strip, none over another.
    for (int i = 0; i < strip->count(); ++i) {
        QVERIFY(strip->rect().contains(strip->tabRect(i)));
        for (int j = 0; j < i; ++j)
            QVERIFY(!strip->tabRect(i).intersects(strip->tabRect(j)));
    }
    // The last tab is reached with the mouse also in the second row.
    selectTab(7);
    QCOMPARE(strip->currentIndex(), 7);
    selectTab(0);
    QCOMPARE(frontReferencePane(), QStringLiteral("ammobox"));
}

// The editing pane and the reference panes share a maximised window side by side, neither
// over the other, and go back to their places when the window comes back to its size.
void PaneArrangementTest::maximiseAndRestore() {
    Workspace ws("0");
    TextPane* editing = pane("editingtext");
    const QSize before = area()->size();
    const QRect placed = editing->geometry();
    const QRect reference(328, 0, 449, 513);
    QCOMPARE(pane("ammobox")->geometry(), reference);

    KYVProgram->showMaximized();
    QTRY_VERIFY(area()->size() != before);
    const QSize maximised = area()->size();
    QVERIFY(maximised.width() > before.width() && maximised.height() > before.height());
    const int stripTop = control<TabStrip>("PageControl1")->geometry().top();
    for (const PaneRow& row : kPaneTable) {
        const QRect r = pane(row.control)->geometry();
        QVERIFY2(r.width() > (row.dataFile ? reference : placed).width() ||
                     r.height() > (row.dataFile ? reference : placed).height(),
                 row.control);
        QVERIFY2(r.height() > reference.height(), row.control);
        QVERIFY2(r.left() >= 0 && r.top() >= 0 && r.right() < maximised.width() &&
                     r.bottom() < stripTop,
                 row.control);
        if (row.dataFile) {
            QVERIFY2(!r.intersects(editing->geometry()), row.control);
            QCOMPARE(r, pane("ammobox")->geometry());
        }
    }
    QVERIFY(editing->geometry().right() < pane("ammobox")->geometry().left());
    QCOMPARE(control<TabStrip>("PageControl1")->geometry().bottom(), maximised.height() - 1);
    QCOMPARE(control<TabStrip>("PageControl1")->width(), maximised.width());

    KYVProgram->showNormal();
    QTRY_COMPARE(area()->size(), before);
    QCOMPARE(editing->geometry(), placed);
    for (const PaneRow& row : kPaneTable)
        if (row.dataFile)
            QCOMPARE(pane(row.control)->geometry(), reference);
    QCOMPARE(control<TabStrip>("PageControl1")->geometry().bottom(), before.height() - 1);

    // A floating editing pane is no longer the workspace's to place.
    FloatingWindow* window = floatInPlace(rowOf("editingtext"));
    QVERIFY(window);
    const QRect floating = window->geometry();
    KYVProgram->showMaximized();
    QTRY_VERIFY(area()->size() != before);
    QCOMPARE(window->geometry(), floating);
    QCOMPARE(editing->geometry(), QRect(QPoint(0, 0), floating.size()));
}

// The handle between the panes of a grown window shares the width as it is dragged; the
// share holds when the window is restored and maximised again.
void PaneArrangementTest::splitterDraggedAndKept() {
    Workspace ws;
    TextPane* editing = pane("editingtext");
    auto* handle = area()->findChild<SplitHandle*>(QStringLiteral("paneSplitter"));
    QVERIFY(handle);
    QVERIFY(!handle->isVisible()); // none at the window's own size
    KYVProgram->showMaximized();
    QTRY_VERIFY(control<WorkspaceArea>("centralwidget")->isGrown());
    QVERIFY(handle->isVisible());
    QCOMPARE(handle->geometry().left(), editing->geometry().right() + 1);
    QCOMPARE(handle->geometry().right() + 1, pane("miscbox")->geometry().left());

    // The handle grabbed at its left edge and dragged so that the pointer comes to `x` in
    // the area; the handle moves under the pointer as it goes.
    auto dragHandleTo = [handle](int x) {
        const int y = handle->height() / 2;
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(0, y));
        QTest::mouseMove(handle, handle->mapFromParent(QPoint(x, y)));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromParent(QPoint(x, y)));
    };
    const int from = editing->width();
    dragHandleTo(from + 60);
    QCOMPARE(editing->width(), from + 60);
    QCOMPARE(pane("seabox")->geometry().left(), from + 60 + WorkspaceArea::kHandleWidth);
    QCOMPARE(pane("seabox")->geometry().right(), area()->width() - 2);
    QVERIFY(!editing->geometry().intersects(pane("seabox")->geometry()));

    // Dragged far: either side keeps some width.
    dragHandleTo(-5000);
    QCOMPARE(editing->width(), WorkspaceArea::kNarrowest);
    dragHandleTo(area()->width() + 5000);
    QCOMPARE(pane("seabox")->width(), WorkspaceArea::kNarrowest);
    dragHandleTo(from + 60);
    QCOMPARE(editing->width(), from + 60);

    KYVProgram->showNormal();
    QTRY_VERIFY(!control<WorkspaceArea>("centralwidget")->isGrown());
    QVERIFY(!handle->isVisible());
    QCOMPARE(editing->geometry(), QRect(0, 0, 325, 512));
    KYVProgram->showMaximized();
    QTRY_VERIFY(control<WorkspaceArea>("centralwidget")->isGrown());
    QCOMPARE(editing->width(), from + 60);
}

void PaneArrangementTest::grownByTheDesktop_data() {
    QTest::addColumn<QByteArray>("sizeCode");
    QTest::newRow("design size") << QByteArray("3");
    QTest::newRow("640 x 455") << QByteArray("0");
    QTest::newRow("1024 x 743") << QByteArray("2");
}

// Made larger than its own size by the desktop, the window's panes share it; up to that
// size, they stay where they were (the larger size of the preferences too). Smaller than the
// size the program gave it the desktop cannot make it, whichever size that is: at 640 x 455
// the panes are cut off at its edge, as that size has them.
void PaneArrangementTest::grownByTheDesktop() {
    QFETCH(QByteArray, sizeCode);
    Workspace ws(sizeCode);
    TextPane* editing = pane("editingtext");
    const QSize own = KYVProgram->size();
    const QRect placed = editing->geometry();
    QVERIFY(!control<WorkspaceArea>("centralwidget")->isGrown());
    QCOMPARE(pane("landbox")->geometry(), QRect(328, 0, 449, 513));

    // Smaller than its size: it stays as it is, nothing laid over anything.
    QCOMPARE(KYVProgram->minimumSize(), own);
    KYVProgram->resize(own - QSize(30, 30));
    QApplication::processEvents();
    QCOMPARE(KYVProgram->size(), own);
    QVERIFY(!control<WorkspaceArea>("centralwidget")->isGrown());
    QCOMPARE(editing->geometry(), placed);
    QCOMPARE(pane("landbox")->geometry(), QRect(328, 0, 449, 513));
    if (sizeCode != "0")
        QVERIFY(control<TabStrip>("PageControl1")->geometry().top() > editing->geometry().bottom());

    const QSize larger = own.expandedTo(QSize(778, 557)) + QSize(200, 100);
    KYVProgram->resize(larger);
    QTRY_COMPARE(KYVProgram->size(), larger);
    QVERIFY(control<WorkspaceArea>("centralwidget")->isGrown());
    const QRect grownEditing = editing->geometry();
    const QRect grownLand = pane("landbox")->geometry();
    QVERIFY(grownEditing.width() > 325 && grownEditing.height() > 512);
    QVERIFY(grownLand.width() > 449 && grownLand.height() > 513);
    QVERIFY(grownEditing.right() < grownLand.left());
    QCOMPARE(grownLand.right(), area()->width() - 2);

    KYVProgram->resize(own);
    QTRY_COMPARE(KYVProgram->size(), own);
    QVERIFY(!control<WorkspaceArea>("centralwidget")->isGrown());
    QCOMPARE(editing->geometry(), placed);
    QCOMPARE(pane("landbox")->geometry(), QRect(328, 0, 449, 513));
}

void PaneArrangementTest::popupItemsThroughStateCycle_data() {
    QTest::addColumn<int>("tab");
    for (const PaneRow& row : kPaneTable)
        QTest::newRow(row.control) << row.tab;
}

void PaneArrangementTest::popupItemsThroughStateCycle() {
    QFETCH(int, tab);
    const PaneRow& row = kPaneTable[tab];
    Workspace ws;
    TextPane* p = pane(row.control);
    QAction* move = action(row.moveItem);
    QAction* stop = action(row.stopItem);
    auto onlyMoveVisible = [&](bool moveVisible) {
        return move->isVisible() == moveVisible && stop->isVisible() == !moveVisible;
    };
    // The two come first; a reference pane's menu has nothing else (the editing pane's has
    // the Edit menu's commands on the text below them).
    QCOMPARE(p->popupMenu()->actions().mid(0, 2), (QList<QAction*>{move, stop}));
    if (row.dataFile)
        QCOMPARE(p->popupMenu()->actions().size(), 2);
    QVERIFY(onlyMoveVisible(true));

    // Movable and docked, then back to the start state.
    move->trigger();
    QVERIFY(onlyMoveVisible(false));
    stop->trigger();
    QVERIFY(onlyMoveVisible(true));
    // Fixed: a click reaches the pane and floats nothing.
    QTest::mouseClick(viewport(p), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!FloatingWindow::of(p));

    // Movable and floating, fixed and floating, movable and floating again.
    QVERIFY(floatInPlace(row));
    QVERIFY(onlyMoveVisible(false));
    stop->trigger();
    QVERIFY(onlyMoveVisible(true));
    FloatingWindow* window = FloatingWindow::of(p);
    const QRect where = window->geometry();
    drag(p, QPoint(20, 20), QPoint(40, 30));
    QCOMPARE(window->geometry(), where); // fixed: the drag was no move
    move->trigger();
    QVERIFY(onlyMoveVisible(false));
    drag(p, QPoint(20, 20), QPoint(40, 30));
    QCOMPARE(window->geometry(), where.translated(40, 30));
    QCOMPARE(FloatingWindow::of(p), window);
}

void PaneArrangementTest::pressInMoveModeNeverReachesPane_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("press") << false;
    QTest::newRow("double click") << true;
}

void PaneArrangementTest::pressInMoveModeNeverReachesPane() {
    QFETCH(bool, doubleClick);
    Workspace ws;
    auto* editing = KYVProgram->findChild<PlainTextPane*>(QStringLiteral("editingtext"));
    QWidget* surface = viewport(editing);
    QsciScintilla* code = editing->codeEditor();
    const QPoint textStart(
        int(code->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, 0L)),
        int(code->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, 0L)));
    const QPoint onText =
        textStart + QPoint(20, int(code->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL)) / 2);
    // inside "class"
    // In fixed mode the same press places the caret.
    QTest::mouseClick(surface, Qt::LeftButton, {}, onText);
    QVERIFY(editing->selStart() > 0);
    editing->setSelStart(0);

    action("Movethewindow1")->trigger();
    // A double click would select the word under the pointer, were it to reach the pane.
    if (doubleClick)
        QTest::mouseDClick(surface, Qt::LeftButton, {}, onText);
    else
        QTest::mousePress(surface, Qt::LeftButton, {}, onText);
    QVERIFY(outline());
    QCOMPARE(QWidget::mouseGrabber(), surface);
    QCOMPARE(editing->selLength(), 0);
    QTest::mouseMove(surface, onText + QPoint(30, 5));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, onText + QPoint(30, 5));
    QCOMPARE(editing->selStart(), 0);
    QCOMPARE(editing->selLength(), 0);
    QVERIFY(FloatingWindow::of(editing));
    QVERIFY(!outline());
    QVERIFY(!QWidget::mouseGrabber());
}

void PaneArrangementTest::releaseWithoutMotionFloatsInPlace() {
    Workspace ws;
    TextPane* editing = pane("editingtext");
    const QPoint topLeft = screenTopLeft(editing);
    const QSize size = editing->size();
    action("Movethewindow1")->trigger();
    QTest::mousePress(viewport(editing), Qt::LeftButton, {}, QPoint(100, 200));
    QCOMPARE(outline()->geometry(), QRect(topLeft, size));
    QTest::mouseRelease(viewport(editing), Qt::LeftButton, {}, QPoint(100, 200));

    FloatingWindow* window = FloatingWindow::of(editing);
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("class A {"));
    QCOMPARE(window->frameGeometry().topLeft(), topLeft);
    QCOMPARE(window->size(), size);
    QCOMPARE(editing->geometry(), QRect(QPoint(0, 0), size)); // the pane fills the window
    QCOMPARE(window->windowType(), Qt::Tool);
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QTRY_COMPARE(QApplication::activeWindow(), window);
    // The pane left the workspace window and is still found by its name.
    QVERIFY(!area()->isAncestorOf(editing));
    QCOMPARE(pane("editingtext"), editing);
    QVERIFY(KYVProgram->isVisible());
}

void PaneArrangementTest::dragFloatsAtOutline() {
    Workspace ws;
    TextPane* ammo = pane("ammobox");
    const QPoint topLeft = screenTopLeft(ammo);
    action("Movethiswindow2")->trigger();
    QWidget* surface = viewport(ammo);
    const QPoint grab(50, 60);
    QTest::mousePress(surface, Qt::LeftButton, {}, grab);
    // The outline keeps the grab point under the pointer, also outside the window.
    for (const QPoint offset : {QPoint(10, 0), QPoint(-400, 30), QPoint(500, 300)}) {
        QTest::mouseMove(surface, grab + offset);
        QCOMPARE(outline()->geometry(), QRect(topLeft + offset, ammo->size()));
    }
    QCOMPARE(ammo->parentWidget(), area()); // nothing moves before the release
    QTest::mouseRelease(surface, Qt::LeftButton, {}, grab + QPoint(500, 300));

    FloatingWindow* window = FloatingWindow::of(ammo);
    QVERIFY(window);
    QCOMPARE(window->frameGeometry().topLeft(), topLeft + QPoint(500, 300));
    QCOMPARE(window->size(), QSize(449, 513));
    QCOMPARE(window->windowTitle(), QStringLiteral("ammobox list"));

    // Moved again, the pane moves its own window: the pane lands where the outline was.
    const QPoint floated = screenTopLeft(ammo);
    drag(ammo, QPoint(5, 5), QPoint(-70, 45));
    QCOMPARE(FloatingWindow::of(ammo), window);
    QCOMPARE(screenTopLeft(ammo), floated + QPoint(-70, 45));
    QCOMPARE(window->size(), QSize(449, 513));
}

void PaneArrangementTest::cancelLeavesPaneWhereItWas_data() {
    QTest::addColumn<bool>("floating");
    QTest::addColumn<bool>("byDeactivation"); // loss of the mouse capture
    QTest::newRow("Escape, docked") << false << false;
    QTest::newRow("Escape, floating") << true << false;
    QTest::newRow("capture lost, docked") << false << true;
    QTest::newRow("capture lost, floating") << true << true;
}

void PaneArrangementTest::cancelLeavesPaneWhereItWas() {
    QFETCH(bool, floating);
    QFETCH(bool, byDeactivation);
    Workspace ws;
    const PaneRow& row = rowOf("seabox");
    TextPane* sea = pane(row.control);
    if (floating)
        QVERIFY(floatInPlace(row));
    else
        action(row.moveItem)->trigger();
    QWidget* window = sea->window();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QRect where = window->geometry();
    const QPoint topLeft = screenTopLeft(sea);

    QWidget* surface = viewport(sea);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseMove(surface, QPoint(130, 90));
    QVERIFY(outline());
    std::unique_ptr<QWidget> other;
    if (byDeactivation) {
        other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
    } else {
        QTest::keyClick(sea->editor(), Qt::Key_Escape);
    }
    QVERIFY(!outline());
    QVERIFY(QWidget::mouseGrabber() != surface);
    // The release that follows ends nothing.
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(130, 90));
    QCOMPARE(sea->window(), window);
    QCOMPARE(window->geometry(), where);
    QCOMPARE(screenTopLeft(sea), topLeft);
    // Still in move mode: the next press and release moves the pane.
    QVERIFY(action(row.stopItem)->isVisible());
    drag(sea, QPoint(30, 30), QPoint(15, 25));
    QVERIFY(FloatingWindow::of(sea));
    // A pane taken out puts its window's corner at the outline's; one already floating
    // puts itself there.
    const QPoint landed =
        floating ? screenTopLeft(sea) : FloatingWindow::of(sea)->frameGeometry().topLeft();
    QCOMPARE(landed, topLeft + QPoint(15, 25));
}

void PaneArrangementTest::releaseOverAnotherFloatingWindow() {
    Workspace ws;
    FloatingWindow* ammoWindow = floatInPlace(rowOf("ammobox"));
    QVERIFY(ammoWindow);
    ammoWindow->move(ammoWindow->pos() + QPoint(200, 50));

    // Drag the misc pane so that the pointer is released inside the ammo window.
    TextPane* misc = pane("miscbox");
    action("Movethiswindow1")->trigger();
    const QPoint target = ammoWindow->mapToGlobal(QPoint(100, 100));
    const QPoint grab(40, 40);
    drag(misc, grab, target - viewport(misc)->mapToGlobal(grab));

    FloatingWindow* miscWindow = FloatingWindow::of(misc);
    QVERIFY(miscWindow);
    QVERIFY(miscWindow != ammoWindow);
    QCOMPARE(ammoWindow->findChildren<TextPane*>(), QList<TextPane*>{pane("ammobox")});
    QCOMPARE(miscWindow->findChildren<TextPane*>(), QList<TextPane*>{misc});
    QCOMPARE(miscWindow->size(), QSize(449, 513));
}

void PaneArrangementTest::closedFloatingWindowComesBack() {
    Workspace ws;
    FloatingWindow* seaWindow = floatInPlace(rowOf("seabox"));
    FloatingWindow* landWindow = floatInPlace(rowOf("landbox"));
    QVERIFY(seaWindow && landWindow);
    const QRect seaPlace = seaWindow->geometry();
    selectTab(2); // the high pane on top in the workspace window
    QVERIFY(seaWindow->close());
    QVERIFY(landWindow->close());
    QVERIFY(!pane("seabox")->isVisible());
    QVERIFY(!seaWindow->isVisible());

    // Tab selection leaves a hidden pane hidden.
    selectTab(5);
    QVERIFY(!pane("seabox")->isVisible());
    QVERIFY(!seaWindow->isVisible());
    // Its Windows command shows its floating window again.
    action("Seaclasses1")->trigger();
    QVERIFY(seaWindow->isVisible());
    QVERIFY(pane("seabox")->isVisible());
    QCOMPARE(seaWindow->geometry(), seaPlace);
    QVERIFY(!landWindow->isVisible());

    // "Show all windows." brings back the other one and changes nothing else.
    QVERIFY(seaWindow->close());
    action("ResetAllWindows1")->trigger();
    for (FloatingWindow* window : {seaWindow, landWindow}) {
        QVERIFY(window->isVisible());
        QVERIFY(window->pane()->isVisible());
        QCOMPARE(FloatingWindow::of(window->pane()), window); // not back in the workspace
    }
    QCOMPARE(frontReferencePane(), QStringLiteral("highbox"));
    QVERIFY(action("Stopmovingthiswindow7")->isVisible());
    for (const PaneRow& row : kPaneTable)
        QVERIFY2(pane(row.control)->isVisible(), row.control);
    QVERIFY(KYVProgram->isVisible());
}

void PaneArrangementTest::floatingPaneToFrontChangesNothing() {
    Workspace ws;
    FloatingWindow* window = floatInPlace(rowOf("airbox"));
    QVERIFY(window);
    const QRect where = window->geometry();
    selectTab(0);
    selectTab(4);
    action("AirClasses1")->trigger();
    QCOMPARE(FloatingWindow::of(pane("airbox")), window);
    QCOMPARE(window->geometry(), where);
    QCOMPARE(frontReferencePane(), QStringLiteral("ammobox"));
}

void PaneArrangementTest::keyboardAndPopupInMoveMode() {
    Workspace ws;
    TextPane* editing = pane("editingtext");
    action("Movethewindow1")->trigger();
    editing->setFocus();
    editing->setSelStart(6);
    QTest::keyClicks(editing->editor(), "X");
    QCOMPARE(editing->text(), QStringLiteral("class XA {\n};\n"));

    // The right button's pop-up opens over the pane.
    QWidget* surface = viewport(editing);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10),
                              surface->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(surface, &request);
    QMenu* popup = editing->popupMenu();
    QTRY_VERIFY(popup->isVisible());
    popup->close();
    QVERIFY(!FloatingWindow::of(editing));
}

void PaneArrangementTest::menuShortcutsFromFloatingPane_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    QTest::newRow("About, Ctrl+B") << int(Qt::Key_B) << QStringLiteral("Form1");
    QTest::newRow("Help, Ctrl+H") << int(Qt::Key_H) << QStringLiteral("Form2");
}

void PaneArrangementTest::menuShortcutsFromFloatingPane() {
    QFETCH(int, key);
    QFETCH(QString, window);
    Workspace ws;
    TextPane* editing = pane("editingtext");
    FloatingWindow* floating = floatInPlace(rowOf("editingtext"));
    QVERIFY(floating);
    QVERIFY(QTest::qWaitForWindowActive(floating));
    editing->setFocus();
    QTest::keyClick(editing->editor(), Qt::Key(key), Qt::ControlModifier);
    QWidget* opened = window == "Form1" ? static_cast<QWidget*>(Form1) : Form2;
    QVERIFY(opened->isVisible());
    QCOMPARE(editing->text(), QStringLiteral("class A {\n};\n"));
}

QTEST_MAIN(PaneArrangementTest)
#include "tst_panearrangement.moc"
