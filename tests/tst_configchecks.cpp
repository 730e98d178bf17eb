// The checks of a config document, read from the text alone: each fault where it stands,
// with its message, and nothing marked on valid documents.

#include "language/configchecks.h"
#include "testenvironment.h"

#include <QSet>
#include <QTest>

namespace {

// Reference lists that have a few of the game's classes.
class Lists : public ListedClasses {
public:
    QSet<QByteArray> names{"AmmoBase", "BulletBase", "RocketBase", "RifleBase", "PlaneBase"};
    bool has(QByteArrayView name) const override { return names.contains(name.toByteArray()); }
    QByteArray sameButCase(QByteArrayView name) const override {
        for (const QByteArray& listed : names)
            if (listed.compare(name, Qt::CaseInsensitive) == 0)
                return listed;
        return QByteArray();
    }
};

// Each fault as "E|W position length message", position and length in bytes.
QStringList marksOf(const QByteArray& text, bool withLists = true) {
    const Lists lists;
    QStringList marks;
    for (const ConfigFault& fault : allFaults(readConfig(text), withLists ? &lists : nullptr))
        marks.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(QChar(fault.kind == ConfigFault::Kind::Error ? u'E' : u'W'))
                         .arg(fault.position)
                         .arg(fault.length)
                         .arg(fault.message));
    return marks;
}

// A valid document of `classes` nested class blocks in the template's style.
QByteArray validDocument(int classes) {
    QByteArray text = "// generated\nclass BulletBase;\nclass Root : AmmoBase\n{\n";
    for (int i = 0; i < classes; ++i)
        text += "    class Item" + QByteArray::number(i) + " : " +
                (i % 3 ? QByteArray("BulletBase") : "Item" + QByteArray::number(i / 2)) +
                "\n    {\n        title = \"Item \"\"" + QByteArray::number(i) +
                "\"\" {x}\";\n        values[] = {1, {2, 3}};\n"
                "        /* } */ path = \"C:\\data\\\";\n    };\n";
    return text + "};\n";
}

const QString kNothing = QStringLiteral("No class is open here to close.");
const QString kNever = QStringLiteral("This brace is never closed.");
const QString kSemicolon = QStringLiteral("A class block ends with };");

} // namespace

class ConfigChecksTest : public QObject {
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
    void noMarksOnValidDocuments_data();
    void noMarksOnValidDocuments();
    void namesNeedTheLists();
};

void ConfigChecksTest::marks_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("a brace that closes nothing")
        << QByteArray("class A {};\n}\n") << QStringList{"E 12 1 " + kNothing};
    QTest::newRow("a brace never closed")
        << QByteArray("class A {\n  x = 1;\n") << QStringList{"E 8 1 " + kNever};
    QTest::newRow("balanced but misplaced")
        << QByteArray("x = 1; } class A { {")
        << QStringList{"E 7 1 " + kNothing, "E 17 1 " + kNever, "E 19 1 " + kNever};
    QTest::newRow("nested, an inner block not closed")
        << QByteArray("class A {\n class B {\n  x = 1;\n};\n") << QStringList{"E 8 1 " + kNever};
    QTest::newRow("a class block without its semicolon")
        << QByteArray("class A {\n}\nclass B {};\n") << QStringList{"E 10 1 " + kSemicolon};
    QTest::newRow("semicolon after a comment and line ends")
        << QByteArray("class A {\n} // end of A\n\n /* x */ ;\n") << QStringList{};
    QTest::newRow("semicolon missing at the end")
        << QByteArray("class A {}") << QStringList{"E 9 1 " + kSemicolon};
    QTest::newRow("a block that is no class needs none")
        << QByteArray("class A {\n values[] = {1, 2}\n};\n") << QStringList{};
    QTest::newRow("braces in strings and comments")
        << QByteArray("class A {\n t = \"{\"; // }\n /* { */ u = \"\"\"}\";\n};\n")
        << QStringList{};
    QTest::newRow("a string with backslashes")
        << QByteArray("class A {\n path = \"C:\\new\\\";\n};\n") << QStringList{};
    QTest::newRow("preprocessor lines")
        << QByteArray("#define OPEN {\n#define BLOCK(x) class x { \\\n }\nclass A {};\n")
        << QStringList{};
    QTest::newRow("an unknown base")
        << QByteArray("class A : Nowhere {};\n")
        << QStringList{
               "E 10 7 Nowhere is not a class of this document nor of the reference lists."};
    QTest::newRow("did you mean, a character left out")
        << QByteArray("class A : RocketBse {};\n")
        << QStringList{"E 10 9 RocketBse is not a class of this document nor of the reference "
                       "lists. Did you mean RocketBase?"};
    QTest::newRow("did you mean, a character more")
        << QByteArray("class A : RocketBaase {};\n")
        << QStringList{"E 10 11 RocketBaase is not a class of this document nor of the reference "
                       "lists. Did you mean RocketBase?"};
    QTest::newRow("did you mean, letter case, a class of the document")
        << QByteArray("class MyShell {};\nclass A : Myshell {};\n")
        << QStringList{"E 28 7 Myshell is not a class of this document nor of the reference "
                       "lists. Did you mean MyShell?"};
    QTest::newRow("did you mean, letter case, a listed class")
        << QByteArray("class A : bulletbase {};\n")
        << QStringList{"E 10 10 bulletbase is not a class of this document nor of the "
                       "reference lists. Did you mean BulletBase?"};
    QTest::newRow("bases known to the document, declared or defined, before or after")
        << QByteArray("class B;\nclass A : B {};\nclass C : D {};\nclass D {};\n")
        << QStringList{"W 6 1 B is declared as a class of the game, but no reference list has it."};
    QTest::newRow("a declared class the lists have")
        << QByteArray("class RifleBase;\n") << QStringList{};
    QTest::newRow("a declared class the document defines")
        << QByteArray("class Later;\nclass Later {};\n") << QStringList{};
    QTest::newRow("macros in class heads")
        << QByteArray(
               "class NAME(x) : NAME(y) {};\nclass Real : MACRO(z) {};\nclass A : Real {};\n")
        << QStringList{};
    QTest::newRow("each place of an unknown base")
        << QByteArray("class A : Zz {};\nclass B : Zz {};\n")
        << QStringList{"E 10 2 Zz is not a class of this document nor of the reference lists.",
                       "E 27 2 Zz is not a class of this document nor of the reference lists."};
}

void ConfigChecksTest::marks() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, marks);
    QCOMPARE(marksOf(text), marks);
}

void ConfigChecksTest::noMarksOnValidDocuments_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("the template") << bundledData(QStringLiteral("template.kyv"));
    // The help document's example, as its pane shows it.
    QTest::newRow("the help's example")
        << QByteArray("class MyBullet : BulletBase\n{\n\tdamage = 10;\n\tspeed = 900;\n};\n");
    QTest::newRow("a large generated document") << validDocument(20000);
    QTest::newRow("an empty document") << QByteArray();
}

void ConfigChecksTest::noMarksOnValidDocuments() {
    QFETCH(QByteArray, text);
    QCOMPARE(marksOf(text).join(u'\n'), QString());
}

// Without the lists, nothing about names is sure: only the braces are marked.
void ConfigChecksTest::namesNeedTheLists() {
    QCOMPARE(marksOf("class A : Nowhere {};\nclass B;\nclass C {}\n", false),
             QStringList{"E 40 1 " + kSemicolon});
}

QTEST_MAIN(ConfigChecksTest)
#include "tst_configchecks.moc"
