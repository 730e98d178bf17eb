// Tools, "Check for {} errors": the counts reported, and what the check leaves behind.

#include "modalanswerer.h"
#include "platform/editor/plaintextpane.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/bracecount.h"
#include "workspace/workspacewindow.h"

#include <QLineEdit>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

// Drives the program's brace check through its menu action in a real window, and calls
// countBraces() directly on generated text. For the window tests, start() writes the files a
// session needs and only then builds the window set; an answerer made beforehand records the
// message boxes shown. check() then compares the message with the row's, and makes sure that text,
// path and modified flag are as before. cleanup() takes the window set down, so each window test
// builds its own.
const char* const kReferenceFiles[] = {"ammos.kyv", "weps.kyv",  "highs.kyv", "lands.kyv",
                                       "airs.kyv",  "ships.kyv", "miscs.kyv"};

// Starts the program with `document` as the start document.
void start(const TestEnvironment& env, const QByteArray& document) {
    // The lists hold a pair of braces each, so a check that read a list in place of the document
    // would report 1 for 1 where the "no braces" row expects 0 for 0.
    for (const char* name : kReferenceFiles)
        env.writeFile(QString::fromLatin1(name), QByteArray("classes {} of ") + name);
    env.writeFile(QStringLiteral("template.kyv"), document);
    env.writeFile(QStringLiteral("helpfiledoc.rtf"), "help");
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    // QVERIFY returns from start() only: the failure is recorded, but the calling test goes on.
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
}

PlainTextPane* editing() {
    return KYVProgram->findChild<PlainTextPane*>(QStringLiteral("editingtext"));
}

void checkBraces() {
    KYVProgram->findChild<QAction*>(QStringLiteral("Checkinclasses1"))->trigger();
}

} // namespace

class BraceCheckTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each data row too, and after the test's locals are gone, so the
    // window set outlives the TestEnvironment it was started in.
    void cleanup() { destroyWindowSet(); }

    void check_data();
    void check();
    void countsFollowEditing();
    void countBracesEveryPlace();
    void countBracesLongRuns_data();
    void countBracesLongRuns();
};

void BraceCheckTest::check_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message"); // empty: no message at all
    QTest::addColumn<QString>("lastCharacter");

    QTest::newRow("empty document") << QByteArray() << QString() << QString();
    QTest::newRow("no braces") << QByteArray("class A;\r\nclass B;")
                               << "You have 0 opening brackets for 0 closing brackets."
                               << ";";
    QTest::newRow("balanced, ends with a line break")
        << QByteArray("class A {\r\n};\r\n")
        << "You have 1 opening brackets for 1 closing brackets."
        << "\n";
    // Braces count wherever they stand: the openings are in the class head, the string and the
    // line comment; the closings are two in the string, one in the block comment and the final
    // one.
    QTest::newRow("in strings and comments")
        << QByteArray("class A {\r\n  name = \"{ }}\";\r\n  // {\r\n  /* } */\r\n};")
        << "You have 3 opening brackets for 4 closing brackets."
        << ";";
    QTest::newRow("12 for 11") << QByteArray(12, '{') + QByteArray(11, '}')
                               << "You have 12 opening brackets for 11 closing brackets."
                               << "}";
    QTest::newRow("single brace") << QByteArray("{")
                                  << "You have 1 opening brackets for 0 closing brackets."
                                  << "{";
    // In UTF-8 é takes two bytes and € three, so the last brace is at byte 18 but at character 14;
    // the selection is expected in characters.
    QTest::newRow("non-ASCII text") << QByteArray("class \xc3\xa9t\xc3\xa9 { \xe2\x82\xac }")
                                    << "You have 1 opening brackets for 1 closing brackets."
                                    << "}";
}

void BraceCheckTest::check() {
    QFETCH(QByteArray, document);
    QFETCH(QString, message);
    QFETCH(QString, lastCharacter);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, document);
    QVERIFY(answerer.seen.isEmpty());
    const QString before = editing()->text();
    const QString path = control<QLineEdit>("saveloadbox")->text();
    editing()->setSelStart(1);

    checkBraces();
    if (message.isEmpty()) {
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(editing()->selStart(), 0);
        QCOMPARE(editing()->selLength(), 0);
    } else {
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].text, message);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("KYV Wendrake"));
        QCOMPARE(answerer.seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(answerer.seen[0].objectName, QStringLiteral("InformationBox"));
        // The last character of the document is left selected.
        QCOMPARE(editing()->selStart(), int(before.size()) - 1);
        QCOMPARE(editing()->selLength(), 1);
        QCOMPARE(editing()->selectedText(), lastCharacter);
    }
    QCOMPARE(editing()->text(), before);
    QCOMPARE(control<QLineEdit>("saveloadbox")->text(), path);
    QVERIFY(!editing()->isModified());
}

// The check counts the document as it is now, after typing.
void BraceCheckTest::countsFollowEditing() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "class A {\r\n};\r\n");
    checkBraces();
    // The first check left the final line break selected, so the typed braces replace it: 1 + 2
    // openings, still 1 closing.
    QTest::keyClicks(editing()->editor(), QStringLiteral("{{"));
    checkBraces();
    editing()->codeEditor()->selectAll();
    QTest::keyClick(editing()->editor(), Qt::Key_Delete);
    // The document is now empty, so this third check adds no message, and two texts are expected
    // for three checks.
    checkBraces();
    QCOMPARE(answerer.seenTexts(),
             (QStringList{QStringLiteral("You have 1 opening brackets for 1 closing brackets."),
                          QStringLiteral("You have 3 opening brackets for 1 closing brackets.")}));
    QCOMPARE(countBraces(editing()->text()).opening, 0);
}

// A brace at each place of texts of every length up to a few blocks of eight characters,
// in a view that does not start on an aligned address.
void BraceCheckTest::countBracesEveryPlace() {
    const QString padding = QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    for (int length = 0; length <= 33; ++length) {
        for (int place = 0; place < length; ++place) {
            QString text = QStringLiteral("-") + padding.left(length);
            text[1 + place] = u'{';
            // Mirrors the opening brace with a closing one. For length 5, place 1 gives { at
            // text[2] and } at text[4]; place 2 lands on text[3] both times, and the middle stays
            // {.
            text[length - place] = text[length - place] == u'{' ? u'{' : u'}';
            const QStringView view = QStringView(text).mid(1);
            const BraceCount count = countBraces(view);
            QCOMPARE(count.opening, view.count(u'{'));
            QCOMPARE(count.closing, view.count(u'}'));
        }
    }
}

// More braces than a 16-bit counter holds.
void BraceCheckTest::countBracesLongRuns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("opening");
    QTest::addColumn<qsizetype>("closing");
    // A 16-bit counter would wrap to 37857 here. The odd length also leaves one character over
    // after 37500 blocks of eight.
    QTest::newRow("opening only") << QString(300001, u'{') << qsizetype(300001) << qsizetype(0);
    QTest::newRow("alternating") << QStringLiteral("{}").repeated(150003) << qsizetype(150003)
                                 << qsizetype(150003);
    // 7b7b and 7d7d hold the byte of an ASCII brace twice over, so comparing bytes instead of
    // whole characters would miscount. The repeated piece is nine characters long, which moves its
    // one real brace through each position of a block of eight.
    QTest::newRow("look-alikes")
        << QString::fromUtf16(u"{\u7b7b\u7d7d\uff5b\uff5d[]()").repeated(70001) << qsizetype(70001)
        << qsizetype(0);
}

void BraceCheckTest::countBracesLongRuns() {
    QFETCH(QString, text);
    QFETCH(qsizetype, opening);
    QFETCH(qsizetype, closing);
    const BraceCount count = countBraces(text);
    QCOMPARE(count.opening, opening);
    QCOMPARE(count.closing, closing);
}

QTEST_MAIN(BraceCheckTest)
#include "tst_bracecheck.moc"
