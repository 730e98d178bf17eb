// The class index: entries read from reference lists, classes read from the document and
// followed through edits, and the names completion offers.

#include "language/classindex.h"
#include "language/classlist.h"
#include "language/configsyntax.h"
#include "language/documentclasses.h"
#include "modalanswerer.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/editorlines.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "platform/richtext/richtextpane.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

// "Name" or "Name : Base" for each entry of `text`, in order.
QStringList entriesOf(const QString& text) {
    std::vector<ListEntry> entries;
    qsizetype next = 0;
    while (next < text.size())
        next = readListEntries(text, next, 7, entries); // small steps: lines span them
    QStringList read;
    for (const ListEntry& e : entries) {
        QString entry = text.mid(e.nameStart, e.nameLength);
        if (e.baseLength > 0)
            entry += QStringLiteral(" : ") + text.mid(e.baseStart, e.baseLength);
        read.append(entry);
    }
    return read;
}

// A document's names with their counts, as "Name 1/0" (defined/forward).
QStringList namesOf(const DocumentClasses& classes) {
    QStringList names;
    for (auto at = classes.names().from(""); !at.atEnd(); at.next())
        names.append(QStringLiteral("%1 %2/%3")
                         .arg(QString::fromLatin1(at.name()))
                         .arg(at.counts().defined)
                         .arg(at.counts().forward));
    return names;
}

// An editor holding `text`, with the document's classes read from it.
struct ReadDocument {
    QsciScintilla editor;
    EditorLines lines{editor};
    DocumentClasses classes{lines};

    explicit ReadDocument(const QByteArray& text) {
        editor.SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(text.size()), text.constData());
        classes.reset();
        classes.update(std::numeric_limits<qsizetype>::max());
    }
};

QByteArray editorText(const QsciScintilla& editor) {
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    return QByteArray(
        static_cast<const char*>(editor.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER)),
        length);
}

void startProgram(const TestEnvironment& env) {
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
}

} // namespace

class ClassIndexTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void listLines_data();
    void listLines();
    void bundledLists();
    void listsOfYourOwn();
    void documentClasses_data();
    void documentClasses();
    void editsKeepTheDocumentCurrent();
    void aChangeOverManyLines();
    void documentFollowedThroughTypingUndoNewAndOpen();
    void headsAndStyles();
    void completionOrder();
};

void ClassIndexTest::listLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("name") << "AmmoBase" << QStringList{"AmmoBase"};
    QTest::newRow("name and base")
        << "BulletBase  : AmmoBase" << QStringList{"BulletBase : AmmoBase"};
    QTest::newRow("spaces around") << "  B_2 :X  " << QStringList{"B_2 : X"};
    QTest::newRow("note after a hyphen")
        << "Rocket : Base - unguided, 1.5 s burn" << QStringList{"Rocket : Base"};
    QTest::newRow("note after an en dash")
        << QString::fromUtf8("Rocket – unguided") << QStringList{"Rocket"};
    QTest::newRow("note after an em dash, no spaces")
        << QString::fromUtf8("Rocket—unguided") << QStringList{"Rocket"};
    QTest::newRow("note after a tab") << "Rocket : Base\tunguided" << QStringList{"Rocket : Base"};
    QTest::newRow("hyphen inside a word") << "Rocket-launcher" << QStringList{};
    QTest::newRow("prose") << "Each entry reads ClassName : BaseClass, followed by a short note."
                           << QStringList{};
    QTest::newRow("heading of two words") << "Base classes" << QStringList{};
    QTest::newRow("note with punctuation") << "Deprecated." << QStringList{};
    QTest::newRow("colon without a base") << "Rocket :" << QStringList{};
    QTest::newRow("base followed by a word") << "Rocket : Base unguided" << QStringList{};
    QTest::newRow("digits first") << "2S6M_Tunguska : 30Rnd_Base - note"
                                  << QStringList{"2S6M_Tunguska : 30Rnd_Base"};
    QTest::newRow("digits alone, a number of the prose") << "1990" << QStringList{};
    QTest::newRow("a number as the base") << "Rocket : 12" << QStringList{};
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("Flugzeug_ä") << QStringList{};
    QTest::newRow("several lines, separators and blanks")
        << QString::fromUtf8("Ammo classes\nAmmoBase\n\nBulletBase : AmmoBase\u2028Tracer\n  \n")
        << QStringList{"AmmoBase", "BulletBase : AmmoBase", "Tracer"};
}

void ClassIndexTest::listLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QCOMPARE(entriesOf(text), entries);
}

// Every bundled list is read from its pane once the window is painted, each entry with its
// list, base and line as the pane shows it; no prose is taken.
void ClassIndexTest::bundledLists() {
    TestEnvironment env;
    env.copyBundledData();
    ModalAnswerer answerer;
    startProgram(env);
    ReferenceListReader* reader = control<ReferenceListReader>("referenceLists");
    QTRY_VERIFY(reader->isDone());
    const ClassIndex& index = control<EditorClassIndex>("classIndex")->index();
    QCOMPARE(index.listCount(), 7);
    QVERIFY(index.complete(QString(), 100000).size() > 300);
    // A class of each list, found in that list only.
    const char* const known[] = {"BulletBase", "RifleBase", "TruckBase", "CarBase",
                                 "PlaneBase",  "BoatBase",  "CrateBase"};
    for (int list = 0; list < index.listCount(); ++list) {
        const auto hits = index.listEntries(QString::fromLatin1(known[list]));
        QCOMPARE(hits.size(), size_t(1));
        QCOMPARE(hits[0].list, list);
    }
    QCOMPARE(index.listName(6), QStringLiteral("Misc"));
    QCOMPARE(index.listEntries(QStringLiteral("CrateBase"))[0].line.toString(),
             QStringLiteral("CrateBase : MiscObjectBase - Container with an inventory."));
    const auto bullet = index.listEntries(QStringLiteral("BulletBase"));
    QCOMPARE(bullet.size(), size_t(1));
    QCOMPARE(index.listName(bullet[0].list), QStringLiteral("Ammo"));
    QCOMPARE(bullet[0].line.toString().simplified(), QStringLiteral("BulletBase : AmmoBase"));
    // Position of the name in the pane's own text.
    const TextPane* ammo = KYVProgram->paneByTabIndex(0);
    QCOMPARE(ammo->text().mid(bullet[0].entry.nameStart, bullet[0].entry.nameLength),
             QStringLiteral("BulletBase"));
    for (const char* prose : {"Each", "Base", "Ammunition", "Derive", "Root", "Use"})
        QVERIFY2(index.listEntries(QString::fromLatin1(prose)).empty(), prose);
}

// Lists of one's own, RTF and plain, are read as their panes show them.
void ClassIndexTest::listsOfYourOwn() {
    TestEnvironment env;
    env.writeSmallData();
    env.writeFile(
        QStringLiteral("ammos.kyv"),
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard{\\b MyShell} : {\\b ShellBase}\\par\n"
        "\\pard{\\i A shell of my own.}\\par\n"
        "\\pard Flare\\tab lights the sky\\par}");
    env.writeFile(QStringLiteral("weps.kyv"),
                  "My weapons\r\nMyRifle : RifleBase - fires MyBullet\r\nMyPistol\r\n");
    ModalAnswerer answerer;
    startProgram(env);
    QTRY_VERIFY(control<ReferenceListReader>("referenceLists")->isDone());
    const ClassIndex& index = control<EditorClassIndex>("classIndex")->index();
    QStringList all;
    for (const auto& completion : index.complete(QString(), 1000))
        all.append(QStringLiteral("%1 %2").arg(completion.name).arg(completion.source));
    // A is the start document's own (source 7).
    QCOMPARE(all, (QStringList{"A 7", "Flare 0", "MyPistol 1", "MyRifle 1", "MyShell 0"}));

    QCOMPARE(index.listEntries(QStringLiteral("MyShell"))[0].line.toString(),
             QStringLiteral("MyShell : ShellBase"));

    // A pane given new text is read again.
    KYVProgram->paneByTabIndex(4)->setText(QStringLiteral("Glider\nJet : Plane"));
    QTRY_VERIFY(!index.listEntries(QStringLiteral("Jet")).empty());
    QCOMPARE(index.listName(index.listEntries(QStringLiteral("Jet"))[0].list),
             QStringLiteral("Air"));
}

void ClassIndexTest::documentClasses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("template") << bundledData(QStringLiteral("template.kyv"))
                              << QStringList{"AddonInfo 1/0", "AmmoClasses 1/0",  "BulletBase 0/1",
                                             "MyAddon 1/0",   "MyBullet 1/0",     "MyRifle 1/0",
                                             "RifleBase 0/1", "WeaponClasses 1/0"};
    QTest::newRow("heads of every kind, at any depth")
        << QByteArray("class A { class B : A { class C; }; };\nclass D\n: B\n{\n};\nclass C {};")
        << QStringList{"A 1/0", "B 1/0", "C 1/1", "D 1/0"};
    QTest::newRow("comments, strings and preprocessor lines")
        << QByteArray("// class A {};\n/* class B {};\nclass C; */ class D;\n"
                      "name = \"class E\";\n#define X class F \\\n class G\nclass H;")
        << QStringList{"D 0/1", "H 0/1"};
    QTest::newRow("macro heads and names beyond ASCII")
        << QByteArray("class NAME(x) : NAME(y) {};\nclass Stra\xc3\x9f"
                      "e {};\nclass Ok {};")
        << QStringList{"Ok 1/0"};
    QTest::newRow("names that begin with a digit or are digits alone")
        << QByteArray("class 2S6M_Tunguska : 30Rnd_Base {};\nclass 12;\nx = 3D;")
        << QStringList{"12 0/1", "2S6M_Tunguska 1/0"};
    QTest::newRow("CR LF and CR line ends")
        << QByteArray("class A\r\n{\r\n};\r/* x\rclass B; */\rclass C;")
        << QStringList{"A 1/0", "C 0/1"};
}

void ClassIndexTest::documentClasses() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, names);
    ReadDocument document(text);
    QCOMPARE(namesOf(document.classes), names);
    QVERIFY(document.classes.isCurrent());
}

// Random edits of a document that open and close comments, strings and class heads, undone
// and redone now and then, through the editor's own messages and the notices it sends
// before each change: after each, the classes followed edit by edit are those of the text
// read afresh.
void ClassIndexTest::editsKeepTheDocumentCurrent() {
    const char* pieces[] = {"class ", "A",  "Bb", " : ", "Cc", ";",  " {", "}", "\n",
                            "\r\n",   "\r", "/*", "*/",  "//", "\"", " ",  "x", "\n\n"};
    QRandomGenerator random(20261215);
    PlainTextPane pane;
    EditorClassIndex followed(&pane, QStringList());
    pane.setText(QStringLiteral("class Start {};\n/* class Old {}; */\nclass End;\n"));
    QsciScintilla& editor = *pane.codeEditor();
    for (int round = 0; round < 800; ++round) {
        const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
        const long at = long(random.bounded(int(length) + 1));
        switch (random.bounded(8)) {
        case 0:
            editor.SendScintilla(Sci::SCI_UNDO);
            break;
        case 1:
            editor.SendScintilla(Sci::SCI_REDO);
            break;
        case 2:
        case 3:
            if (at < length)
                editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at),
                                     std::min<long>(long(random.bounded(12)) + 1, length - at));
            break;
        default: {
            QByteArray text;
            for (int n = int(random.bounded(4)) + 1; n > 0; --n)
                text += pieces[random.bounded(int(std::size(pieces)))];
            editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                                 text.constData());
        }
        }
        // Now and then several changes are read together.
        if (random.bounded(3) == 0)
            continue;
        followed.readAll();
        const ReadDocument afresh(editorText(editor));
        QCOMPARE(namesOf(followed.index().document()), namesOf(afresh.classes));
    }
}

// A change over more lines than are taken back one by one (Replace All over a big document,
// or its undo): the names are read again from the whole text, and come out the same.
void ClassIndexTest::aChangeOverManyLines() {
    PlainTextPane pane;
    EditorClassIndex followed(&pane, QStringList());
    QByteArray text;
    for (int n = 0; n < 40000; ++n)
        text += "class C" + QByteArray::number(n) + " : Base {};\n";
    pane.setText(QString::fromLatin1(text));
    QsciScintilla& editor = *pane.codeEditor();
    followed.readAll();
    QCOMPARE(namesOf(followed.index().document()).size(), 40000);

    const QByteArray middle = "/* gone */\nclass Middle;\n";
    editor.SendScintilla(Sci::SCI_SETTARGETRANGE, 100UL, long(text.size() - 100));
    editor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(middle.size()),
                         middle.constData());
    followed.readAll();
    QCOMPARE(namesOf(followed.index().document()),
             namesOf(ReadDocument(editorText(editor)).classes));
    editor.SendScintilla(Sci::SCI_UNDO);
    followed.readAll();
    QCOMPARE(namesOf(followed.index().document()),
             namesOf(ReadDocument(editorText(editor)).classes));
    QCOMPARE(namesOf(followed.index().document()).size(), 40000);

    // Thousands of small changes with no reading between, from the end of the text up, each
    // moving the lines below it: a class split over two lines, another one made.
    editor.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    for (int n = 39999; n >= 30000; --n) {
        const long line =
            editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(n));
        editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(line + 6),
                             n % 2 ? "\n" : "D");
    }
    editor.SendScintilla(Sci::SCI_ENDUNDOACTION);
    followed.readAll();
    QCOMPARE(namesOf(followed.index().document()),
             namesOf(ReadDocument(editorText(editor)).classes));
    editor.SendScintilla(Sci::SCI_UNDO);
    followed.readAll();
    QCOMPARE(namesOf(followed.index().document()).size(), 40000);
}

// In the program, the document's classes follow typing, undo, New and Open.
void ClassIndexTest::documentFollowedThroughTypingUndoNewAndOpen() {
    TestEnvironment env;
    env.writeSmallData("class Start {};\r\n");
    env.writeFile(QStringLiteral("Other.cpp"), "class Other : Start {};\r\n");
    ModalAnswerer answerer;
    startProgram(env);
    EditorClassIndex* classes = control<EditorClassIndex>("classIndex");
    const DocumentClasses& document = classes->index().document();
    QTRY_VERIFY(document.isCurrent());
    QCOMPARE(namesOf(document), QStringList{"Start 1/0"});

    PlainTextPane* editing = control<PlainTextPane>("editingtext");
    editing->setSelStart(int(editing->textLength()));
    editing->setFocus();
    QTest::keyClicks(editing->codeEditor(), "class Typed;");
    QTest::keyClick(editing->codeEditor(), Qt::Key_Escape); // any list the typing opened
    QTRY_VERIFY(document.isCurrent());
    QCOMPARE(namesOf(document), (QStringList{"Start 1/0", "Typed 0/1"}));
    // Opening a block comment above hides the class below it.
    editing->setSelStart(0);
    QTest::keyClicks(editing->codeEditor(), "/*");
    QTRY_VERIFY(document.isCurrent());
    QCOMPARE(namesOf(document), QStringList{});
    QTest::keyClick(editing->codeEditor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editing->text(), QStringLiteral("class Start {};\nclass Typed;"));
    QTRY_VERIFY(document.isCurrent());
    QCOMPARE(namesOf(document), (QStringList{"Start 1/0", "Typed 0/1"}));

    answerer.queue(ModalAnswerer::press(QMessageBox::Yes));
    control<QAction>("New1")->trigger();
    QTRY_VERIFY(document.isCurrent());
    QCOMPARE(namesOf(document), QStringList{"Start 1/0"});

    answerer.queue(ModalAnswerer::chooseFile(env.path(QStringLiteral("Other.cpp"))));
    control<QAction>("Open1")->trigger();
    QTRY_VERIFY(document.isCurrent());
    QCOMPARE(namesOf(document), QStringList{"Other 1/0"});
}

// The heads of a name and the style at a place, read from the lines as they stand.
void ClassIndexTest::headsAndStyles() {
    ReadDocument document("class A;\n/* class A {}; */\n  class A : B {};\nx = \"A\";\n");
    const std::vector<ClassHead> heads = document.classes.headsOf("A");
    QCOMPARE(heads.size(), size_t(2));
    QCOMPARE(heads[0].line, qsizetype(0));
    QVERIFY(heads[0].forward);
    QCOMPARE(heads[1].line, qsizetype(2));
    QCOMPARE(heads[1].position, qsizetype(35));
    QVERIFY(!heads[1].forward);
    QCOMPARE(document.classes.styleAt(14), int(ConfigSyntax::Comment));
    QCOMPARE(document.classes.styleAt(49), int(ConfigSyntax::String));
    QCOMPARE(document.classes.styleAt(35), int(ConfigSyntax::ClassName));
}

// Completion's names: letters compared as capitals, then as written; each name once, from
// the document when it defines it, else from the first list that has it.
void ClassIndexTest::completionOrder() {
    ReadDocument document("class Rocket {}; class rocketPod; class RB_1; class Zeta;");
    ClassIndex index(QStringList{QStringLiteral("Ammo"), QStringLiteral("Air")}, document.lines);
    index.document().reset();
    index.document().update(std::numeric_limits<qsizetype>::max());
    auto read = [](const QString& text) {
        std::vector<ListEntry> entries;
        readListEntries(text, 0, text.size(), entries);
        return entries;
    };
    const QString ammo = QStringLiteral("Rocket\nRB_2\nrbX\nRBa\nZeta");
    const QString air = QStringLiteral("RocketPod\nrocketPod\nRB_2");
    index.setList(0, ammo, read(ammo));
    index.setList(1, air, read(air));
    QStringList found;
    for (const auto& completion : index.complete(QStringLiteral("r"), 100))
        found.append(QStringLiteral("%1 %2").arg(completion.name).arg(completion.source));
    // Source 2 is the document.
    QCOMPARE(found, (QStringList{"RBa 0", "rbX 0", "RB_1 2", "RB_2 0", "Rocket 2", "RocketPod 1",
                                 "rocketPod 1"}));
    QCOMPARE(index.complete(QStringLiteral("RB"), 2).size(), size_t(2));
    QCOMPARE(index.complete(QStringLiteral("q"), 10).size(), size_t(0));
    QCOMPARE(index.complete(QStringLiteral("zETA"), 10)[0].source, 0); // declared only
}

QTEST_MAIN(ClassIndexTest)
#include "tst_classindex.moc"
