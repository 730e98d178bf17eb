// The RTF reader on broken and hostile input: every case loads what it can, in bounded
// time, without crashing.
#include "platform/rtf/rtfinterpreter.h"
#include "platform/rtf/rtfpieces.h"
#include "platform/rtf/rtfplainmodel.h"
#include "platform/rtf/rtfreader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

// Generous bounds that only a hang or a blow-up exceeds; sanitizers slow everything.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kSlowdown = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in its own nested #if because a compiler without __has_feature could not
// parse the call, even behind a defined() check in the same condition.
constexpr qint64 kSlowdown = 8;
#else
constexpr qint64 kSlowdown = 1;
#endif
#else
constexpr qint64 kSlowdown = 1;
#endif
// 10 seconds in a plain build, 80 under the address sanitizer. It bounds the loads inside this
// process as well as the wait for the probe process.
constexpr qint64 kLimitMs = 10000 * kSlowdown;
// The peak memory of a process that loads any file of under 10 MB into a pane. The
// sanitizers' shadow memory and bookkeeping come on top.
constexpr qint64 kMemoryLimitMb = kSlowdown > 1 ? 900 : 300;

// A missing file ends the whole test program through qFatal. QVERIFY is no choice here, since it
// returns without a value and this function has to return bytes.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(KYV_FIXTURES_DIR "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The text as a pane shows it: a long paragraph held in pieces reads as one.
QString shownText(QTextDocument& document) {
    // toRawText keeps paragraph ends as U+2029 and leaves no-break spaces alone. The breaks
    // between pieces have to go first: once the separators are newlines, a piece break would look
    // like a real paragraph end.
    return RtfPieceBreaks(document)
        .shownText(document.toRawText())
        .replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. The first
// table is loaded in this process and its text compared; the second goes to a separate process,
// where time and memory are measured. The last two tests build their own input in loops.
class RtfBadInputTest : public QObject {
    Q_OBJECT

private slots:
    void loadsWhatItCan_data();
    void loadsWhatItCan();
    void hostileFilesStayBounded_data();
    void hostileFilesStayBounded();
    void truncatedAnywhere();
    void everyByteValue();
};

void RtfBadInputTest::loadsWhatItCan_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected"); // the text shown, when it is known

    // Opening braces only. The rows below add the matching closing braces where they want them.
    const QByteArray million(1000000, '{');
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("only the header") << QByteArray("{\\rtf") << "";
    // The end of input ends the control word, so the \par still takes effect and gives the
    // newline.
    QTest::newRow("truncated in a control word") << QByteArray("{\\rtf1 ab\\par") << "ab\n";
    QTest::newRow("truncated in a hex escape") << QByteArray("{\\rtf1 ab\\'e") << "ab";
    QTest::newRow("truncated after a backslash") << QByteArray("{\\rtf1 ab\\") << "ab";
    QTest::newRow("truncated in the font table")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Ari") << "";
    // Here b follows more closing braces than were ever opened and is still expected, while the
    // row "bytes after the final brace" expects the rest to be dropped. A change to how the end of
    // the document is found has to satisfy both.
    QTest::newRow("extra closing braces") << QByteArray("}}{\\rtf1 a}}}b}}") << "ab";
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1{{{\\b a{\\i b") << "ab";
    QTest::newRow("bytes after the final brace") << QByteArray("{\\rtf1 a}\\par{\\b junk") << "a";
    QTest::newRow("a million nested groups") << million + "{\\rtf1 deep"
                                             << "deep";
    // The c shows that groups are still counted at this depth: if the deep opening braces were
    // forgotten, their closing braces would end the document before c.
    QTest::newRow("a million nested groups, closed")
        << "{\\rtf1 a" + million + "b" + QByteArray(1000000, '}') + "c}"
        << "abc";
    // The skipped group must end at its own brace, after a million inner pairs, for b to show.
    QTest::newRow("a million nested skipped groups")
        << "{\\rtf1 a{\\*\\x" + million + QByteArray(1000000, '}') + "}b}"
        << "ab";
    // The count claims far more bytes than are left, so everything to the end of input is taken as
    // binary data, and b is lost with it.
    QTest::newRow("huge \\bin in a tiny file")
        << QByteArray("{\\rtf1 a\\bin2000000000 xyz}b}") << "a";
    QTest::newRow("huge \\bin in a skipped group")
        << QByteArray("{\\rtf1 a{\\*\\x\\bin2000000000 }}b}") << "a";
    // A negative length skips nothing, so the b after the delimiting space is ordinary text.
    QTest::newRow("negative \\bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("20-digit parameters")
        << QByteArray(
               "{\\rtf1\\fs99999999999999999999\\li-99999999999999999999\\uc99999999999999999999 "
               "a\\u99999999999999999999 b}")
        << "a";
    QTest::newRow("\\cf2147483647")
        << QByteArray("{\\rtf1{\\colortbl;\\red1;}\\cf2147483647 a}") << "a";
    QTest::newRow("\\f-5") << QByteArray("{\\rtf1{\\fonttbl{\\f-5 X;}}\\f-5 a\\f-6 b}") << "ab";
    // Negative parameters wrap by 65536: -32768 + 65536 = 32768, which is U+8000. The two values
    // below the 16-bit range show nothing, yet the question mark after each is still skipped as
    // its fallback.
    QTest::newRow("most negative \\u")
        << QByteArray("{\\rtf1 \\u-2147483648?a\\u-99999999999?b\\u-32768?c}") << u"ab\u8000c"_qs;
    QTest::newRow("100-letter control word")
        << "{\\rtf1 a\\" + QByteArray(100, 'x') + "123 b\\" + QByteArray(100, 'b') + " c}"
        << "abc";
    // U+FFFC is the character that stands for an inline object in a text document, so the broken
    // picture still keeps its place between a and b.
    QTest::newRow("odd hex in a picture")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e470}b}") << u"a\uFFFCb"_qs;
    QTest::newRow("invalid hex in a picture")
        << QByteArray("{\\rtf1 a{\\pict\\jpegblip ffd8zz;;\\'41 gg}b}") << u"a\uFFFCb"_qs;
    // Goal times scale is far beyond 32 bits here, so the size has to be limited before or during
    // the multiplication.
    QTest::newRow("huge picture goal")
        << QByteArray("{\\rtf1{\\pict\\wmetafile8\\picwgoal2147483647\\pichgoal2147483647"
                      "\\picscalex2147483647 00}}")
        << u"\uFFFC"_qs;
    // The length is given because a QByteArray made from a bare literal would stop at the first
    // NUL. It has to be counted again, now 22, whenever the literal changes.
    QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a\0b\\\0c{\0}\\'00d}", 22) << "abcd";
    QTest::newRow("cell and row without a table")
        << QByteArray("{\\rtf1 a\\cell\\cell b\\row\\row c\\intbl\\par}") << QString();
    QTest::newRow("field without result")
        << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst x}}b}") << "ab";
    QTest::newRow("deeply nested fields")
        << "{\\rtf1 " +
               QByteArray("{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt ").repeated(200) + "x}"
        << "x";
    // Past the nesting cap, an instruction deep inside swallows nothing outside it.
    QTest::newRow("100,000 nested fields")
        << "{\\rtf1 a" +
               QByteArray("{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt .").repeated(100000) +
               "x" + QByteArray("}}").repeated(100000) + "b}"
        << "a" + QString(100000, u'.') + "xb";
    // Hiding must end with its own group: x follows it at the same depth and has to be visible.
    QTest::newRow("hidden text deep inside")
        << "{\\rtf1 a" + QByteArray("{\\b ").repeated(2000) + "{\\v hidden}x" +
               QByteArray("}").repeated(2000) + "b}"
        << "axb";
    QTest::newRow("truncated in a note")
        << QByteArray("{\\rtf1 a\\chftn{\\footnote b{\\chftn") << QString();
    // The inner note's c is dropped, but d after it still belongs to the outer note. The number 1
    // appears at the reference and again in the note, which is placed after the body below a line
    // of ten U+2500 characters.
    QTest::newRow("note inside a note")
        << QByteArray("{\\rtf1 a\\chftn{\\footnote b\\chftn{\\footnote c}d}e}")
        << u"a1e\n\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\nb1d\n"_qs;
    // Style 1 names itself as its base, and style 2 names 1 and then itself, so following the
    // chain of bases needs a stop of its own.
    QTest::newRow("style based on itself")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\b\\sbasedon1 A;}{\\s2\\sbasedon1\\sbasedon2 "
                      "B;}}\\s2 x}")
        << "x";
    QTest::newRow("unknown code page")
        << QByteArray("{\\rtf1\\ansicpg12345{\\fonttbl{\\f0\\fcharset130 X;}}\\'e9\\f0\\'e9}")
        << u"\u00E9\u00E9"_qs;
    // -10179 wraps to D83D, a high surrogate, and -8704 to DE00, a low one. The a between them
    // keeps them from forming a pair.
    QTest::newRow("lone surrogates") << QByteArray("{\\rtf1 \\u-10179?a\\u-8704?}") << QString();
    QTest::newRow("many columns") << "{\\rtf1\\trowd" + QByteArray("\\cellx1").repeated(500) +
                                         "\\intbl" + QByteArray("c\\cell").repeated(500) + "\\row}"
                                  << QString();

    // About 100 MB: a skipped destination, a picture and a long text.
    QByteArray big = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\datastore ";
    // 80 MiB of skipped data, then 32 MiB of picture digits. Both repeat the string that the leak
    // check in loadsWhatItCan looks for, so any of it shown as text fails the row.
    big += QByteArray("0123456789abcdef").repeated(5 * 1024 * 1024);
    big += "}{\\pict\\wmetafile8 ";
    big += QByteArray("0123456789abcdef").repeated(1024 * 1024 * 2);
    big += "}";
    big += QByteArray("{\\b\\i bold} plain \\'e9\\u233?\\par\r\n").repeated(64 * 1024);
    big += "}";
    QTest::newRow("100 MB file") << big << QString();
}

void RtfBadInputTest::loadsWhatItCan() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);

    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    buildRtfDocument(rtf, &document);
    // Read before shownText runs, so the limit covers only parsing and building the document.
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed < kLimitMs, qPrintable(QString::number(elapsed) + " ms"));
    const QString shown = shownText(document);
    // isNull rather than isEmpty: rows whose text is not known pass a null string, while a row
    // that expects no text at all must still be compared.
    if (!expected.isNull())
        QCOMPARE(shown, expected);
    // This runs for every row, also those without an expected text. A new row that rightly shows a
    // brace or a backslash would fail here.
    for (const char* leak : {"\\", "{", "}", "0123456789abcdef"})
        QVERIFY2(!shown.contains(QLatin1String(leak)), leak);
}

void RtfBadInputTest::hostileFilesStayBounded_data() {
    QTest::addColumn<QByteArray>("rtf");

    // 31680 twips are 22 inches, and a scale of 1000 percent makes that 220 inches a side, from
    // two bytes of picture data.
    QTest::newRow("pictures that claim a huge goal size")
        << "{\\rtf1 " +
               QByteArray("{\\pict\\wmetafile8\\picw99999\\pich99999\\picwgoal31680\\pichgoal31680"
                          "\\picscalex1000\\picscaley1000 0100}")
                   .repeated(40) +
               "}";
    QByteArray jpeg = fixture("red16x8.jpg");
    // Offsets from the marker: length at 2, precision at 4, height at 5 and width at 7, both high
    // byte first. 8000 is 1F40, so each pair becomes 1F 40. The fixture must be a baseline JPEG,
    // or the marker is not there to be found.
    const qsizetype frame = jpeg.indexOf("\xFF\xC0"); // FF C0, length, precision, height, width
    for (int i : {5, 7}) {
        jpeg[frame + i] = char(8000 >> 8);
        jpeg[frame + i + 1] = char(8000 & 0xFF);
    }
    // Each claims 64 million pixels, about 256 MB at four bytes a pixel, so keeping even two
    // decoded at once would pass the plain build's memory limit.
    QTest::newRow("JPEGs that claim 8000 x 8000")
        << "{\\rtf1 " + ("{\\pict\\jpegblip " + jpeg.toHex() + "}").repeated(16) + "}";
    // A small file whose one picture decodes to the whole budget of pixels the reader allows.
    QImage grey(5600, 5600, QImage::Format_Grayscale8);
    // A single grey value compresses to very little, which keeps the row far below the size limit
    // although it holds 31,360,000 pixels.
    grey.fill(128);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    grey.save(&pngBuffer, "png");
    QTest::newRow("a picture of 31 million pixels")
        << "{\\rtf1 {\\pict\\pngblip\\picwgoal2000\\pichgoal2000 " + png.toHex() + "}}";
    QTest::newRow("400,000 empty pictures")
        << "{\\rtf1 " + QByteArray("{\\pict}").repeated(400000) + "}";
    QTest::newRow("a million nested groups")
        << "{\\rtf1 a" + QByteArray(1000000, '{') + "b" + QByteArray(1000000, '}') + "c}";
    QTest::newRow("200,000 nested fields")
        << "{\\rtf1 a" +
               QByteArray("{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt .").repeated(200000) +
               "x" + QByteArray("}}").repeated(200000) + "b}";
    QTest::newRow("a paragraph of 40,000 bold and plain runs")
        << "{\\rtf1 " + QByteArray("\\b ab\\b0  cd ").repeated(20000) + "}";
    QTest::newRow("a paragraph of 40,000 bold and plain runs without a space")
        << "{\\rtf1 " + QByteArray("{\\b x}y").repeated(40000) + "}";
    QTest::newRow("200,000 short paragraphs")
        << "{\\rtf1 " + QByteArray("a\\par ").repeated(200000) + "}";
    QTest::newRow("a paragraph of 2 MB of words")
        << "{\\rtf1 " + QByteArray("rifle armour range reload magazine ").repeated(60000) + "}";
    // Without a space there is nowhere to break a line between words.
    QTest::newRow("a paragraph of one 2 MB word")
        << "{\\rtf1 " + QByteArray(2 * 1024 * 1024, 'x') + "}";
    QTest::newRow("a 2 MB line of plain text")
        << QByteArray("rifle armour range reload magazine ").repeated(60000);
    QTest::newRow("200,000 short lines of plain text") << QByteArray("a\n").repeated(200000);
    QTest::newRow("a table of 10,000 rows")
        << "{\\rtf1 " +
               QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row")
                   .repeated(10000) +
               "}";
    // Column edges rise from 100 to 6400 twips. With 2,000 rows the table has 128,000 cells.
    QByteArray edges;
    for (int column = 1; column <= 64; ++column)
        edges += "\\cellx" + QByteArray::number(column * 100);
    QTest::newRow("a table of 64 columns and 2,000 rows")
        << "{\\rtf1 " +
               ("\\trowd" + edges + "\\pard\\intbl " + QByteArray("w\\cell ").repeated(64) +
                "\\row")
                   .repeated(2000) +
               "}";
    // The row is defined once and reused by all the others, unlike the two tables above, which
    // repeat the definition for each row.
    QTest::newRow("a table of 200,000 rows")
        << "{\\rtf1 \\trowd\\cellx1000\\cellx2000 " +
               QByteArray("\\intbl a\\cell b\\cell\\row").repeated(200000) + "}";
    QTest::newRow("a cell of 200,000 paragraphs") << "{\\rtf1 \\trowd\\cellx1000 \\intbl " +
                                                         QByteArray("a\\par ").repeated(200000) +
                                                         "\\cell\\row}";
    QTest::newRow("200,000 paragraphs with a tab stop and a tab")
        << "{\\rtf1 \\tx1000 " + QByteArray("a\\tab b\\par ").repeated(200000) + "}";
    // A negative \sl is an exact line height: 31680 twips are 22 inches, or 2112 pixels at 96 dpi,
    // and 4,000 such lines come to about 8,450,000 pixels.
    QTest::newRow("a document 8,450,000 pixels tall")
        << "{\\rtf1 \\sl-31680 " + QByteArray("a\\par ").repeated(4000) + "}";
    QByteArray fontTable = "{\\fonttbl";
    QByteArray fontRuns;
    // Each family is declared and also used by a run, so none can be passed over as unused.
    for (int font = 0; font < 20000; ++font) {
        fontTable += "{\\f" + QByteArray::number(font) + " Face" + QByteArray::number(font) + ";}";
        fontRuns += "{\\f" + QByteArray::number(font) + " a}";
    }
    QTest::newRow("20,000 font families") << "{\\rtf1" + fontTable + "}" + fontRuns + "}";
    QByteArray sizeRuns;
    // \fs counts half points, so the sizes reach 1638 points. Bold and italic double them to 6,552
    // different fonts.
    for (int size = 1; size <= 3276; ++size)
        sizeRuns += "{\\fs" + QByteArray::number(size) + "\\b a}{\\fs" + QByteArray::number(size) +
                    "\\i b}";
    QTest::newRow("3,276 font sizes, bold and italic") << "{\\rtf1 " + sizeRuns + "}";
    QTest::newRow("1,000,000 paragraphs with space after")
        << "{\\rtf1 \\sa120 " + QByteArray("a\\par ").repeated(1000000) + "}";
    QTest::newRow("500,000 paragraphs with a line break")
        << "{\\rtf1 " + QByteArray("a\\line b\\par ").repeated(500000) + "}";
    // Neighbouring paragraphs always differ in alignment, so no two in a row can share a format.
    QTest::newRow("500,000 paragraphs, centred and not in turn")
        << "{\\rtf1 " + QByteArray("\\pard\\qc a\\par\\pard b\\par ").repeated(250000) + "}";
    QTest::newRow("20,000 notes")
        << "{\\rtf1 " +
               QByteArray("a{\\super\\chftn}{\\footnote\\chftn  b{\\pict}}\\par ").repeated(20000) +
               "}";
}

// Peak memory is a high-water mark that never falls within a process, so rows sharing one process
// would be charged for the largest row before them.
void RtfBadInputTest::hostileFilesStayBounded() {
    // Loaded by a fresh process into a shown pane, laid out and painted: whatever a file of
    // a few MB holds, the process stays within a bound of memory.
    QFETCH(QByteArray, rtf);
    // The memory limit is only meant for files below this size. The nested fields row comes
    // closest: 46 bytes for each of 200,000 fields, about 9.2 MB.
    QVERIFY(rtf.size() < 10 * 1024 * 1024);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("hostile.rtf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(rtf), rtf.size());
    // Closing flushes the buffered bytes, so the probe reads the complete file.
    file.close();

    QProcess probe;
    // The inherited environment is kept and ASAN_OPTIONS is extended, not replaced. Leak detection
    // is off because a leak report would change the exit code checked below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Under the address sanitizer freed memory is held back for a while; keep that small.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":quarantine_size_mb=16:detect_leaks=0"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(KYV_RTF_PROBE), {file.fileName()});
    // A failed check returns from the function, and the destructor of QProcess then kills a probe
    // that is still running.
    QVERIFY(probe.waitForFinished(int(kLimitMs)));
    // The exit code means something only after a normal exit, so the status is checked first.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    // simplified drops the final newline, which would otherwise end up in the last field. The
    // count of three must hold before the fields are indexed.
    const QList<QByteArray> fields = probe.readAllStandardOutput().simplified().split(' ');
    QCOMPARE(fields.size(), 3);
    const qint64 milliseconds = fields[0].toLongLong();
    // The probe reports its peak in KB. The division rounds down, so 307,199 KB counts as 299 MB
    // and passes the limit of 300, while 307,200 KB fails.
    const qint64 peakMb = fields[1].toLongLong() / 1024;
    qInfo("%lld ms, %lld MB", milliseconds, peakMb);
    QVERIFY2(milliseconds < kLimitMs, qPrintable(QString::number(milliseconds) + " ms"));
    QVERIFY2(peakMb < kMemoryLimitMb, qPrintable(QString::number(peakMb) + " MB"));
}

void RtfBadInputTest::truncatedAnywhere() {
    // Every prefix of real files loads, and shows a prefix of what the whole file shows.
    for (const char* name :
         {"word.rtf", "libreoffice.rtf", "pandoc.rtf", "wordpad.rtf", "wordnotes.rtf"}) {
        const QByteArray whole = fixture(QString::fromLatin1(name));
        RtfPlainModel full;
        RtfInterpreter(full).run(whole);
        const QString fullText = full.text();
        // Lengths 0, 3, 6 and so on, starting with empty input. Each is parsed from the start
        // twice, so the cost grows with the square of the file size; keep the fixtures small.
        for (qsizetype cut = 0; cut < whole.size(); cut += 3) {
            RtfPlainModel model;
            RtfInterpreter(model).run(whole.left(cut));
            const QString text = model.text();
            // This relies on the visible text of the fixtures containing neither character.
            QVERIFY2(!text.contains(u'\\') && !text.contains(u'{'),
                     qPrintable(QStringLiteral("%1 cut at %2").arg(name).arg(cut)));
            QTextDocument document;
            // The same prefix also goes through the real document builder, where it only has to
            // finish.
            buildRtfDocument(whole.left(cut), &document);
        }
        // Guards the loop above: an interpreter that produced no text at all would pass every
        // check in it.
        QVERIFY(!fullText.isEmpty());
    }
}

void RtfBadInputTest::everyByteValue() {
    // Every byte, raw and escaped, in every code page family: in the single-byte pages
    // every character but the controls is kept (tab aside, no control character reaches a
    // pane), and nothing crashes in the double-byte ones.
    QByteArray raw;
    QByteArray escaped;
    for (int b = 1; b < 256; ++b) {
        // These five are left out of the raw text because they are RTF syntax or ignored line
        // ends. The escaped text has all 255 values, and NUL has a row of its own in
        // loadsWhatItCan.
        if (b != '\\' && b != '{' && b != '}' && b != '\r' && b != '\n')
            raw.append(char(b));
        escaped += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    for (int codePage : {1252, 1251, 932, 936, 949, 950, 10000, 437, 65001}) {
        const QByteArray rtf = "{\\rtf1\\ansicpg" + QByteArray::number(codePage) + " " + raw +
                               "\\par " + escaped + "}";
        RtfPlainModel model;
        RtfInterpreter(model).run(rtf);
        // Only the \par may split the text, not an escaped carriage return or line feed. The raw
        // bytes end with FF right before it, so a decoder that took the backslash as a second byte
        // would lose the break.
        QCOMPARE(model.paragraphs.size(), 2);
        for (const QChar c : model.text())
            QVERIFY(c == u'\t' || c == u'\n' || c.category() != QChar::Other_Control);
        if (codePage == 1252) {
            // 255 bytes less the 30 controls below space but tab, DEL and the five bytes
            // Windows-1252 leaves undefined (C1 controls).
            const QString escapedText = model.paragraphs[1].text();
            // 219 characters: of the 31 controls from 01 to 1F only tab is kept, which gives the
            // 30.
            QCOMPARE(escapedText.size(), 255 - 30 - 1 - 5);
            QCOMPARE(escapedText.at(0), u'\t');
            // Tab is at index 0 and 0x20 at index 1, so 0x7E is at 95. 0x7F is dropped, which puts
            // byte 0x80, the euro sign, at 96.
            QCOMPARE(escapedText.at(1 + 0x7F - 0x20), QChar(0x20AC)); // after tab, 0x20..0x7E
        }
        QTextDocument document;
        buildRtfDocument(rtf, &document);
    }
}

// Creates the application object that the fonts of QTextDocument need. The moc output is included
// below because a class with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(RtfBadInputTest)
#include "tst_rtfreader_badinput.moc"
