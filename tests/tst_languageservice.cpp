// The language service that the editing pane and the language server both ask: completion,
// look-up, folds, quick fixes and the readings of a document, called directly on texts.

#include "language/classlist.h"
#include "language/completion.h"
#include "language/documentreadings.h"
#include "language/folds.h"
#include "language/lookup.h"
#include "language/quickfixes.h"
#include "language/textdocument.h"

#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace {

// A document, its class index with one list (Ammo) and what an included file declares.
struct Document {
    explicit Document(const QByteArray& text, const QString& list = QString())
        : text(text)
        , index({QStringLiteral("Ammo")}, this->text) {
        if (!list.isEmpty()) {
            std::vector<ListEntry> entries;
            readListEntries(list, 0, list.size(), entries);
            index.setList(0, list, std::move(entries));
        }
        index.document().update(std::numeric_limits<qsizetype>::max());
    }
    TextPieces pieces() const { return TextPieces(text.text()); }
    qsizetype at(const char* marker) const { return text.text().indexOf(marker); }

    TextDocument text;
    ClassIndex index;
};

const QString kList = QStringLiteral("AmmoBase\nBulletBase : AmmoBase - small arms\n");

// Included files from a table, by path.
class Files : public IncludeFiles {
public:
    QMap<QString, QByteArray> files;
    Result read(const QString& path) override {
        Result result;
        if (files.contains(path)) {
            result.status = Result::Status::Read;
            result.utf8 = files.value(path);
        }
        return result;
    }
};

class Lent : public TextLease {
public:
    explicit Lent(QByteArray text)
        : m_text(std::move(text)) {}
    QByteArray text() const override { return m_text; }
    bool lasts() const override { return true; }

private:
    QByteArray m_text;
};

QStringList names(const Completion::List& list) {
    QStringList found;
    for (const Completion::Item& item : list.items)
        found.append(item.name);
    return found;
}

} // namespace

class LanguageServiceTest : public QObject {
    Q_OBJECT
private slots:
    void completionContext_data();
    void completionContext();
    void opensWhenTyped_data();
    void opensWhenTyped();
    void lookUpTipsAndPlaces();
    void folds_data();
    void folds();
    void quickFixesAtAPlace();
    void readingsFollowTheText();
    void readingsFollowIncludedFiles();
};

// What is offered where: class names anywhere but in a comment (unless asked for), property
// names first at the start of a statement in a class body.
void LanguageServiceTest::completionContext_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QStringList>("items");
    const int typing = int(Completion::Trigger::Typing);
    const int request = int(Completion::Trigger::Request);
    const QByteArray body = "class A {\n    speed = 1;\n    |";
    QTest::newRow("a value") << QByteArray("x = Bu|") << typing << QStringList{"BulletBase"};
    QTest::newRow("a statement in a body: properties first")
        << QByteArray(body) << typing << QStringList{"speed", "A", "AmmoBase", "BulletBase"};
    QTest::newRow("right after a class's brace")
        << QByteArray("class A {|") << typing
        << QStringList{"speed", "A", "AmmoBase", "BulletBase"};
    QTest::newRow("inside a list: no properties")
        << QByteArray("class A {\n    speed = 1;\n    a[] = {|") << typing
        << QStringList{"A", "AmmoBase", "BulletBase"};
    QTest::newRow("at the top level: no properties")
        << QByteArray("speed = 1;\n|") << typing << QStringList{"AmmoBase", "BulletBase"};
    QTest::newRow("in a comment, typing") << QByteArray("// Bu|") << typing << QStringList{};
    QTest::newRow("in a comment, asked for")
        << QByteArray("// Bu|") << request << QStringList{"BulletBase"};
    QTest::newRow("letter case not counted")
        << QByteArray("x = bULL|") << typing << QStringList{"BulletBase"};
}

void LanguageServiceTest::completionContext() {
    QFETCH(QByteArray, text);
    QFETCH(int, trigger);
    QFETCH(QStringList, items);
    const qsizetype caret = text.indexOf('|');
    text.remove(caret, 1);
    Document document(text, kList);
    document.index.setIncluded({}, {"speed"}); // the property names the document uses
    const Completion::List list =
        Completion::listAt(document.index, document.pieces(), caret, Completion::Trigger(trigger));
    QCOMPARE(names(list), items);
}

void LanguageServiceTest::opensWhenTyped_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the second letter") << QByteArray("x = Bu") << true;
    QTest::newRow("the first letter") << QByteArray("x = B") << false;
    QTest::newRow("the third letter") << QByteArray("x = Bul") << false;
    QTest::newRow("a letter after a digit") << QByteArray("x = 2S") << true;
    QTest::newRow("a letter after digits") << QByteArray("x = 30R") << true;
    QTest::newRow("digits alone") << QByteArray("x = 30") << false;
    QTest::newRow("in a comment") << QByteArray("// Bu") << false;
}

void LanguageServiceTest::opensWhenTyped() {
    QFETCH(QByteArray, text);
    QFETCH(bool, opens);
    Document document(text);
    QCOMPARE(Completion::opensWhenTyped(document.index, document.pieces(), text.size()), opens);
}

// The tip names each place that declares a name, letter case not counted; the definition is
// the first kind of place there is: defined in the document, in an included file, listed,
// then only declared.
void LanguageServiceTest::lookUpTipsAndPlaces() {
    Document document("class BulletBase;\nclass Mine : BulletBase {};\nclass mine;\n", kList);
    IncludedClass included;
    included.name = "Shell";
    included.file = QStringLiteral("cfgAmmo.hpp");
    included.path = QStringLiteral("/addon/cfgAmmo.hpp");
    included.line = 3;
    included.column = 6;
    included.defined = true;
    included.declaration = QStringLiteral("class Shell {};");
    document.index.setIncluded({included}, {});

    QCOMPARE(LookUp::tipOf(document.index, "MINE"),
             QStringLiteral("this document, line 2: class Mine : BulletBase {};\n"
                            "this document, line 3: class mine;"));
    QCOMPARE(LookUp::tipOf(document.index, "bulletbase"),
             QStringLiteral("this document, line 1: class BulletBase;\n"
                            "BulletBase : AmmoBase - small arms  (Ammo)"));
    QCOMPARE(LookUp::tipOf(document.index, "shell"),
             QStringLiteral("cfgAmmo.hpp, line 3: class Shell {};"));
    QCOMPARE(LookUp::tipOf(document.index, "Nothing"), QString());

    auto where = [&](QByteArrayView name, LookUp::Reach reach = LookUp::Reach::Everywhere) {
        QStringList found;
        for (const LookUp::Place& place : LookUp::definitionOf(document.index, name, reach))
            found.append(
                place.where == LookUp::Place::Where::Document
                    ? QStringLiteral("document %1").arg(place.position)
                : place.where == LookUp::Place::Where::Included
                    ? QStringLiteral("%1:%2:%3").arg(place.path).arg(place.line).arg(place.column)
                    : QStringLiteral("list %1").arg(place.list));
        return found;
    };
    QCOMPARE(where("mine"), QStringList{QStringLiteral("document 24")});
    QCOMPARE(where("SHELL"), QStringList{QStringLiteral("/addon/cfgAmmo.hpp:3:6")});
    // Listed and declared: the list's entry, or where only files are reached, the declaration.
    QCOMPARE(where("BulletBase"), QStringList{QStringLiteral("list 0")});
    QCOMPARE(where("BulletBase", LookUp::Reach::Files), QStringList{QStringLiteral("document 6")});
    QVERIFY(where("Nothing").isEmpty());
    QCOMPARE(LookUp::nameAt(document.pieces(), document.at("Mine") + 2), QByteArray("Mine"));
}

// Every block in braces over several lines folds, a class from its class line.
void LanguageServiceTest::folds_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("folds"); // "first-last" and "!" where the brace begins
    QTest::newRow("a class, its brace on the next line")
        << QByteArray("class A\n{\n    x = 1;\n};\n") << QStringList{"0-3!"};
    QTest::newRow("nested, and an array over lines")
        << QByteArray("class A {\n    class B {\n    };\n    a[] = {\n        1};\n};\n")
        << QStringList{"0-5!", "1-2!", "3-4"};
    QTest::newRow("braces in comments and strings count for nothing")
        << QByteArray("class A { // {\n    s = \"{\";\n};\n") << QStringList{"0-2!"};
    QTest::newRow("a block on one line, and one never closed")
        << QByteArray("class A {};\nclass B {\n    x = 1;\n") << QStringList{"1-3"};
}

void LanguageServiceTest::folds() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, folds);
    QStringList found;
    for (const Folds::Fold& fold : Folds::foldsOf(text))
        found.append(QStringLiteral("%1-%2%3")
                         .arg(fold.startLine)
                         .arg(fold.lastLine)
                         .arg(fold.closedAtLineStart ? QStringLiteral("!") : QString()));
    QCOMPARE(found, folds);
}

// The mends for a place: those whose marks touch it first, then those on its lines.
void LanguageServiceTest::quickFixesAtAPlace() {
    const QByteArray text = "a = 1\nb = {2};\nc = 3";
    Document document(text);
    auto fault = [&](const char* at, qsizetype length, const char* title) {
        ConfigFault f;
        f.position = text.indexOf(at);
        f.length = length;
        f.fix.title = QString::fromLatin1(title);
        f.fix.position = f.position;
        f.fix.inserted = ";";
        return f;
    };
    std::vector<ConfigFault> faults{fault("1", 1, "first"), fault("b", 1, "second"),
                                    fault("{", 3, "third")};
    faults.push_back({}); // a fault with no mend
    faults.back().position = text.indexOf("3");
    auto titles = [&](qsizetype from, qsizetype to) {
        QStringList found;
        for (const ConfigFault* f : quickFixesFor(faults, from, to, document.text))
            found.append(f->fix.title);
        return found;
    };
    const qsizetype brace = text.indexOf('{');
    QCOMPARE(titles(brace + 1, brace + 1), (QStringList{"third", "second"}));
    QCOMPARE(titles(text.indexOf("1") + 1, text.indexOf("1") + 1), QStringList{"first"});
    QCOMPARE(titles(0, text.size()), (QStringList{"first", "second", "third"}));
    QVERIFY(titles(text.indexOf("c"), text.indexOf("c")).isEmpty());
}

// A document is read once it has its lists, again after a pause when its text changes, and
// a reading stale before it is done does not count; what waits for a reading of the text as
// it is now is answered once there is one, with its facts in the index.
void LanguageServiceTest::readingsFollowTheText() {
    QByteArray text = "class A {\n    x = 1\n};\n";
    Document document(text);
    auto files = std::make_shared<Files>();
    files->files.insert(QStringLiteral("/addon/a.hpp"), "class Shell {};\n");
    DocumentReadings::Host host;
    host.text = [&text] { return std::make_shared<Lent>(text); };
    host.includes = [files] { return files; };
    DocumentReadings readings(host, &document.index);
    QSignalSpy read(&readings, &DocumentReadings::read);
    readings.setPath(QStringLiteral("/addon/Config.cpp"));
    QTest::qWait(50);
    QCOMPARE(read.count(), 0); // no lists given yet
    readings.setLists(nullptr);
    QTRY_VERIFY(readings.isIdle());
    QCOMPARE(readings.reading()->faults.size(), size_t(1));

    text = "#include \"a.hpp\"\nclass A : Shell {\n    x = 1;\n};\n";
    readings.textChanged();
    QVERIFY(!readings.readingCurrent());
    const Reading* answered = nullptr;
    bool called = false;
    readings.whenCurrent([&](const Reading* reading) {
        called = true;
        answered = reading;
    });
    QTRY_VERIFY(called);
    QVERIFY(answered);
    QCOMPARE(answered->faults.size(), size_t(0));
    QCOMPARE(answered->includedFiles, QStringList{QStringLiteral("/addon/a.hpp")});
    QCOMPARE(document.index.includedEntries(u"Shell").size(), size_t(1));

    // A change while a reading is on its way: the stale one is read again, once.
    text = "class B {};\n";
    readings.textChanged();
    readings.readNow();
    text = "class C {}\n";
    readings.textChanged();
    QTRY_VERIFY(readings.isIdle());
    QCOMPARE(readings.reading()->faults.size(), size_t(1)); // the last text's: no ;
}

// A reading that read an included file, or waited for one that could not be read, is done
// again when that file changes.
void LanguageServiceTest::readingsFollowIncludedFiles() {
    const QByteArray text = "#include \"a.hpp\"\n#include \"sub/b.hpp\"\nclass A : Shell {};\n";
    Document document(text);
    auto files = std::make_shared<Files>();
    files->files.insert(QStringLiteral("/addon/a.hpp"), "class Other {};\n");
    DocumentReadings::Host host;
    host.text = [&text] { return std::make_shared<Lent>(text); };
    host.includes = [files] { return files; };
    DocumentReadings readings(host, &document.index);
    QSignalSpy dependencies(&readings, &DocumentReadings::dependenciesChanged);
    readings.setPath(QStringLiteral("/addon/Config.cpp"));
    readings.setLists(nullptr);
    QTRY_VERIFY(readings.isIdle());
    QCOMPARE(dependencies.count(), 1);
    QCOMPARE(readings.dependencies(),
             (QStringList{QStringLiteral("/addon/a.hpp"), QStringLiteral("/addon/sub")}));
    const quint64 before = readings.reading()->dependencies;

    readings.fileChanged(QStringLiteral("/elsewhere/a.hpp")); // nothing it read
    QVERIFY(readings.isIdle());
    files->files.insert(QStringLiteral("/addon/sub/b.hpp"), "class Shell {};\n");
    readings.fileChanged(QStringLiteral("/addon/sub")); // the folder it waited on
    QVERIFY(!readings.isIdle());
    QTRY_VERIFY(readings.isIdle());
    QVERIFY(readings.reading()->dependencies != before);
    QCOMPARE(readings.reading()->includedFiles.size(), 2);
}

QTEST_GUILESS_MAIN(LanguageServiceTest)
#include "tst_languageservice.moc"
