// The checks of a config document, read from the text alone with its included files and a
// few listed classes: each fault where it stands, with its kind and message, and nothing
// marked on valid documents.

#include "language/configchecks.h"
#include "language/lineindex.h"
#include "platform/rtf/rtfreader.h"
#include "testenvironment.h"

#include <QMap>
#include <QTest>

namespace {

// Reference lists that have a few of the game's classes, in one list named Ammo.
class Lists : public ListedClasses {
public:
    // The spellings here are the ones the checks must quote back, and the rows rely on which names
    // are present: BulletBase and RifleBase count as classes of the game, while Nowhere and Zz
    // must stay out for the unknown base rows to hold.
    QList<QByteArray> names{"AmmoBase",  "BulletBase", "RocketBase",
                            "RifleBase", "PlaneBase",  "30Rnd_Base"};
    std::optional<Listing> find(QByteArrayView name) const override {
        // Matching ignores letter case but returns the list's own spelling. Looking up bulletbase
        // gives BulletBase in Ammo, which is what lets a row expect "Written BulletBase in the
        // Ammo list."
        for (const QByteArray& listed : names)
            if (listed.compare(name, Qt::CaseInsensitive) == 0)
                return Listing{listed, QStringLiteral("Ammo")};
        return std::nullopt;
    }
};

// Included files from a table: path below /project/ and text.
class Files : public IncludeFiles {
public:
    QMap<QString, QByteArray> files;
    // A path is noted before it is looked up, so a failed read is counted too.
    QStringList asked; // the paths read, in order
    Result read(const QString& path) override {
        asked.append(path);
        Result result;
        // The prefix has 9 characters, so /project/sub/a.hpp becomes sub/a.hpp. For a path outside
        // the folder this cut is meaningless, and the prefix test below rejects it before the
        // table is searched.
        const QString relative = path.mid(QStringLiteral("/project/").size());
        // An untouched Result stands for a file that is not there; the row with missing.hpp
        // expects "no such file" from it.
        if (!path.startsWith(QStringLiteral("/project/")) || !files.contains(relative))
            return result;
        result.status = Result::Status::Read;
        result.utf8 = files.value(relative);
        return result;
    }
};

// Only the folder of this path matters to the checks here: includes are resolved against
// /project/. The document's own text is handed to the parser directly and is not looked up in
// Files.
const QString kDocument = QStringLiteral("/project/Config.cpp");

// Each fault as "E|W line:column message", lines and columns from 1.
QStringList marksOf(const QByteArray& text, const QMap<QString, QByteArray>& included = {},
                    bool withLists = true) {
    // Lives until the end of the function because checkConfig gets a pointer to it.
    const Lists lists;
    Files files;
    files.files = included;
    // The parser and the line index must be given the same bytes, since a fault's position is
    // turned into line and column through that index.
    ParsedConfig parsed = parseConfig(text, kDocument, &files);
    const LineIndex lines(text);
    QStringList marks;
    // A null pointer in place of the lists means that names cannot be judged. Faults are kept in
    // the order they come, and the rows compare whole lists, so that order is part of what is
    // tested.
    for (const ConfigFault& fault : checkConfig(parsed, withLists ? &lists : nullptr))
        marks.append(QStringLiteral("%1 %2:%3 %4")
                         .arg(QChar(fault.kind == ConfigFault::Kind::Error ? u'E' : u'W'))
                         .arg(lines.lineOf(fault.position) + 1)
                         .arg(lines.columnOf(fault.position) + 1)
                         .arg(fault.message));
    return marks;
}

// A valid document of `classes` nested class blocks in the template's style.
QByteArray validDocument(int classes) {
    // The three lines at the top declare or open all that the loop relies on: BulletBase as a base
    // for the items, and Root with a base of its own, which item 0 needs.
    QByteArray text =
        "// generated\nclass BulletBase;\nclass AmmoBase;\nclass Root : AmmoBase\n{\n";
    // Two items of three derive from BulletBase and the third from Item i/2, which stands above
    // it: Item6 derives from Item3. Item0 derives from Item0, valid because Root has a base that
    // may hold such a class. The values carry traps: braces in a string and in a comment, doubled
    // quotes, and a string that ends in a backslash.
    for (int i = 0; i < classes; ++i)
        text += "    class Item" + QByteArray::number(i) + " : " +
                (i % 3 ? QByteArray("BulletBase") : "Item" + QByteArray::number(i / 2)) +
                "\n    {\n        title = \"Item \"\"" + QByteArray::number(i) +
                "\"\" {x}\";\n        values[] = {1, {2, 3}};\n"
                "        /* } */ path = \"C:\\data\\\";\n    };\n";
    // Closes Root, which holds all the items.
    return text + "};\n";
}

const QString kNothing = QStringLiteral("No class is open here to close.");
const QString kNever = QStringLiteral("This brace is never closed.");
const QString kSemicolon = QStringLiteral("A class block ends with };");
const QString kValue = QStringLiteral("A value ends with ;");
// Expected as a warning, for a name that a macro might still stand for. Where that is ruled out,
// the rows expect an error with a shorter text that does not speak of macros.
const QString kUnknown = QStringLiteral(
    "%1 is no macro defined here, nor a class of this document or of the reference lists.");
using Files_ = QMap<QString, QByteArray>;

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name without that ending.
class ConfigChecksTest : public QObject {
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
    void noMarksOnValidDocuments_data();
    void noMarksOnValidDocuments();
    void namesNeedTheLists();
    void includesReadOnceFromTheirFolder();
};

void ConfigChecksTest::marks_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Files_>("files");
    QTest::addColumn<QStringList>("marks");
    // The arguments put the marks before the files, so that rows without includes can leave the
    // files out; the values are then streamed in the order of the columns: text, files, marks.
    auto row = [](const char* name, const QByteArray& text, const QStringList& marks,
                  const Files_& files = {}) { QTest::newRow(name) << text << files << marks; };

    // Braces
    row("a brace that closes nothing", "class A {};\n}\n", {"E 2:1 " + kNothing});
    row("a brace never closed", "class A {\n  x = 1;\n", {"E 1:9 " + kNever});
    row("nested, an inner block not closed", "class A {\n class B {\n  x = 1;\n};\n",
        {"E 1:9 " + kNever});
    // The mark is on the closing brace that lacks its semicolon, not on the statement after it
    // where the lack shows.
    row("a class block without its semicolon", "class A {\n}\nclass B {};\n",
        {"E 2:1 " + kSemicolon});
    row("valid: semicolon after a comment and line ends",
        "class A {\n} // end of A\n\n /* x */ ;\n", {});
    row("semicolon missing at the end", "class A {}", {"E 1:10 " + kSemicolon});
    // The last string is an opening quote, a doubled quote, a brace and the closing quote, so its
    // brace is still text.
    row("valid: braces in strings and comments",
        "class A {\n t = \"{\"; // }\n /* { */ u = \"\"\"}\";\n};\n", {});

    // Values
    row("a value without its semicolon before the next statement",
        "class A {\n  chemicalType = 1\n  speed = 2;\n};\n", {"E 2:18 " + kValue});
    row("a value without its semicolon before the brace", "class A {\n  speed = 2\n};\n",
        {"E 2:11 " + kValue});
    row("a value without its semicolon at the end", "speed = 2", {"E 1:9 " + kValue});
    // A missing semicolon is marked at the last character of the value. With no value that is the
    // = itself, column 9, and the b of the next line is not taken as the value.
    row("an empty value without its semicolon", "class A {\n  speed =\n  b = 1;\n};\n",
        {"E 2:9 " + kValue});
    // A line end alone does not end a value: after 1 + the sum goes on to the 2 on the next line.
    // Paths without quotes and a value left empty before its semicolon are valid too.
    row("valid: values of every kind",
        "class A {\n  ratio = 0.3333 / 2;\n  model = \\addon\\data\\car.p3d;\n  empty=;\n"
        "  word = VeryFast;\n  sum = 1 +\n    2;\n  hex = 0x1F; two = 2;\n};\n",
        {});

    // Arrays
    row("an array without [] ", "class A {\n  weights = {1, 2};\n};\n",
        {"E 2:3 An array's name ends with []: weights[] = {...};"});
    row("[] without a list", "class A {\n  weights[] = 1;\n};\n",
        {"E 2:15 weights[] takes a list in braces: {...}"});
    row("an array without its semicolon", "a[] = {1}\nb = 2;\n", {"E 1:9 " + kValue});
    // Only the open brace is marked. The statement swallowed by the list brings no further fault.
    row("an array never closed", "a[] = {1, 2;\nb = 3;\n", {"E 1:7 " + kNever});
    row("valid: arrays nested, with empty elements, commas at the end, comments",
        "class A {\n    a[] = {{1, 2}, {3, {4}}};\n    b[] = {,1,1};\n    c[] = {1, 2,};\n"
        "    d[] =\n    {\n        // first\n        \"x\", /* second */ \"y\",\n\n"
        "        \"z\"\n    };\n    e[] += {1};\n    f[]={};\n};\n",
        {});

    // Strings
    row("a string not closed on its line", "a = \"open;\nb = 2;\n",
        {"E 1:5 This string is not closed before the end of its line."});
    // A backslash is an ordinary character, so "C:\data\" ends at its last quote; only a doubled
    // quote stands for a quote inside a string.
    row("valid: strings with quotes and backslashes",
        "a = \"say \"\"hi\"\" now\";\nb = \"C:\\data\\\";\nc = \"\";\n", {});

    // What follows a name or a class
    row("a name without =", "class A {\n  speed 900;\n  b = 1;\n};\n",
        {"E 2:3 = expected after speed."});
    // The mark goes to the name, the last thing read of the head, and x = 1; below is read as a
    // statement of its own without a second mark.
    row("a class head without a block or ;", "class A\n  x = 1;\n",
        {"E 1:7 { or ; expected after class A."});
    row("class without a name", "class {\n};\n", {"E 1:1 A class needs a name after class."});
    row("a colon without a base", "class A : {\n};\n",
        {"E 1:9 A base class name is expected after :."});
    // Broken heads must not stop the checks of bases further on: the third class still gets its
    // own fault.
    row("heads cut short, then a base the block lacks",
        "class {\n};\nclass A : {\n};\nclass B : BulletBase {};\n",
        {"E 1:1 A class needs a name after class.", "E 3:9 A base class name is expected after :.",
         "E 5:11 BulletBase is not declared here: add class BulletBase; above."});
    // The line speed 900 lacks its semicolon as well, but one mark is enough for it, and the next
    // statement is still checked.
    row("one fault, one mark", "class A {\n  speed 900\n  a = 1\n};\n",
        {"E 2:3 = expected after speed.", "E 3:7 " + kValue});

    // Names that begin with a digit
    row("valid: class names, bases and declarations that begin with a digit",
        "class 30Rnd_Base;\nclass 2S6M_Base {};\nclass 2S6M_Tunguska : 2S6M_Base {};\n"
        "class Magazines {\n    class 30Rnd_9x19_MP5 : 30Rnd_Base {};\n    class 12 {};\n"
        "    class 13 : 12 {};\n    delete 30Rnd_9x19_MP5;\n};\nclass 2s6m_tunguska_late : "
        "2S6M_Tunguska {};\n",
        {});
    // Class names may begin with a digit, but 1.5 and 0.5 are numbers because of their point. A
    // property gets no such freedom, so 2x is refused at the start of a statement.
    row("a number where a name is expected", "class 1.5 {};\nclass A : 0.5 {};\n2x = 1;\n",
        {"E 1:1 A class needs a name after class.", "E 2:9 A base class name is expected after :.",
         "E 3:1 2x cannot begin a statement."});
    // A macro's name cannot begin with a digit, so no hidden macro can explain 2S6M and the fault
    // is an error rather than the warning that Nowhere gets below.
    row("an unknown base that begins with a digit, which no macro can be", "class A : 2S6M {};\n",
        {"E 1:11 2S6M is not a class of this document nor of the reference lists."});

    // Enums
    row("valid: enums on one line and over several, values, a comma at the end",
        "enum { destructNo = 0, destructBuilding };\nclass A {\n    enum\n    {\n"
        "        destructEngine = 2,\n        destructTree = destructEngine + 1,\n"
        "        destructTent,\n    };\n    x = destructTent;\n};\nenum {};\n",
        {});
    row("an enum without its semicolon", "enum { a, b }\nclass A {};\n",
        {"E 1:13 An enum ends with };"});
    row("an enum never closed", "enum { a, b\nclass A {};\n", {"E 1:6 " + kNever});
    // The missing comma is marked at the entry that comes too early, b in column 10, while the
    // message names the one before it.
    row("an enum entry that is no name, one without its comma", "enum { 1 };\nenum { a b };\n",
        {"E 1:8 An enum lists names, not 1.", "E 2:10 , expected after a in an enum."});

    // Names that a macro of a file the program cannot see may define
    row("a lone name as an array's value",
        "class A {\n    tracerColor[] = TracerGColorF;\n    c[] = COLOR(1, 0, 0);\n};\n",
        {"W 2:21 TracerGColorF is no macro defined here: the game needs a list in braces.",
         "W 3:11 COLOR is no macro defined here: the game needs a list in braces."});
    // The macro's text is known here and is no list, so this is an error; the undefined names in
    // the row above only bring warnings.
    row("a macro defined here that is no list, as an array's value", "#define ONE 1\na[] = ONE;\n",
        {"E 2:7 a[] takes a list in braces: {...}"});
    row("valid: a macro defined here that is a list, as an array's value",
        "#define RED {1, 0, 0, 1}\na[] = RED;\n", {});
    // A name with nothing else on its line may be a macro from elsewhere, hence a warning. With a
    // value beside it, as in speed 900, the same lack of = is an error.
    row("a name alone on its line", "class A {\n    MEMBERS_OF_A\n    x = 1;\n};\n",
        {"W 2:5 MEMBERS_OF_A is no macro defined here: the game needs = and a value after a "
         "name."});

    // Defined twice
    row("a class defined twice in a block", "class A {};\nclass A {};\n",
        {"E 2:7 A is already defined in this block, on line 1."});
    row("a property defined twice, letter case not counted", "class A {\n x = 1;\n X = 2;\n};\n",
        {"E 3:2 X is already defined in this block, on line 2."});
    // Names are counted for each block apart. A declaration followed by its definition is no
    // repeat, and neither is += after =.
    row("valid: the same names in other blocks, declared then defined, appended",
        "class A { x = 1; class C {}; };\nclass B { x = 1; class C {}; };\nclass D;\nclass D {};\n"
        "class E { y[] = {1}; y[] += {2}; };\n",
        {});

    // Bases in scope
    row("a listed base not declared in the block",
        "class AmmoClasses {\n    class MyBullet : BulletBase {};\n};\n",
        {"E 2:22 BulletBase is not declared here: add class BulletBase; above."});
    row("valid: a base declared in a block around",
        "class BulletBase;\nclass C {\n    class B : BulletBase {};\n};\n", {});
    // Order counts: a definition further down does not serve a base above it, and the message
    // gives its line.
    row("a base declared below", "class B : A {};\nclass A {};\n",
        {"E 1:11 A is declared below, on line 2: a base class is declared above the class that "
         "uses it."});
    row("a base declared in another block",
        "class X { class A {}; };\nclass Y { class B : A {}; };\n",
        {"E 2:21 A is not declared here: the class on line 1 is in another block."});
    // Letter case does not keep a base from being found, so a different spelling only brings a
    // warning at the place of use.
    row("a base written in another case than its declaration",
        "class BulletBase;\nclass A : bulletBase {};\n", {"W 2:11 Written BulletBase on line 1."});
    row("a declaration written in another case than the list", "class bulletbase;\n",
        {"W 1:7 Written BulletBase in the Ammo list."});
    // RifleBase is declared without its contents, so MyTank may inherit a Turrets that the
    // document does not show. The same holds one level deeper for MainTurret.
    row("valid: Turrets : Turrets inside a derived class",
        "class RifleBase;\nclass MyTank : RifleBase {\n    class Turrets : Turrets {\n"
        "        class MainTurret : MainTurret {};\n    };\n};\n",
        {});
    // Vehicles has no base to inherit from, so Turrets can only be the class being defined, and
    // its base is unknown.
    row("Turrets : Turrets where nothing is inherited",
        "class Vehicles {\n    class Turrets : Turrets {};\n};\n",
        {"W 2:21 " + kUnknown.arg("Turrets")});
    row("an unknown base, which a macro the program cannot see may name", "class A : Nowhere {};\n",
        {"W 1:11 " + kUnknown.arg("Nowhere")});
    // A name close to a known one is taken for a slip, which turns the warning for an unknown base
    // into an error with a suggestion.
    row("did you mean, a listed class", "class A : RocketBse {};\n",
        {"E 1:11 RocketBse is not a class of this document nor of the reference lists. Did "
         "you mean RocketBase?"});
    row("did you mean, a class of the document", "class MyShell {};\nclass A : MyShel {};\n",
        {"E 2:11 MyShel is not a class of this document nor of the reference lists. Did you "
         "mean MyShell?"});
    row("each place of an unknown base", "class A : Zz {};\nclass B : Zz {};\n",
        {"W 1:11 " + kUnknown.arg("Zz"), "W 2:11 " + kUnknown.arg("Zz")});
    row("a declared class no list has", "class B;\nclass A : B {};\n",
        {"W 1:7 B is declared as a class of the game, but no reference list has it."});
    row("valid: declared classes listed or defined",
        "class RifleBase;\nclass Later;\nclass Later {};\n", {});

    // Macros
    row("valid: a class named by a macro",
        "#define NAME(x) x##_Base\nclass NAME(Rifle) {};\nclass A : Rifle_Base {};\n", {});
    // A head whose macro is not defined may declare a class of whatever name, so even Unknown goes
    // unmarked, while the same kind of base in a document without such heads is marked.
    row("valid: a head made by a macro nobody defines",
        "class NAME(x) : NAME(y) {};\nclass Real : MACRO(z) {};\nclass A : Unknown {};\n", {});
    // ARMOUR(5) becomes armor = 5; hit = "5"; and so needs no semicolon of its own. DECLARE
    // supplies the declaration that the base of A depends on.
    row("valid: a statement a macro makes, over continued lines",
        "#define ARMOUR(x) \\\n    armor = x; \\\n    hit = #x;\n#define DECLARE class RifleBase;\n"
        "DECLARE\nclass A : RifleBase {\n    ARMOUR(5)\n};\n",
        {});
    // After #undef the name is known to stand for nothing, so this is an error where a name never
    // defined would bring a warning.
    row("a macro used after #undef",
        "#define DECLARE class RifleBase;\n#undef DECLARE\nclass Holder {\n    DECLARE\n"
        "    x = 1;\n};\n",
        {"E 4:5 = expected after DECLARE."});
    // Were the parts left out also read, A would count as defined three times.
    row("valid: #ifdef and #else, one part read",
        "#define USE_A\n#ifdef USE_A\nclass A {};\n#else\nclass A {};\n#endif\n"
        "#ifndef USE_A\nclass A {};\n#endif\n",
        {});
    // Neither part can be ruled out, so the two definitions of A must not be held against each
    // other.
    row("valid: #if that cannot be known",
        "#if SOMETHING > 2\nclass A {};\n#else\nclass A {};\n#endif\n", {});
    row("a fault in the part of #if that is read", "#if 1\nx = 1\n#endif\ny = 2;\n",
        {"E 2:5 " + kValue});

    // Includes
    row("valid: an included file's classes", "#include \"cfgAmmo.hpp\"\nclass A : MyBase {};\n", {},
        {{"cfgAmmo.hpp", "class MyBase {};\n"}});
    // The file that cannot be read might define Zz, so its base is not marked; the one mark is at
    // the opening quote of the path, column 10.
    row("an include that cannot be read", "#include \"missing.hpp\"\nclass A : Zz {};\n",
        {"W 1:10 Cannot read missing.hpp: no such file."});
    // Reading a.hpp or b.hpp again would define A and B twice, and without a stop the loop between
    // them would not end.
    row("valid: includes in a loop, each read once",
        "#include \"a.hpp\"\n#include \"a.hpp\"\nclass C : B {};\n", {},
        {{"a.hpp", "#include \"b.hpp\"\nclass A {};\n"},
         {"b.hpp", "#include \"a.hpp\"\nclass B {};\n"}});
    // The backslash is turned into the slash of the table's key. x = 1 lacks its semicolon, but
    // that fault lies in the included file and the document gets no mark for it.
    row("valid: a path with backslashes, a fault inside the included file",
        "#include \"sub\\defs.hpp\"\nclass A : Defined {};\n", {},
        {{"sub/defs.hpp", "class Defined {};\nx = 1\n"}});
    row("a class defined twice, once in an included file",
        "#include \"cfgAmmo.hpp\"\nclass MyBase {};\n",
        {"E 2:7 MyBase is already defined in this block, in cfgAmmo.hpp, line 1."},
        {{"cfgAmmo.hpp", "class MyBase {};\n"}});
}

void ConfigChecksTest::marks() {
    QFETCH(QByteArray, text);
    // The type needs its short name here: QFETCH is a macro, and the comma inside QMap<QString,
    // QByteArray> would split its arguments.
    QFETCH(Files_, files);
    QFETCH(QStringList, marks);
    QCOMPARE(marksOf(text, files), marks);
}

void ConfigChecksTest::noMarksOnValidDocuments_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("the template") << bundledData(QStringLiteral("template.kyv"));
    // The help document's example, as its pane shows it.
    const std::optional<QString> help = readRtfText(bundledData(QStringLiteral("helpfiledoc.rtf")));
    QVERIFY(help);
    // The search for the class starts at the phrase, so an earlier mention in the help is passed
    // over. A missing phrase gives -1, which starts the outer search at the last character, where
    // it finds nothing, and the check below fails.
    const qsizetype from = help->indexOf(QStringLiteral("class BulletBase;"),
                                         help->indexOf(QStringLiteral("a short example")));
    const qsizetype to = help->indexOf(QStringLiteral("};"), from);
    QVERIFY(from >= 0 && to > from);
    // The + 2 keeps the closing }; in the example; without it the class would be marked as
    // unclosed.
    QTest::newRow("the help's example") << help->mid(from, to + 2 - from).toUtf8();
    QTest::newRow("a large generated document") << validDocument(20000);
    QTest::newRow("an empty document") << QByteArray();
}

void ConfigChecksTest::noMarksOnValidDocuments() {
    QFETCH(QByteArray, text);
    // Joined into one string so that a failure prints the marks themselves and not just a
    // difference in length.
    QCOMPARE(marksOf(text).join(u'\n'), QString());
}

// Without the lists, nothing about names is sure: only the rest is marked.
void ConfigChecksTest::namesNeedTheLists() {
    QCOMPARE(marksOf("class A : Nowhere {};\nclass B;\nclass C {}\n", {}, false),
             QStringList{"E 3:10 " + kSemicolon});
}

// Included files are read from the including file's folder, a file once however often it
// is included; a document never saved has no folder to read them from.
void ConfigChecksTest::includesReadOnceFromTheirFolder() {
    Files files;
    files.files = {{"sub/a.hpp", "#include \"b.hpp\"\n#include \"../top.hpp\"\n"},
                   {"sub/b.hpp", "#include \"a.hpp\"\n"},
                   {"top.hpp", "class Top {};\n"}};
    ParsedConfig parsed =
        parseConfig("#include \"sub/a.hpp\"\n#include \"top.hpp\"\n", kDocument, &files);
    // Follows the order of reading: a.hpp, then b.hpp from within it, whose include of a.hpp is
    // skipped. ../top.hpp is reduced to /project/top.hpp, so the document's own include of top.hpp
    // is seen as the same file.
    QCOMPARE(files.asked,
             QStringList({"/project/sub/a.hpp", "/project/sub/b.hpp", "/project/top.hpp"}));
    // The three files and the document itself.
    QCOMPARE(parsed.tree.fileCount(), 4);

    // An empty path stands for a document never saved.
    ParsedConfig unsaved = parseConfig("#include \"a.hpp\"\n", QString(), &files);
    const Lists lists;
    const std::vector<ConfigFault> faults = checkConfig(unsaved, &lists);
    // Checked before faults[0] is used, as QCOMPARE leaves the test when it fails. Both sides must
    // have the same type, hence size_t(1).
    QCOMPARE(faults.size(), size_t(1));
    QCOMPARE(faults[0].message,
             QStringLiteral("Cannot read a.hpp: the document has no folder until it is saved."));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated code has to be included
// after it.
QTEST_MAIN(ConfigChecksTest)
#include "tst_configchecks.moc"
