// Completion and look-up of class names in the editing pane.

#include "modalanswerer.h"
#include "platform/editor/classcompletion.h"
#include "platform/editor/classlookup.h"
#include "platform/editor/dwelltips.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "platform/richtext/richtextpane.h"
#include "platform/widgets/tabstrip.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "windows/aboutwindow.h"
#include "workspace/workspacearea.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

QsciScintilla* code() {
    return control<PlainTextPane>("editingtext")->codeEditor();
}
long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return code()->SendScintilla(message, wParam, lParam);
}

void start(const TestEnvironment& env, const QByteArray& document) {
    env.writeSmallData(document);
    env.writeFile(QStringLiteral("ammos.kyv"),
                  "Ammo classes\r\nAmmoBase\r\nBulletBase : AmmoBase - small arms\r\n"
                  "BuckShot : BulletBase\r\nRocketBase : AmmoBase\r\n");
    env.writeFile(QStringLiteral("airs.kyv"),
                  "Air classes\r\nPlaneBase\r\nBuzzard : PlaneBase\r\n");
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
    QTRY_VERIFY(control<ReferenceListReader>("referenceLists")->isDone());
    control<PlainTextPane>("editingtext")->setFocus();
}

// The list as the editor shows it. A list the editor closed goes once the program is back
// in its event loop.
QListWidget* shownList() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QListWidget* list : code()->findChildren<QListWidget*>())
        if (list->isVisible())
            return list;
    return nullptr;
}
QStringList shownItems() {
    QStringList items;
    if (QListWidget* list = shownList())
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
    return items;
}

// The editing pane's text as the editor holds it.
QString documentText() {
    return control<PlainTextPane>("editingtext")->text();
}

// Puts the caret at the end and types `text` with real keys.
void typeAtEnd(const QString& text) {
    send(Sci::SCI_DOCUMENTEND);
    QTest::keyClicks(code(), text);
}

bool listShown() {
    return send(Sci::SCI_AUTOCACTIVE) != 0;
}

ClassLookup* lookup() {
    return control<PlainTextPane>("editingtext")->findChild<ClassLookup*>();
}

// The reference pane in front of the others.
QString frontReferencePane() {
    QString front;
    for (QObject* child : control<WorkspaceArea>("centralwidget")->children())
        if (const PaneRow* row = paneByControl(child->objectName().toLatin1().constData());
            row && row->dataFile)
            front = child->objectName();
    return front;
}

// The byte position of the first `what` in the document, plus `offset`.
long positionOf(const QByteArray& what, long offset = 0) {
    return long(control<PlainTextPane>("editingtext")->text().toUtf8().indexOf(what)) + offset;
}

} // namespace

class CompletionTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void listOpensOnTheSecondCharacter_data();
    void listOpensOnTheSecondCharacter();
    void itemsShowWhereTheyComeFrom();
    void typingOnNarrowsTheList();
    void choosing_data();
    void choosing();
    void ctrlSpaceAnywhere();
    void menuShortcutsWithTheListOpen();
    void longListsGivenAgainAsTheAuthorTypes();
    void tips_data();
    void tips();
    void restingTheMouseShowsTheTip();
    void tipGoesWithTheMouseAndTheWindow();
    void goToDeclaration_data();
    void goToDeclaration();
    void goToListEntry_data();
    void goToListEntry();
    void nothingToGoTo();
};

void CompletionTest::listOpensOnTheSecondCharacter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("items");
    const QStringList bu{"BuckShot", "BulletBase", "Buzzard"};
    QTest::newRow("a value") << "x = Bu" << bu;
    QTest::newRow("letters compared as capitals") << "x = bU" << bu;
    QTest::newRow("inside a string") << "ammoType = \"Bu" << bu;
    QTest::newRow("the document's own class") << "x = My" << QStringList{"MyBullet"};
    QTest::newRow("inside a line comment") << "// Bu" << QStringList{};
    QTest::newRow("inside a block comment") << "/* x = Bu" << QStringList{};
    QTest::newRow("nothing matches") << "x = Qz" << QStringList{};
    QTest::newRow("a number") << "x = 3B" << QStringList{};
    QTest::newRow("a name that begins with a digit") << "x = 2S" << QStringList{"2S6M_Tunguska"};
    QTest::newRow("a letter after digits") << "x = 30R" << QStringList{"30Rnd_9x19"};
    QTest::newRow("digits alone") << "x = 30" << QStringList{};
}

void CompletionTest::listOpensOnTheSecondCharacter() {
    QFETCH(QString, typed);
    QFETCH(QStringList, items);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env,
          "class MyBullet : BulletBase {};\r\nclass 2S6M_Tunguska {};\r\nclass 30Rnd_9x19;\r\n");
    typeAtEnd(typed.chopped(1));
    QVERIFY(!listShown());
    typeAtEnd(typed.right(1));
    QCOMPARE(listShown(), !items.isEmpty());
    QCOMPARE(shownItems(), items);
}

// Each item has a picture of its source: the document's differs from a list's, and each
// list has its own.
void CompletionTest::itemsShowWhereTheyComeFrom() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "class Bumper {};\r\n");
    typeAtEnd(QStringLiteral("x = Bu"));
    QListWidget* list = shownList();
    QVERIFY(list);
    QCOMPARE(shownItems(), (QStringList{"BuckShot", "BulletBase", "Bumper", "Buzzard"}));
    auto picture = [list](int row) { return list->item(row)->icon().pixmap(12, 12).toImage(); };
    for (int row = 0; row < list->count(); ++row)
        QVERIFY(!picture(row).isNull());
    QCOMPARE(picture(0), picture(1));  // both Ammo
    QVERIFY(picture(0) != picture(2)); // the document
    QVERIFY(picture(0) != picture(3)); // Air
    QVERIFY(picture(2) != picture(3));
}

void CompletionTest::typingOnNarrowsTheList() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "");
    typeAtEnd(QStringLiteral("x = bu"));
    QCOMPARE(shownItems().size(), 3);
    QTest::keyClicks(code(), QStringLiteral("l"));
    QCOMPARE(shownItems(), QStringList{"BulletBase"});
    // Typing past every name closes the list.
    QTest::keyClicks(code(), QStringLiteral("q"));
    QVERIFY(!listShown());
    QCOMPARE(documentText(), QStringLiteral("x = bulq"));
}

void CompletionTest::choosing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    // The second item, BulletBase, chosen with the Down key first.
    QTest::newRow("Enter") << int(Qt::Key_Return) << "x = BulletBase";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << "x = BulletBase";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "x = bu";
    QTest::newRow("a character no name has") << int(Qt::Key_Semicolon) << "x = bu;";
    QTest::newRow("a space") << int(Qt::Key_Space) << "x = bu ";
}

void CompletionTest::choosing() {
    QFETCH(int, key);
    QFETCH(QString, text);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "");
    typeAtEnd(QStringLiteral("x = bu"));
    QVERIFY(listShown());
    QTest::keyClick(code(), Qt::Key_Down);
    const QChar character = key == Qt::Key_Semicolon ? u';' : key == Qt::Key_Space ? u' ' : QChar();
    QTest::keyClick(code(), Qt::Key(key), Qt::NoModifier);
    if (!character.isNull() && !documentText().endsWith(character))
        QTest::keyClicks(code(), character); // a key event without text types nothing
    QVERIFY(!listShown());
    QCOMPARE(documentText(), text);
}

// Ctrl+Space lists the names for what stands before the caret, also inside a comment, or
// every name where nothing does.
void CompletionTest::ctrlSpaceAnywhere() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "");
    typeAtEnd(QStringLiteral("// Ro"));
    QVERIFY(!listShown());
    QTest::keyClick(code(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(shownItems(), QStringList{"RocketBase"});
    QTest::keyClick(code(), Qt::Key_Escape);
    QTest::keyClick(code(), Qt::Key_Return);
    QTest::keyClick(code(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(shownItems(), (QStringList{"AmmoBase", "BuckShot", "BulletBase", "Buzzard",
                                        "PlaneBase", "RocketBase"}));
    QTest::keyClick(code(), Qt::Key_Escape);
    typeAtEnd(QStringLiteral("Qz"));
    QTest::keyClick(code(), Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(!listShown());
    QCOMPARE(documentText(), QStringLiteral("// Ro\nQz"));
}

// The menus' keys work with the list open: Ctrl+A still opens Save File.
void CompletionTest::menuShortcutsWithTheListOpen() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "");
    typeAtEnd(QStringLiteral("x = Bu"));
    QVERIFY(listShown());
    QString opened;
    answerer.queue([&opened](QWidget* modal) {
        opened = modal->objectName();
        ModalAnswerer::reject()(modal);
    });
    QTest::keyClick(code(), Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(opened, QStringLiteral("SaveDialog1"));
    QCOMPARE(documentText(), QStringLiteral("x = Bu"));
}

// A list holds the first names that fit; typing on gives the list again from the index, so
// that names past the first ones come within reach.
void CompletionTest::longListsGivenAgainAsTheAuthorTypes() {
    TestEnvironment env;
    QByteArray names;
    for (int i = 0; i < 500; ++i)
        names += "Crate" + QByteArray::number(i).rightJustified(3, '0') + "\r\n";
    ModalAnswerer answerer;
    env.writeSmallData();
    start(env, "");
    KYVProgram->paneByTabIndex(6)->setText(QString::fromLatin1(names));
    QTRY_VERIFY(control<ReferenceListReader>("referenceLists")->isDone());
    typeAtEnd(QStringLiteral("x = Cr"));
    QCOMPARE(shownItems().size(), ClassCompletion::kListLimit);
    QCOMPARE(shownItems().constFirst(), QStringLiteral("Crate000"));
    QTest::keyClicks(code(), QStringLiteral("ate49"));
    QCOMPARE(shownItems().size(), 10);
    QCOMPARE(shownItems().constLast(), QStringLiteral("Crate499"));
}

void CompletionTest::tips_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("tip");
    QTest::newRow("a list entry") << QByteArray("BulletBase")
                                  << "BulletBase : AmmoBase - small arms  (Ammo)";
    QTest::newRow("a class of the document")
        << QByteArray("MyBullet") << "this document, line 2: class MyBullet : BulletBase {};";
    QTest::newRow("both") << QByteArray("PlaneBase")
                          << "this document, line 3: class PlaneBase;\nPlaneBase  (Air)";
    QTest::newRow("unknown") << QByteArray("Nothing") << QString();
    QTest::newRow("letter case not counted, as the game compares names")
        << QByteArray("bulletbase") << "BulletBase : AmmoBase - small arms  (Ammo)";
}

void CompletionTest::tips() {
    QFETCH(QByteArray, name);
    QFETCH(QString, tip);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "// mine\r\nclass MyBullet : BulletBase {};\r\nclass PlaneBase;\r\n");
    QCOMPARE(lookup()->tipFor(name), tip);
}

// Resting the mouse on a name shows its tip; moving away takes it away.
void CompletionTest::restingTheMouseShowsTheTip() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "x = BulletBase;\r\n");
    const long at = positionOf("BulletBase", 3);
    const QPoint point(int(send(Sci::SCI_POINTXFROMPOSITION, 0, at)),
                       int(send(Sci::SCI_POINTYFROMPOSITION, 0, at)) + 4);
    QTest::mouseMove(code()->viewport(), point);
    QTRY_VERIFY(send(Sci::SCI_CALLTIPACTIVE));
    QTest::mouseMove(code()->viewport(), point + QPoint(0, 200));
    QTRY_VERIFY(!send(Sci::SCI_CALLTIPACTIVE));
    // A name the index does not have shows nothing.
    const long x = positionOf("x");
    QTest::mouseMove(code()->viewport(), QPoint(int(send(Sci::SCI_POINTXFROMPOSITION, 0, x)) + 2,
                                                int(send(Sci::SCI_POINTYFROMPOSITION, 0, x)) + 4));
    QTest::qWait(DwellTips::kDwellTime * 2);
    QVERIFY(!send(Sci::SCI_CALLTIPACTIVE));
}

// A tip goes when the mouse leaves the text for another part of the window, or when the
// window is no longer the active one; a mouse gone before the tip was due brings none.
void CompletionTest::tipGoesWithTheMouseAndTheWindow() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "x = BulletBase;\r\n");
    const long at = long(documentText().indexOf(QStringLiteral("BulletBase"))) + 3;
    const QPoint point(int(send(Sci::SCI_POINTXFROMPOSITION, 0, at)),
                       int(send(Sci::SCI_POINTYFROMPOSITION, 0, at)) + 4);
    QWidget* elsewhere = control<TabStrip>("PageControl1");
    QTest::mouseMove(code()->viewport(), point);
    QTRY_VERIFY(send(Sci::SCI_CALLTIPACTIVE));
    QTest::mouseMove(elsewhere, elsewhere->rect().center());
    QTRY_VERIFY(!send(Sci::SCI_CALLTIPACTIVE));

    // The focus elsewhere in the window, the tip up, then another window active.
    control<RichTextPane>("ammobox")->setFocus();
    QTest::mouseMove(code()->viewport(), point + QPoint(1, 0));
    QTRY_VERIFY(send(Sci::SCI_CALLTIPACTIVE));
    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_VERIFY(!send(Sci::SCI_CALLTIPACTIVE));
    Form1->hide();
    KYVProgram->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));

    // In and out again before the tip is due: no tip comes.
    QTest::mouseMove(code()->viewport(), point);
    QTest::mouseMove(elsewhere, elsewhere->rect().center());
    QTest::qWait(DwellTips::kDwellTime * 2);
    QVERIFY(!send(Sci::SCI_CALLTIPACTIVE));
}

void CompletionTest::goToDeclaration_data() {
    QTest::addColumn<bool>("click");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("F12") << false << QByteArray("Mine");
    QTest::newRow("Ctrl+click") << true << QByteArray("Mine");
    QTest::newRow("F12, a name that begins with a digit") << false << QByteArray("2S6M_Mine");
}

// A class the document defines: the caret goes to its head, past a head that only declares
// it.
void CompletionTest::goToDeclaration() {
    QFETCH(bool, click);
    QFETCH(QByteArray, name);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env,
          QByteArray("class Mine;\r\n// class Mine {};\r\nx = Mine;\r\nclass Mine : BulletBase\r\n"
                     "{};\r\n")
              .replace("Mine", name));
    const long use = positionOf("x = " + name, 5);
    if (click) {
        const QPoint point(int(send(Sci::SCI_POINTXFROMPOSITION, 0, use)),
                           int(send(Sci::SCI_POINTYFROMPOSITION, 0, use)) + 4);
        QTest::mouseClick(code()->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    } else {
        send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(use));
        QTest::keyClick(code(), Qt::Key_F12);
    }
    QCOMPARE(send(Sci::SCI_GETCURRENTPOS), positionOf("class " + name + " :", 6));
    QCOMPARE(send(Sci::SCI_GETSELECTIONEMPTY), 1L);
    QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), 5); // the tab strip untouched
}

void CompletionTest::goToListEntry_data() {
    QTest::addColumn<bool>("click");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("pane");
    QTest::newRow("F12, Air") << false << QByteArray("Buzzard") << 4 << "airbox";
    QTest::newRow("Ctrl+click, Ammo") << true << QByteArray("BulletBase") << 0 << "ammobox";
    // Declared in the document only with `class Name;`: the list has it.
    QTest::newRow("declared only") << false << QByteArray("PlaneBase") << 4 << "airbox";
}

// A class the lists have: its pane comes to the front as the Search menu brings it, its tab
// selected, the name selected in it.
void CompletionTest::goToListEntry() {
    QFETCH(bool, click);
    QFETCH(QByteArray, name);
    QFETCH(int, tab);
    QFETCH(QString, pane);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "class PlaneBase;\r\nx = {Buzzard, BulletBase, PlaneBase};\r\n");
    const long use = positionOf("x = ") +
                     long(QByteArray("x = {Buzzard, BulletBase, PlaneBase}").indexOf(name)) + 2;
    const long caret = send(Sci::SCI_GETCURRENTPOS);
    if (click) {
        const QPoint point(int(send(Sci::SCI_POINTXFROMPOSITION, 0, use)),
                           int(send(Sci::SCI_POINTYFROMPOSITION, 0, use)) + 4);
        QTest::mouseClick(code()->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        QCOMPARE(send(Sci::SCI_GETCURRENTPOS), caret); // the click goes no further
    } else {
        send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(use));
        QTest::keyClick(code(), Qt::Key_F12);
    }
    QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), tab);
    QCOMPARE(frontReferencePane(), pane);
    QCOMPARE(KYVProgram->paneByName(pane)->selectedText(), QString::fromLatin1(name));
}

// F12 on a name nobody has, or away from any name, and Ctrl+click there, do nothing.
void CompletionTest::nothingToGoTo() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "x = Nowhere;   \r\n");
    for (const long at : {positionOf("Nowhere", 2), positionOf(";", 2)}) {
        send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
        QTest::keyClick(code(), Qt::Key_F12);
        QCOMPARE(send(Sci::SCI_GETCURRENTPOS), at);
        QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), 5);
        QCOMPARE(frontReferencePane(), QStringLiteral("miscbox"));
        QCOMPARE(documentText(), QStringLiteral("x = Nowhere;   \n"));
    }
    // A plain click with Ctrl on no name places the caret as a click does.
    const long at = positionOf("Nowhere", 2);
    const QPoint point(int(send(Sci::SCI_POINTXFROMPOSITION, 0, at)),
                       int(send(Sci::SCI_POINTYFROMPOSITION, 0, at)) + 4);
    send(Sci::SCI_DOCUMENTEND);
    QTest::mouseClick(code()->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    QCOMPARE(control<TabStrip>("PageControl1")->currentIndex(), 5);
}

QTEST_MAIN(CompletionTest)
#include "tst_completion.moc"
