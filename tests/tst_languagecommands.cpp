// The config language's commands in the editing pane: each quick fix applied with Ctrl+.
// (or from the pane's pop-up menu) and undone in one step, Go to class, property names
// offered at the start of a statement, and the included files read from the document's
// folder: their classes known, a file that cannot be read marked, a file changed on disk
// read again, and after Save As the new folder's files.

#include "editingwindow.h"
#include "modalanswerer.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/dwelltips.h"
#include "platform/editor/gotoclass.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return editingCode()->SendScintilla(message, wParam, lParam);
}
CodeChecks* checks() {
    return control<CodeChecks>("codeChecks");
}
QByteArray text() {
    return control<PlainTextPane>("editingtext")->text().toUtf8();
}

// Starts the program with the bundled reference lists and waits until they are read.
void start(const TestEnvironment& env) {
    env.copyBundledData();
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
    QTRY_VERIFY(control<ReferenceListReader>("referenceLists")->isDone());
}

// Opens `path` as File, Open does and waits for its marks.
void open(const QString& path) {
    KYVProgram->openDocument(path);
    QTRY_VERIFY(checks()->isIdle());
}

QStringList messages() {
    QStringList found;
    for (const CodeChecks::Mark& mark : checks()->marks())
        found.append(mark.message);
    return found;
}

void caretAt(long position) {
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

} // namespace

class LanguageCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void quickFixAppliedAndUndone_data();
    void quickFixAppliedAndUndone();
    void quickFixFromAMenu_data();
    void quickFixFromAMenu();
    void goToClass();
    void goToClassShowsLongPaths();
    void propertyNamesOffered();
    void includedFilesFromTheDocumentsFolder();
};

void LanguageCommandsTest::quickFixAppliedAndUndone_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("caretAfter"); // the caret goes just after this
    QTest::addColumn<QByteArray>("mended");
    QTest::newRow("add ;") << QByteArray("class A {\n    speed = 2\n    b = 1;\n};\n")
                           << QByteArray("speed")
                           << QByteArray("class A {\n    speed = 2;\n    b = 1;\n};\n");
    QTest::newRow("add ; after a class block")
        << QByteArray("class A {\n}\nclass B {};\n") << QByteArray("class A {\n")
        << QByteArray("class A {\n};\nclass B {};\n");
    QTest::newRow("add []") << QByteArray("class A {\n    weights = {1, 2};\n};\n")
                            << QByteArray("weig")
                            << QByteArray("class A {\n    weights[] = {1, 2};\n};\n");
    QTest::newRow("the name meant")
        << QByteArray("class BulletBase;\nclass MyShell : BulletBse {};\n") << QByteArray(": Bul")
        << QByteArray("class BulletBase;\nclass MyShell : BulletBase {};\n");
    QTest::newRow("the name meant, which begins with a digit")
        << QByteArray("class 30Rnd_Base {};\nclass Mag : 30Rnd_Bse {};\n") << QByteArray(": 30R")
        << QByteArray("class 30Rnd_Base {};\nclass Mag : 30Rnd_Base {};\n");
    QTest::newRow("declare the base at the top of the block")
        << QByteArray("class AmmoClasses\n{\n    class AmmoBase;\n    class MyBullet : BulletBase "
                      "{};\n};\n")
        << QByteArray(": Bullet")
        << QByteArray("class AmmoClasses\n{\n    class BulletBase;\n    class AmmoBase;\n"
                      "    class MyBullet : BulletBase {};\n};\n");
}

// Ctrl+. with the caret on a fault mends it; the mark goes; Ctrl+Z brings the text back
// whole in one step.
void LanguageCommandsTest::quickFixAppliedAndUndone() {
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, caretAfter);
    QFETCH(QByteArray, mended);
    TestEnvironment env;
    ModalAnswerer answerer;
    env.writeFile(QStringLiteral("Config.cpp"), document);
    start(env);
    open(env.path(QStringLiteral("Config.cpp")));
    QCOMPARE(messages().size(), 1);
    caretAt(long(document.indexOf(caretAfter) + caretAfter.size()));
    QVERIFY(checks()->messageAt(checks()->marks().front().position).contains(u"Ctrl+."));

    QTest::keyClick(editingCode(), Qt::Key_Period, Qt::ControlModifier);
    QCOMPARE(text(), mended);
    checks()->checkNow();
    QTRY_VERIFY(checks()->isIdle());
    QCOMPARE(messages(), QStringList());

    QTest::keyClick(editingCode(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(), document);
}

// The pop-up menu names the mend at the caret and applies it; where there is none it is
// greyed.
void LanguageCommandsTest::quickFixFromAMenu_data() {
    QTest::addColumn<QString>("menu");
    QTest::newRow("the editing pane's pop-up menu") << QStringLiteral("editingtextpopup");
    QTest::newRow("the Edit menu") << QStringLiteral("Edit1");
}

// As a menu opens, Quick Fix names the mend at the caret, or is greyed when there is none.
void LanguageCommandsTest::quickFixFromAMenu() {
    QFETCH(QString, menu);
    TestEnvironment env;
    ModalAnswerer answerer;
    const QByteArray document = "class A {\n    speed = 2\n};\n";
    env.writeFile(QStringLiteral("Config.cpp"), document);
    start(env);
    open(env.path(QStringLiteral("Config.cpp")));
    QMenu* shown = KYVProgram->findChild<QMenu*>(menu);
    QVERIFY(shown);
    QVERIFY(shown->actions().contains(control<QAction>("QuickFix1")));

    caretAt(0);
    emit shown->aboutToShow();
    QVERIFY(!control<QAction>("QuickFix1")->isEnabled());
    emit shown->aboutToHide();

    caretAt(long(document.indexOf("2")));
    emit shown->aboutToShow();
    QVERIFY(control<QAction>("QuickFix1")->isEnabled());
    QCOMPARE(control<QAction>("QuickFix1")->text(), QStringLiteral("Quick Fix: Add ;"));
    control<QAction>("QuickFix1")->trigger();
    emit shown->aboutToHide();
    QCOMPARE(text(), QByteArray("class A {\n    speed = 2;\n};\n"));
}

// Ctrl+Shift+O lists the document's classes as their paths, narrows them as a word is
// typed, and Enter puts the caret on the chosen class's name.
void LanguageCommandsTest::goToClass() {
    TestEnvironment env;
    ModalAnswerer answerer;
    const QByteArray document = "class AmmoClasses\n{\n    class BulletBase;\n"
                                "    class MyBullet : BulletBase\n    {\n        class Tracer {};\n"
                                "    };\n};\nclass WeaponClasses {};\nclass 2S6M_Tunguska {};\n";
    env.writeFile(QStringLiteral("Config.cpp"), document);
    start(env);
    open(env.path(QStringLiteral("Config.cpp")));
    editingCode()->setFocus();
    QTest::keyClick(editingCode(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    GoToClass* box = nullptr;
    QTRY_VERIFY((box = KYVProgram->findChild<GoToClass*>(QStringLiteral("GoToClass"))));
    QAbstractItemModel* model = box->classList()->model();
    QStringList paths;
    for (int row = 0; row < model->rowCount(); ++row)
        paths.append(model->index(row, 0).data().toString());
    QCOMPARE(paths,
             QStringList({QStringLiteral("AmmoClasses"),
                          QStringLiteral("AmmoClasses \u203A MyBullet : BulletBase"),
                          QStringLiteral("AmmoClasses \u203A MyBullet \u203A Tracer"),
                          QStringLiteral("WeaponClasses"), QStringLiteral("2S6M_Tunguska")}));

    QTest::keyClicks(box->filterLine(), QStringLiteral("mybul"));
    QCOMPARE(model->rowCount(), 2);
    QTest::keyClick(box->filterLine(), Qt::Key_Down);
    QTest::keyClick(box->filterLine(), Qt::Key_Return);
    QCOMPARE(send(Sci::SCI_GETCURRENTPOS), long(document.indexOf("Tracer")));
    QTRY_VERIFY(!KYVProgram->findChild<GoToClass*>(QStringLiteral("GoToClass")));
}

// A path too long for the screen keeps the class's own name in view, cut before it, and is
// shown whole in its tip; the box is as wide as its longest path needs, within the screen.
void LanguageCommandsTest::goToClassShowsLongPaths() {
    TestEnvironment env;
    ModalAnswerer answerer;
    QByteArray document;
    QByteArray close;
    QString path;
    for (int level = 0; level < 6; ++level) {
        const QByteArray name = "ContainerOfTheClassesOfLevel" + QByteArray::number(level);
        document += "class " + name + " {\n";
        close += "};\n";
        path += QString::fromLatin1(name) + QStringLiteral(" \u203A ");
    }
    document += "class MyOwnBullet : BulletBase {};\n" + close + "class Short {};\n";
    path += QStringLiteral("MyOwnBullet : BulletBase");
    env.writeFile(QStringLiteral("Config.cpp"), document);
    start(env);
    open(env.path(QStringLiteral("Config.cpp")));
    editingCode()->setFocus();
    QTest::keyClick(editingCode(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    GoToClass* box = nullptr;
    QTRY_VERIFY((box = KYVProgram->findChild<GoToClass*>(QStringLiteral("GoToClass"))));
    QListView* list = box->classList();
    const QModelIndex own = list->model()->index(6, 0);
    QCOMPARE(own.data().toString(), path);
    QCOMPARE(own.data(Qt::ToolTipRole).toString(), path);

    const QRect screen = box->screen()->availableGeometry();
    QVERIFY(list->fontMetrics().horizontalAdvance(path) > screen.width()); // too long
    QVERIFY(screen.contains(box->frameGeometry()));
    QVERIFY2(box->width() > screen.width() * 3 / 4, qPrintable(QString::number(box->width())));
    const QString shown = box->shownPath(own.row());
    QVERIFY2(shown.endsWith(QStringLiteral(" \u203A MyOwnBullet : BulletBase")), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("ContainerOfTheClassesOfLevel0")), qPrintable(shown));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(list->fontMetrics().horizontalAdvance(shown) <= list->visualRect(own).width());
    // A short path is shown whole.
    QCOMPARE(box->shownPath(7), QStringLiteral("Short"));
}

// At the start of a statement in a class body, the property names the document uses come
// first in the list, the most used first; elsewhere only class names are offered.
void LanguageCommandsTest::propertyNamesOffered() {
    TestEnvironment env;
    ModalAnswerer answerer;
    const QByteArray document = "class A {\n    armor = 1;\n    armorStructural = 2;\n};\n"
                                "class B {\n    armorStructural = 3;\n    \n};\n";
    env.writeFile(QStringLiteral("Config.cpp"), document);
    start(env);
    open(env.path(QStringLiteral("Config.cpp")));
    editingCode()->setFocus();
    const long empty = long(document.lastIndexOf("    \n") + 4);
    caretAt(empty);
    QTest::keyClicks(editingCode(), QStringLiteral("ar"));
    QTRY_VERIFY(send(Sci::SCI_AUTOCACTIVE));
    QByteArray current(64, '\0');
    const long length =
        editingCode()->SendScintilla(Sci::SCI_AUTOCGETCURRENTTEXT, 0UL, current.data());
    QCOMPARE(current.left(int(length)), QByteArray("armorStructural"));
    QTest::keyClick(editingCode(), Qt::Key_Escape);

    // After a value, inside the statement: no property names.
    caretAt(long(document.indexOf("= 3") + 2));
    QTest::keyClicks(editingCode(), QStringLiteral("ar"));
    QVERIFY(!send(Sci::SCI_AUTOCACTIVE) || [] {
        QByteArray name(64, '\0');
        const long n = editingCode()->SendScintilla(Sci::SCI_AUTOCGETCURRENTTEXT, 0UL, name.data());
        return !name.left(int(n)).startsWith("armor");
    }());
}

// Includes are read from the document's folder: their classes are known (and named in the
// tip), a missing one is a warning, a file changed on disk is read again, and after Save As
// to another folder the files there are read.
void LanguageCommandsTest::includedFilesFromTheDocumentsFolder() {
    TestEnvironment env;
    ModalAnswerer answerer;
    QDir(env.workDir()).mkpath(QStringLiteral("addon"));
    QDir(env.workDir()).mkpath(QStringLiteral("other"));
    const QString addon = env.path(QStringLiteral("addon"));
    const QByteArray document =
        "#include \"cfgAmmo.hpp\"\n#include \"missing.hpp\"\nclass MyBullet : MyBase {};\n";
    writeBytes(addon + QStringLiteral("/Config.cpp"), document);
    writeBytes(addon + QStringLiteral("/cfgAmmo.hpp"), "// ammunition\nclass MyBase {};\n");
    start(env);
    open(addon + QStringLiteral("/Config.cpp"));
    QCOMPARE(messages(), QStringList{QStringLiteral("Cannot read missing.hpp: no such file.")});
    const auto* tips = editingCode()->findChild<DwellTips*>();
    QVERIFY(tips->tipAt(long(document.indexOf(": MyBase") + 3))
                .contains(QStringLiteral("cfgAmmo.hpp, line 2")));

    // The missing file comes: its warning goes.
    writeBytes(addon + QStringLiteral("/missing.hpp"), "class Other {};\n");
    QTRY_VERIFY(messages().isEmpty());

    // The included file changes: MyBase is no more, and the base is marked.
    writeBytes(addon + QStringLiteral("/cfgAmmo.hpp"), "class MyBas {};\n");
    QTRY_COMPARE(messages(),
                 QStringList{QStringLiteral("MyBase is not a class of this document nor of the "
                                            "reference lists. Did you mean MyBas?")});

    // Saved into another folder, the document reads the files there.
    writeBytes(env.path(QStringLiteral("other/cfgAmmo.hpp")), "class MyBase {};\n");
    writeBytes(env.path(QStringLiteral("other/missing.hpp")), "\n");
    answerer.queue(ModalAnswerer::chooseFile(env.path(QStringLiteral("other/Config.cpp"))));
    control<QAction>("SaveAs1")->trigger();
    QTRY_VERIFY(checks()->isIdle());
    QTRY_VERIFY(messages().isEmpty());
}

QTEST_MAIN(LanguageCommandsTest)
#include "tst_languagecommands.moc"
