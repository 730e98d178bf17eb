// Finding in the editor's two-piece text, with each option, and what Replace All makes of
// it: plain functions over texts split where a gap would lie.

#include "platform/editor/textfinder.h"
#include "platform/editor/textreplacement.h"

#include <QRegularExpression>
#include <QTest>

namespace {

struct Split {
    QByteArray bytes;
    qsizetype gap;
    SplitText text() const {
        return SplitText(QByteArrayView(bytes).first(gap), QByteArrayView(bytes).sliced(gap));
    }
};

// "start-end" of each match, in order.
QString matchesOf(const TextFinder& finder, const SplitText& text) {
    QStringList found;
    finder.scan(text, 0, text.size() + 1, [&found](const TextMatch& match) {
        found.append(QStringLiteral("%1-%2").arg(match.start).arg(match.end));
        return true;
    });
    return found.join(QLatin1Char(' '));
}

FindOptions options(const QString& flags) {
    return {flags.contains(QLatin1Char('c')), flags.contains(QLatin1Char('w')),
            flags.contains(QLatin1Char('r'))};
}

// The UTF-8 length of `text`.
qsizetype utf8Length(QStringView text) {
    return text.toUtf8().size();
}

// A long text of class blocks with a few characters beyond ASCII, over a megabyte.
QByteArray longText() {
    QString text;
    for (int i = 0; text.size() < 1100 * 1000; ++i)
        text += QStringLiteral("class Vehicle%1 : Base {\n    name = \"V\u00e9hicule %1\";\n"
                               "    armor = %2;   \n};\n")
                    .arg(i)
                    .arg(i % 113);
    return text.toUtf8();
}

} // namespace

class TextFinderTest : public QObject {
    Q_OBJECT
private slots:
    void finds_data();
    void finds();
    void agreesWithWholeText_data();
    void agreesWithWholeText();
    void eitherCaseAgreesWithLowerCase();
    void matchLongerThanAPiece();
    void scanStopsAndGoesOn();
    void nextAndPrevious();
    void badPatterns_data();
    void badPatterns();
    void replaces_data();
    void replaces();
};

void TextFinderTest::finds_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("flags"); // c: match case, w: whole word, r: regular expression
    QTest::addColumn<QString>("matches");

    const QByteArray classes("Class class CLASS");
    QTest::newRow("either case") << classes << 8 << "class"
                                 << ""
                                 << "0-5 6-11 12-17";
    QTest::newRow("match case") << classes << 8 << "class"
                                << "c"
                                << "6-11";
    QTest::newRow("capitals looked for") << classes << 3 << "CLASS"
                                         << ""
                                         << "0-5 6-11 12-17";
    QTest::newRow("whole word") << QByteArray("classes class subclass class_x") << 9 << "class"
                                << "w"
                                << "8-13";
    QTest::newRow("whole word, match case") << QByteArray("Class class") << 0 << "class"
                                            << "wc"
                                            << "6-11";
    QTest::newRow("a word beside punctuation") << QByteArray("x=class;(class)") << 5 << "class"
                                               << "w"
                                               << "2-7 9-14";
    QTest::newRow("across the gap") << QByteArray("abcdef") << 3 << "cde"
                                    << "c"
                                    << "2-5";
    QTest::newRow("across the gap, either case") << QByteArray("abCDef") << 3 << "cde"
                                                 << ""
                                                 << "2-5";
    QTest::newRow("ends at the gap") << QByteArray("abcdef") << 3 << "abc"
                                     << "c"
                                     << "0-3";
    QTest::newRow("starts at the gap") << QByteArray("abcdef") << 3 << "def"
                                       << ""
                                       << "3-6";
    QTest::newRow("whole word across the gap") << QByteArray("ab cd abcd") << 8 << "abcd"
                                               << "w"
                                               << "6-10";
    QTest::newRow("one after another") << QByteArray("aaaaa") << 2 << "aa"
                                       << ""
                                       << "0-2 2-4";
    QTest::newRow("nothing") << QByteArray("abc") << 1 << "x"
                             << ""
                             << "";
    QTest::newRow("letters beyond ASCII, either case")
        << QStringLiteral("\u00c4pfel \u00e4pfel").toUtf8() << 4 << "\u00e4pfel"
        << ""
        << "0-6 7-13";
    QTest::newRow("letters beyond ASCII, match case")
        << QStringLiteral("\u00c4pfel \u00e4pfel").toUtf8() << 4 << "\u00e4pfel"
        << "c"
        << "7-13";
    QTest::newRow("a word beyond ASCII is a word")
        << QStringLiteral("\u00e9cole cole").toUtf8() << 0 << "cole"
        << "w"
        << "7-11";

    QTest::newRow("pattern") << QByteArray("x1 y22 z333") << 5 << "\\d+"
                             << "r"
                             << "1-2 4-6 8-11";
    QTest::newRow("pattern, either case") << QByteArray("ABC abc") << 5 << "abc"
                                          << "r"
                                          << "0-3 4-7";
    QTest::newRow("pattern, match case") << QByteArray("ABC abc") << 5 << "abc"
                                         << "rc"
                                         << "4-7";
    QTest::newRow("pattern, whole word") << QByteArray("cat catalog cat") << 7 << "cat"
                                         << "rw"
                                         << "0-3 12-15";
    // As Perl has it: no line starts after the last line break.
    QTest::newRow("line starts") << QByteArray("a\nb\n") << 2 << "^"
                                 << "r"
                                 << "0-0 2-2";
    QTest::newRow("line ends") << QByteArray("a\nb") << 1 << "$"
                               << "r"
                               << "1-1 3-3";
    QTest::newRow("across lines") << QByteArray("a\nb") << 1 << "a\\sb"
                                  << "r"
                                  << "0-3";
    QTest::newRow("empty matches") << QByteArray("xxa") << 1 << "x*"
                                   << "r"
                                   << "0-2 2-2 3-3";
    QTest::newRow("positions in bytes")
        << QStringLiteral("\u00e91 \u00e922").toUtf8() << 3 << "\\d+"
        << "r"
        << "2-3 6-8";
    QTest::newRow("a character beyond the BMP")
        << QStringLiteral("\U0001F600x\U0001F600x").toUtf8() << 5 << "x"
        << "r"
        << "4-5 9-10";
    QTest::newRow("look-behind across the gap")
        << QByteArray("name = \"a\"; x = \"b\"") << 7 << "(?<=name = )\"[^\"]*\""
        << "r"
        << "7-10";
}

void TextFinderTest::finds() {
    QFETCH(QByteArray, text);
    QFETCH(int, gap);
    QFETCH(QString, what);
    QFETCH(QString, flags);
    QFETCH(QString, matches);
    QString error;
    const auto finder = TextFinder::make(what, options(flags), &error);
    QVERIFY2(finder, qPrintable(error));
    const Split split{text, gap};
    QCOMPARE(matchesOf(*finder, split.text()), matches);
    QCOMPARE(finder->count(split.text()), matches.isEmpty() ? 0 : matches.count(u' ') + 1);
}

void TextFinderTest::agreesWithWholeText_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("gap");
    // Patterns without empty matches: those Qt's own global matching steps over otherwise.
    for (const char* pattern : {"Vehicle\\d+", "\\s+", "^\\s*armor", "(?<=name = )\"[^\"]*\"",
                                "\\}\\s*;", ";\\s*$", "V\u00e9hicule \\d{3}", "\\n\\};\\n"}) {
        for (int gap : {0, 262144, 500000 + 7, -1}) {
            const QByteArray tag = QByteArray(pattern) + ", gap at " + QByteArray::number(gap);
            QTest::newRow(tag.constData()) << QString::fromUtf8(pattern) << gap;
        }
    }
}

// A text longer than the pieces it is read in: the same matches as one regular expression
// over the whole text, wherever the gap lies.
void TextFinderTest::agreesWithWholeText() {
    QFETCH(QString, pattern);
    QFETCH(int, gap);
    static const QByteArray bytes = longText();
    static const QString whole = QString::fromUtf8(bytes);
    const Split split{bytes, gap < 0 ? bytes.size() : gap};
    const auto finder = TextFinder::make(pattern, {true, false, true});
    QVERIFY(finder);

    QStringList expected;
    QRegularExpressionMatchIterator it =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(whole);
    qsizetype last16 = 0, last8 = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start =
            last8 + utf8Length(QStringView(whole).sliced(last16, match.capturedStart() - last16));
        const qsizetype end = start + utf8Length(match.capturedView());
        last16 = match.capturedStart();
        last8 = start;
        expected.append(QStringLiteral("%1-%2").arg(start).arg(end));
    }
    QVERIFY(expected.size() > 100);
    QCOMPARE(matchesOf(*finder, split.text()), expected.join(QLatin1Char(' ')));
}

// Letters of either case over a long text: the same matches as looking for the lower-case
// needle in the lower-cased text, with bytes beside the letters in the code table ('@', '[',
// '`', '{') that must not be taken for letters, wherever the gap lies.
void TextFinderTest::eitherCaseAgreesWithLowerCase() {
    QByteArray bytes;
    quint32 seed = 12345;
    const QByteArray alphabet("aAbB@[`{ \n\x80");
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245 + 12345;
        bytes.append(alphabet[(seed >> 16) % alphabet.size()]);
    }
    const QByteArray lower = bytes.toLower();
    for (const char* needle :
         {"a", "ab", "Ab@", "@a", "b[", "`", "a{", "bA bA", "aaaaaaaaaaaaaaaaaaa"}) {
        QStringList expected;
        const QByteArray wanted = QByteArray(needle).toLower();
        for (qsizetype at = 0; (at = lower.indexOf(wanted, at)) >= 0; at += wanted.size())
            expected.append(QStringLiteral("%1-%2").arg(at).arg(at + wanted.size()));
        const auto finder = TextFinder::make(QString::fromLatin1(needle), {});
        for (qsizetype gap : {qsizetype(0), qsizetype(15), qsizetype(9999), bytes.size()})
            QCOMPARE(matchesOf(*finder, Split{bytes, gap}.text()), expected.join(QLatin1Char(' ')));
    }
}

// One match over several pieces' worth of text, and one that runs to the end.
void TextFinderTest::matchLongerThanAPiece() {
    const QByteArray bytes = "x" + QByteArray(700 * 1000, 'a') + "y" + QByteArray(300 * 1000, 'a');
    const Split split{bytes, 400 * 1000};
    const auto finder = TextFinder::make(QStringLiteral("a+"), {true, false, true});
    QCOMPARE(matchesOf(*finder, split.text()),
             QStringLiteral("1-700001 700002-%1").arg(bytes.size()));
}

// A scan a stretch at a time finds what one scan of the whole text does, each match once.
void TextFinderTest::scanStopsAndGoesOn() {
    const QByteArray bytes = longText();
    const Split split{bytes, bytes.size() / 3};
    for (const auto& [what, flags] :
         {std::pair{"armor", ""}, std::pair{"armor = \\d+;", "r"}, std::pair{"\\s+", "r"}}) {
        const auto finder =
            TextFinder::make(QString::fromLatin1(what), options(QString::fromLatin1(flags)));
        const QString whole = matchesOf(*finder, split.text());
        QStringList pieces;
        for (qsizetype from = 0; from <= bytes.size();) {
            from = finder->scan(split.text(), from, from + 100000, [&pieces](const TextMatch& m) {
                pieces.append(QStringLiteral("%1-%2").arg(m.start).arg(m.end));
                return true;
            });
        }
        QCOMPARE(pieces.join(QLatin1Char(' ')), whole);
    }
}

void TextFinderTest::nextAndPrevious() {
    const QByteArray bytes("ab ab ab");
    const Split split{bytes, 4};
    const auto finder = TextFinder::make(QStringLiteral("ab"), {});
    QCOMPARE(finder->next(split.text(), 1, 9)->start, 3);
    QCOMPARE(finder->next(split.text(), 7, 9).has_value(), false);
    QCOMPARE(finder->next(split.text(), 0, 3)->start, 0);
    QCOMPARE(finder->previous(split.text(), 6, 0)->start, 3);
    QCOMPARE(finder->previous(split.text(), 3, 0)->start, 0);
    QCOMPARE(finder->previous(split.text(), 0, 0).has_value(), false);
    QCOMPARE(finder->previous(split.text(), 9, 4)->start, 6);
    QCOMPARE(finder->previous(split.text(), 6, 4).has_value(), false);
    // Found far back in a long text.
    const QByteArray longer = "ab" + QByteArray(1000 * 1000, ' ');
    QCOMPARE(finder->previous(Split{longer, 500}.text(), longer.size(), 0)->start, 0);
}

void TextFinderTest::badPatterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("where");
    QTest::newRow("open group") << "(abc"
                                << "at character 5";
    QTest::newRow("open class") << "[a-"
                                << "at character 4";
    QTest::newRow("backslash at the end") << "abc\\"
                                          << "at character 5";
    QTest::newRow("repeat of nothing") << "*a"
                                       << "at character 1";
}

// A bad pattern gives no finder, and says what is wrong and where.
void TextFinderTest::badPatterns() {
    QFETCH(QString, pattern);
    QFETCH(QString, where);
    QString error;
    QVERIFY(!TextFinder::make(pattern, {false, false, true}, &error));
    QVERIFY2(error.endsWith(where), qPrintable(error));
    QVERIFY(error.size() > where.size() + 3);
    // The same text looked for as it stands is fine.
    QVERIFY(TextFinder::make(pattern, {}, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(!TextFinder::make(QString(), {false, false, true}, &error));
    QVERIFY(error.isEmpty());
}

void TextFinderTest::replaces_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("count");

    QTest::newRow("plain, taken as it stands") << QByteArray("x a.b y axb") << "a.b"
                                               << ""
                                               << "$1\\n"
                                               << QByteArray("x $1\\n y axb") << 1;
    QTest::newRow("groups swapped") << QByteArray("a=1; b=22;") << "(\\w+)=(\\d+)"
                                    << "r"
                                    << "$2=\\1" << QByteArray("1=a; 22=b;") << 2;
    QTest::newRow("the whole match") << QByteArray("ab") << "b"
                                     << "r"
                                     << "[\\0$0]" << QByteArray("a[bb]") << 1;
    QTest::newRow("escapes") << QByteArray("a;b") << ";"
                             << "r"
                             << "\\\\$$\\n\\t\\q" << QByteArray("a\\$\n\t\\qb") << 1;
    QTest::newRow("a group there is not") << QByteArray("ab") << "(a)"
                                          << "r"
                                          << "<\\9\\1>" << QByteArray("<a>b") << 1;
    QTest::newRow("every line start") << QByteArray("x\ny\n") << "^"
                                      << "r"
                                      << "// " << QByteArray("// x\n// y\n") << 2;
    QTest::newRow("beyond ASCII") << QStringLiteral("\u00e9t\u00e9").toUtf8() << "(\u00e9)"
                                  << "r"
                                  << "[$1]" << QStringLiteral("[\u00e9]t[\u00e9]").toUtf8() << 2;
    QTest::newRow("nothing found") << QByteArray("abc") << "x"
                                   << ""
                                   << "y" << QByteArray("abc") << 0;
}

// Replace All's matches and their replacements, each put in place of its match.
void TextFinderTest::replaces() {
    QFETCH(QByteArray, text);
    QFETCH(QString, what);
    QFETCH(QString, flags);
    QFETCH(QString, with);
    QFETCH(QByteArray, result);
    QFETCH(int, count);
    for (qsizetype gap = 0; gap <= text.size(); ++gap) {
        const Split split{text, gap};
        const FindOptions how = options(flags);
        const auto finder = TextFinder::make(what, how);
        const Replacements all =
            replacementsOf(split.text(), *finder, Replacement(with, how.regularExpression));
        QCOMPARE(qsizetype(all.items.size()), qsizetype(count));
        QByteArray whole = text;
        for (auto item = all.items.rbegin(); item != all.items.rend(); ++item)
            whole.replace(item->start, item->end - item->start,
                          all.bytes.sliced(item->from, item->to - item->from));
        QCOMPARE(whole, result);
    }
}

QTEST_APPLESS_MAIN(TextFinderTest)
#include "tst_textfinder.moc"
