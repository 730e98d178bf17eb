// The RTF reader: text, formats, tables, fields and pictures of small files written in
// the styles of WordPad, Word, LibreOffice and pandoc.
#include "platform/rtf/jpegdecoder.h"
#include "platform/rtf/rtfdocumentbuilder.h"
#include "platform/rtf/rtfinterpreter.h"
#include "platform/rtf/rtfplainmodel.h"
#include "platform/rtf/rtfreader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

namespace {

// The model is declared before the interpreter because the interpreter works on it while it runs;
// by the time run() returns the model holds the whole reading, and the interpreter can go.
RtfPlainModel readModel(const QByteArray& rtf) {
    RtfPlainModel model;
    RtfInterpreter interpreter(model);
    interpreter.run(rtf);
    return model;
}

// qFatal ends the whole test run, not one row. QVERIFY is no help here, because it leaves the
// function with a bare return and this one has to return a value.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(KYV_FIXTURES_DIR "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// kind is the control word without its backslash, such as pngblip. The goal size is in twips, 1440
// to the inch, so at 96 dpi 300 by 150 twips is shown as 20 by 10 pixels. That differs from the 16
// by 8 pixels of the JPEG fixture, so a test can tell the goal size from the picture's own.
QByteArray pictureGroup(const QByteArray& kind, const QByteArray& data) {
    return "{\\pict\\" + kind + "\\picwgoal300\\pichgoal150 " + data.toHex() + "}";
}

// A new QImage holds undefined pixels until fill() runs. One flat colour lets a test sample any
// point of the decoded picture.
QByteArray pngBytes(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// JPEG bytes whose frame header claims another size than the picture has.
QByteArray jpegClaiming(QSize size) {
    QByteArray jpeg = fixture("red16x8.jpg");
    // The offsets below count from the FF byte: 2 and 3 hold the length, 4 the precision, 5 and 6
    // the height, 7 and 8 the width, high byte first. A height of 8000 is 0x1F40, so it is written
    // as 1F 40. The fixture has to be a baseline JPEG, since other kinds of frame start with
    // another marker.
    const qsizetype frame = jpeg.indexOf("\xFF\xC0"); // FF C0, length, precision, height, width
    jpeg[frame + 5] = char(size.height() >> 8);
    jpeg[frame + 6] = char(size.height() & 0xFF);
    jpeg[frame + 7] = char(size.width() >> 8);
    jpeg[frame + 8] = char(size.width() & 0xFF);
    return jpeg;
}

// The image formats of a document, in order.
QList<QTextImageFormat> documentImageFormats(QTextDocument& document) {
    // Neighbouring pictures with equal formats form one fragment with one character each, so the
    // inner loop adds a format per character. Two equal placeholders side by side thus give two
    // entries.
    QList<QTextImageFormat> formats;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    formats.append(it.fragment().charFormat().toImageFormat());
    return formats;
}

// The images of a document, in order.
QList<QImage> documentImages(QTextDocument& document) {
    // This adds one image per fragment, not per character, so neighbouring pictures count
    // separately when their formats differ, in name or size for example. The images come from the
    // document's resources under the name in the format; a name without a resource gives a null
    // image.
    QList<QImage> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.append(document
                                  .resource(QTextDocument::ImageResource,
                                            QUrl(it.fragment().charFormat().toImageFormat().name()))
                                  .value<QImage>());
    return images;
}

} // namespace

// Qt Test calls the private slots in the order of declaration. A slot whose name ends in _data
// fills the rows for the slot of the same name, which then runs once for each row. Many tests read
// the same RTF twice, through readModel() for the interpreter alone and through buildRtfDocument()
// for the finished QTextDocument, so a failure shows which stage went wrong.
class RtfReaderTest : public QObject {
    Q_OBJECT

private slots:
    void detectsRtf();
    void text_data();
    void text();
    void characterFormats_data();
    void characterFormats();
    void paragraphFormats();
    void styleSheetChainsEndOnCycles();
    void hyperlinks_data();
    void hyperlinks();
    void tables();
    void pictures_data();
    void pictures();
    void picturesShareOneBudget();
    void jpegDecoder();
    void notesFollowTheText();
    void noteNumbering_data();
    void noteNumbering();
    void writerStyles_data();
    void writerStyles();
    void documentIsBuiltReadyForAPane();
};

void RtfReaderTest::detectsRtf() {
    QVERIFY(isRtf("{\\rtf1\\ansi x}"));
    // The signature has to stand at the first byte, so one leading space is enough to refuse the
    // data. The next check gives a signature that is cut short.
    QVERIFY(!isRtf(" {\\rtf1 x}"));
    QVERIFY(!isRtf("{\\rt"));
    QVERIFY(!isRtf("plain text"));
}

void RtfReaderTest::text_data() {
    QTest::addColumn<QByteArray>("rtf");
    // Paragraphs are joined by a line feed and a \line is U+2028. text() holds both the model and
    // the document to this one string.
    QTest::addColumn<QString>("expected");

    QTest::newRow("no-break space by \\u")
        << QByteArray("{\\rtf1\\ansi a\\u160?c}") << u"a\u00A0c"_qs;
    // The reader has to drop one character here, the ?, and not the rest of the word: "ve"
    // directly after it is real text.
    QTest::newRow("fallback skipped, rest of word kept")
        << QByteArray("{\\rtf1\\ansi na\\u239?ve}") << u"na\u00EFve"_qs;
    // Each \' escape counts as one unit of fallback, even though the two bytes make up a single
    // character in code page 932. Counting characters would swallow the x too.
    QTest::newRow("\\uc2 skips two hex bytes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 {\\uc2\\u26085\\'93\\'fa}x}") << u"\u65E5x"_qs;
    QTest::newRow("\\uc is reset at }")
        << QByteArray("{\\rtf1 {\\uc2\\u233 xx}\\u233 yz}") << u"\u00E9\u00E9z"_qs;
    QTest::newRow("\\uc3 fallback of text")
        << QByteArray("{\\rtf1\\uc3\\u8364 EUR!}") << u"\u20AC!"_qs;
    // Parameters are signed 16-bit numbers in many files, so 65536 is added to negative ones:
    // -10179 becomes 0xD83D and -8704 becomes 0xDE00. The two halves come from separate control
    // words with a fallback between them and still have to join into U+1F600.
    QTest::newRow("emoji by negative \\u pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?!}") << u"\U0001F600!"_qs;
    QTest::newRow("emoji by \\uc0 pair")
        << QByteArray("{\\rtf1 {\\uc0\\u55357\\u56832}!}") << u"\U0001F600!"_qs;
    // 128512 is 0x1F600, too large for 16 bits, and is taken as a whole code point instead of
    // being cut down.
    QTest::newRow("emoji by code point")
        << QByteArray("{\\rtf1\\uc0\\u128512!}") << u"\U0001F600!"_qs;
    // Bytes 80, 93 and 94 are the euro sign and curly quotes in Windows-1252 but control
    // characters in Latin-1, so this row tells the two apart.
    QTest::newRow("Windows-1252 by default") << QByteArray("{\\rtf1 caf\\'e9 \\'93q\\'94 \\'80}")
                                             << u"caf\u00E9 \u201Cq\u201D \u20AC"_qs;
    // The character set of the current font wins over the code page of the document: \ansicpg1252
    // would turn these bytes into accented Latin letters.
    QTest::newRow("Cyrillic by \\fcharset204")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset204 "
                      "Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
        << u"\u041F\u0440\u0438\u0432\u0435\u0442"_qs;
    // Font f0 names no character set, so the code page of the document decides. The four escapes
    // pair up into two characters.
    QTest::newRow("Japanese by \\ansicpg932")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil MS "
                      "Gothic;}}\\f0 \\'93\\'fa\\'96\\'7b}")
        << u"\u65E5\u672C"_qs;
    // The lead byte 83 comes as an escape and its trail byte 65 as a plain letter e. The decoder
    // has to hold the lead byte until the next text byte arrives, whichever way that is written.
    QTest::newRow("Shift_JIS trail byte written as a letter")
        << QByteArray("{\\rtf1\\ansicpg932 \\'83e}") << u"\u30C6"_qs;
    QTest::newRow("Chinese by \\fcharset134")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset134 SimSun;}}\\f1 \\'d6\\'d0\\'ce\\'c4}")
        << u"\u4E2D\u6587"_qs;
    QTest::newRow("Korean by \\fcharset129")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset129 Gulim;}}\\f1 \\'c7\\'d1\\'b1\\'b9}")
        << u"\uD55C\uAD6D"_qs;
    // The same two characters as in the \fcharset134 row, from other bytes, which shows that the
    // character set of the font picks the table.
    QTest::newRow("Big5 by \\fcharset136")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset136 MingLiU;}}\\f1 \\'a4\\'a4\\'a4\\'e5}")
        << u"\u4E2D\u6587"_qs;
    // Byte 8E is an e with acute in Mac Roman but another letter in Windows-1252, so the row fails
    // if \mac is ignored.
    QTest::newRow("Mac Roman by \\mac") << QByteArray("{\\rtf1\\mac caf\\'8e}") << u"caf\u00E9"_qs;
    // The bar after \tab is not a letter, so it ends the control word without a space and is
    // itself shown.
    QTest::newRow("symbols")
        << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_"
                      "\\tab|}")
        << u"\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u00A0\u2011\t|"_qs;
    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 \\{a\\\\b\\}}") << "{a\\b}";
    // The length is given because the array would otherwise end at the NUL after c. The 17 also
    // takes in the terminator of the literal, which falls after the final brace.
    QTest::newRow("line ends and NUL ignored") << QByteArray("{\\rtf1 a\r\nb\nc\0d}", 17) << "abcd";
    QTest::newRow("backslash line end is a paragraph") << QByteArray("{\\rtf1 a\\\nb}") << "a\nb";
    // \line becomes U+2028 inside the paragraph, while \par starts a new one.
    QTest::newRow("\\line stays in its paragraph")
        << QByteArray("{\\rtf1 one\\line two\\par three}") << u"one\u2028two\nthree"_qs;
    QTest::newRow("unknown word ignored") << QByteArray("{\\rtf1 a\\foo12 b}") << "ab";
    // The skip has to cover nested groups and escapes as well: neither x nor the A of \'41 may
    // show.
    QTest::newRow("unknown destination skipped")
        << QByteArray("{\\rtf1 a{\\*\\unknown {x}\\'41 hidden}b}") << "ab";
    // \bin2 takes the next two bytes raw, so the first two braces are data and the third closes
    // the group. Counting them as syntax would close the groups too early and lose the place where
    // b belongs.
    QTest::newRow("\\* destination holding \\bin with a brace")
        << QByteArray("{\\rtf1 a{\\*\\blob \\bin2 }}}b}") << "ab";
    // The note is taken out of its place in the sentence and put after the text, under a rule of
    // ten U+2500 characters. It has no \chftn, so no number appears in either place.
    QTest::newRow("info and header skipped, footnote at the end")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\header H}a{\\footnote F}b}")
        << u"ab\n\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\nF"_qs;
    // The space after the number ends the control word and is not counted, so the three bytes are
    // x, y and z.
    QTest::newRow("\\bin in text is skipped") << QByteArray("{\\rtf1 a\\bin3 xyzb}") << "ab";
    // Hiding ends in both ways here: with the group that holds \v, and by \v0 in the same group.
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b\\v c\\v0 d}") << "abd";
    QTest::newRow("field result shown, instruction not")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE }{\\fldrslt 7}}}") << "7";
    // Byte B7 is a middle dot in Windows-1252. In a font with \fcharset2 it is read by the Symbol
    // table and becomes a bullet.
    QTest::newRow("\\listtext shown")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\listtext\\f1 "
                      "\\'b7\\tab}Item}")
        << u"\u2022\tItem"_qs;
    // Writers give the number twice, as text for simple readers and as a description under \*\pn.
    // Showing both would put a second marker before the item.
    QTest::newRow("\\pntext shown, \\*\\pn skipped")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}{\\pntext 1.\\tab}One}")
        << "1.\tOne";
    QTest::newRow("list table skipped")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'01\\u-3913 "
                      "?;}}}}x}")
        << "x";
    // In this row and the next the outer group closes after a. Here b, which has another } after
    // it, is still shown; there the tail follows a line end, has no } after it, and is dropped.
    QTest::newRow("stray } ignored") << QByteArray("{\\rtf1 a}b}") << "ab";
    QTest::newRow("bytes after the final } ignored") << QByteArray("{\\rtf1 a}\r\ngarbage") << "a";
    // Two groups and the document are still open when the data ends; the text read so far has to
    // come out all the same.
    QTest::newRow("missing } still shows text") << QByteArray("{\\rtf1 {\\b a{\\i b") << "ab";

    // Fallbacks of \u: a control word is never one, and a huge \uc ends with its group.
    QTest::newRow("\\u right after \\u")
        << QByteArray("{\\rtf1 x\\u946\\u947 yz}") << u"x\u03B2\u03B3z"_qs;
    QTest::newRow("control word ends a fallback")
        << QByteArray("{\\rtf1\\uc2 a\\u233\\par b}") << u"a\u00E9\nb"_qs;
    // 99999999999 does not fit in 32 bits, so the number has to be limited on reading. In the
    // first group the skip runs to the closing brace and "kept" is shown. In the second it takes
    // the x and stops at the inner brace, so "bold" is shown.
    QTest::newRow("huge \\uc skips the rest of its group only")
        << QByteArray("{\\rtf1 {\\uc99999999999\\u233 fallback of any length}kept{\\uc100000"
                      "\\u233 x{\\b bold}}end}")
        << u"\u00E9kept\u00E9boldend"_qs;
    // A broken \' escape shows nothing; what follows it is text.
    QTest::newRow("malformed hex escapes") << QByteArray("{\\rtf1 a\\'4xb\\'zzc\\'}") << "axbzzc";
    QTest::newRow("control characters dropped, tab kept")
        << QByteArray("{\\rtf1 a\\'01\\'0d\\'1fb\\u7?c\\'7f\\'81d\\'09e\\u-560?f}") << "abcd\tef";
    // Symbol fonts, by character set or by name: their private-use characters and bytes are
    // the characters they draw.
    QTest::newRow("symbol fonts")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}{\\f2\\fnil Symbol;}{\\f3\\fcharset2 "
               "Wingdings;}{\\f4 Arial;}}{\\f1\\u61623?}{\\f2\\u61538?}{\\f3\\u61607?}{\\f1 "
               "a\\'ae\\'d6}{\\f4\\u61623?}}")
        << u"\u2022\u03B2\u25AA\u03B1\u2192\u221A\uF0B7"_qs;
    // The same letter o in the same font reads in two ways: as the marker in \listtext it is a
    // hollow bullet, in running text it is the Greek omicron. The reader has to know which
    // destination it is in.
    QTest::newRow("second-level bullet in Symbol")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\listtext\\f1 o\\tab}Escort\\par{\\f1 "
               "o}}")
        << u"\u25E6\tEscort\n\u03BF"_qs;
}

void RtfReaderTest::text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(readModel(rtf).text(), expected);

    QTextDocument document;
    buildRtfDocument(rtf, &document);
    // Raw text keeps no-break spaces and line separators as they are.
    QString shown = document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
    // A document that ends in an empty block shows one more line end than the expected text. One
    // is removed and no more, so a second empty paragraph at the end still fails.
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    QCOMPARE(shown, expected);
}

// All rows look into the one RTF string in characterFormats(). Both searches take the first match,
// so a new needle must not occur in an earlier run; the document search also ignores case.
void RtfReaderTest::characterFormats_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("flags"); // b i u s c ^ _ for bold ... super, sub
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");

    // An invalid QColor stands for "no colour set", which is not the same as black.
    const QColor none;
    const QColor red(255, 0, 0), blue(0, 0, 255);
    QTest::newRow("default") << "plain"
                             << "" << 24 << "Times New Roman" << none << none;
    QTest::newRow("bold") << "bold"
                          << "b" << 24 << "Times New Roman" << none << none;
    QTest::newRow("nested italic") << "both"
                                   << "bi" << 24 << "Times New Roman" << none << none;
    QTest::newRow("} restores") << "back"
                                << "" << 24 << "Times New Roman" << none << none;
    QTest::newRow("colour") << "red"
                            << "" << 24 << "Times New Roman" << red << none;
    // The colour table begins with a lone semicolon, so entry 0 is empty and means the automatic
    // colour; red is entry 1 and blue entry 2.
    QTest::newRow("\\cf0 is automatic") << "auto"
                                        << "" << 24 << "Times New Roman" << none << none;
    // \fs counts half points, so 40 is a size of 20 points.
    QTest::newRow("font and size") << "big"
                                   << "" << 40 << "Courier New" << none << none;
    QTest::newRow("underline") << "under"
                               << "u" << 24 << "Times New Roman" << none << none;
    QTest::newRow("\\ulnone") << "none"
                              << "" << 24 << "Times New Roman" << none << none;
    QTest::newRow("strike") << "struck"
                            << "s" << 24 << "Times New Roman" << none << none;
    QTest::newRow("superscript") << "up"
                                 << "^" << 24 << "Times New Roman" << none << none;
    QTest::newRow("subscript") << "down"
                               << "_" << 24 << "Times New Roman" << none << none;
    QTest::newRow("\\up") << "raised"
                          << "^" << 24 << "Times New Roman" << none << none;
    QTest::newRow("highlight") << "marked"
                               << "" << 24 << "Times New Roman" << none << blue;
    QTest::newRow("\\chcbpat") << "shaded"
                               << "" << 24 << "Times New Roman" << none << red;
    QTest::newRow("caps") << "capital"
                          << "c" << 24 << "Times New Roman" << none << none;
    // After \plain the size is 0, which means that none is named, while the family falls back to
    // the font chosen by \deff0.
    QTest::newRow("\\plain") << "reset"
                             << "" << 0 << "Times New Roman" << none << none;
    // The index is the largest 32-bit integer, far past the three entries of the table. It has to
    // end as no colour, without overflow on the way.
    QTest::newRow("bad colour index") << "far"
                                      << "" << 24 << "Times New Roman" << none << none;
    // A font number missing from the table gives an empty family, not the default font.
    QTest::newRow("unknown font") << "nofont"
                                  << "" << 24 << "" << none << none;
}

void RtfReaderTest::characterFormats() {
    QFETCH(QString, needle);
    QFETCH(QString, flags);
    QFETCH(int, halfPoints);
    QFETCH(QString, family);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);

    static const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fmodern Courier "
        "New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\f0\\fs24 plain "
        "{\\b bold {\\i both}} back \\cf1 red\\cf0  auto {\\f1\\fs40 big} {\\ul under\\ulnone "
        "none} {\\strike struck} {\\super up} {\\sub down}{\\up6 raised} {\\highlight2 marked} "
        "{\\chcbpat1 shaded} {\\caps capital} {\\plain reset} {\\cf2147483647 far} {\\f-5 nofont}}";
    const RtfPlainModel model = readModel(rtf);
    // The pointer leads into model, so model has to live as long as run and f are used. A missing
    // needle gives null, and the check then prints the text that was read.
    const RtfPlainModel::Run* run = model.runContaining(needle);
    QVERIFY2(run, qPrintable(model.text()));
    const RtfCharFormat& f = run->format;
    QCOMPARE(f.bold, flags.contains(u'b'));
    QCOMPARE(f.italic, flags.contains(u'i'));
    QCOMPARE(f.underline, flags.contains(u'u'));
    QCOMPARE(f.strike, flags.contains(u's'));
    QCOMPARE(f.caps, flags.contains(u'c'));
    QCOMPARE(f.vertical, flags.contains(u'^')   ? RtfCharFormat::Vertical::Super
                         : flags.contains(u'_') ? RtfCharFormat::Vertical::Sub
                                                : RtfCharFormat::Vertical::Normal);
    QCOMPARE(f.fontSizeHalfPoints, halfPoints);
    QCOMPARE(f.fontFamily, family);
    QCOMPARE(f.foreground, foreground);
    QCOMPARE(f.background, background);

    // The same format in the document.
    QTextDocument document;
    buildRtfDocument(rtf, &document);
    const QTextCursor found = document.find(needle);
    QVERIFY(!found.isNull());
    QTextCursor at(&document);
    // QTextCursor::charFormat() gives the format of the character before the cursor. At the start
    // of the match that would still be the run before it, so the cursor moves one character in.
    at.setPosition(found.selectionStart() + 1);
    const QTextCharFormat c = at.charFormat();
    QCOMPARE(c.fontWeight() == QFont::Bold, f.bold);
    QCOMPARE(c.fontItalic(), f.italic);
    QCOMPARE(c.fontUnderline(), f.underline);
    QCOMPARE(c.fontStrikeOut(), f.strike);
    // Qt wants points: 24 half points become 12.0. A size of 0 has to leave the property out, so
    // that the font of the view applies.
    if (halfPoints)
        QCOMPARE(c.fontPointSize(), halfPoints / 2.0);
    else
        QVERIFY(!c.hasProperty(QTextFormat::FontPointSize));
    QCOMPARE(c.foreground().color(), foreground.isValid() ? foreground : QColor(Qt::black));
    // A format without a brush also reports black, so the colour check alone would pass if black
    // were forced on the text. This one makes sure that the property is absent.
    QCOMPARE(c.hasProperty(QTextFormat::ForegroundBrush), foreground.isValid());
    if (!family.isEmpty())
        QCOMPARE(c.fontFamilies().toStringList(), QStringList{family});
    else
        QVERIFY(!c.hasProperty(QTextFormat::FontFamilies));
}

void RtfReaderTest::paragraphFormats() {
    const RtfPlainModel model =
        readModel("{\\rtf1\\pard\\qc centred\\par\\pard\\qr\\li720\\ri360\\fi-360\\sb120\\sa240"
                  "\\sl360\\slmult1 right\\par {\\pard\\qj inner\\par}after\\par\\pard last}");
    // Four \par words end four paragraphs and "last" makes the fifth, although no \par closes it.
    QCOMPARE(model.paragraphs.size(), 5);
    using A = RtfParaFormat::Alignment;
    QCOMPARE(model.paragraphs[0].format.alignment, A::Center);
    const RtfParaFormat& right = model.paragraphs[1].format;
    QCOMPARE(right.alignment, A::Right);
    QCOMPARE(right.leftIndent, 720);
    QCOMPARE(right.rightIndent, 360);
    QCOMPARE(right.firstIndent, -360);
    QCOMPARE(right.spaceBefore, 120);
    QCOMPARE(right.spaceAfter, 240);
    // With \slmult1 the value counts in 240ths of a line, so 360 is one and a half lines.
    QCOMPARE(right.lineSpacing, 360);
    QVERIFY(right.lineMultiple);
    QCOMPARE(model.paragraphs[2].format.alignment, A::Justify);
    QCOMPARE(model.paragraphs[3].text(), "after");
    QCOMPARE(model.paragraphs[3].format, right); // } restored the paragraph state
    // \pard sets every paragraph property back, so nothing from the paragraphs before it is left.
    QCOMPARE(model.paragraphs[4].format, RtfParaFormat());

    QTextDocument document;
    buildRtfDocument("{\\rtf1\\pard\\qc centred\\par\\pard\\qr\\li720\\fi-360\\sb300 right\\line "
                     "more\\par\\pard left}",
                     &document);
    QCOMPARE(document.blockCount(), 3);
    QCOMPARE(document.begin().blockFormat().alignment(), Qt::AlignHCenter);
    const QTextBlock second = document.begin().next();
    QCOMPARE(second.text(), u"right\u2028more"_qs);
    QCOMPARE(second.blockFormat().alignment(), Qt::AlignRight);
    // Lengths in the document are pixels at 96 dpi, that is twips divided by 15: 720 gives 48,
    // -360 gives -24 and 300 gives 20.
    QCOMPARE(second.blockFormat().leftMargin(), 48.0);
    QCOMPARE(second.blockFormat().textIndent(), -24.0);
    QCOMPARE(second.blockFormat().topMargin(), 20.0);
    QCOMPARE(second.next().blockFormat().alignment(), Qt::AlignLeft);
}

void RtfReaderTest::styleSheetChainsEndOnCycles() {
    const RtfPlainModel model =
        readModel("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b\\sbasedon2 A;}{\\s2\\i\\fs40"
                  "\\sbasedon1 B;}{\\s3\\qc\\ul\\sbasedon3 C;}{\\*\\cs4\\strike\\sbasedon9 D;}}"
                  "\\pard\\s1 one\\par\\pard\\plain\\s3 two\\par\\pard\\plain\\cs4 three}");
    // Styles 1 and 2 are based on each other. The chain has to visit each once and stop: bold
    // comes from style 1 itself, italic and size 40 from style 2. Style 3 is based on itself and
    // style 4 on a style that does not exist; both keep their own properties.
    const RtfCharFormat& one = model.runContaining("one")->format;
    QVERIFY(one.bold);
    QVERIFY(one.italic);
    QCOMPARE(one.fontSizeHalfPoints, 40);
    QVERIFY(model.runContaining("two")->format.underline);
    QCOMPARE(model.paragraphs[1].format.alignment, RtfParaFormat::Alignment::Center);
    QVERIFY(model.runContaining("three")->format.strike);
    QCOMPARE(model.text(), "one\ntwo\nthree");
}

void RtfReaderTest::hyperlinks_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("linked");
    QTest::addColumn<QString>("target");

    // Word wraps the instruction in groups of its own and adds a \datafield of hex digits, which
    // must not get into the address. The link text sits one group deeper, with its own formats.
    QTest::newRow("Word")
        << QByteArray("{\\rtf1 See {\\field\\fldedit{\\*\\fldinst {\\insrsid1  HYPERLINK "
                      "\"https://example.com/a\" }{{\\*\\datafield 00d0c9ea}}}{\\fldrslt "
                      "{\\cs15\\ul\\cf2 the "
                      "list}}} now.}")
        << "See the list now."
        << "the list"
        << "https://example.com/a";
    // Four backslashes in the source are two in the RTF, which is one escaped backslash, so the
    // instruction reads \l "sec2". With no address before it the target is the bookmark alone,
    // written after a #.
    QTest::newRow("bookmark")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \\\\l \"sec2\"}{\\fldrslt Section}}}")
        << "Section"
        << "Section"
        << "#sec2";
    // pandoc puts raw line ends inside the link text; they have to vanish and not turn into spaces
    // or paragraphs.
    QTest::newRow("pandoc") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK "
                                          "\"https://e.org/x\"}}{\\fldrslt{\\ul\nlink\n}}}.}")
                            << "link."
                            << "link"
                            << "https://e.org/x";
    QTest::newRow("non-ASCII target")
        << QByteArray(
               "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"https://example.org/caf\\u233\\'e9\"}"
               "{\\fldrslt caf\\u233\\'e9}}}")
        << u"caf\u00E9"_qs << u"caf\u00E9"_qs << u"https://example.org/caf\u00E9"_qs;
    QTest::newRow("other field")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst { DATE \\\\@ \"d\" }}{\\fldrslt 5 May}}}")
        << "5 May"
        << ""
        << "";
}

void RtfReaderTest::hyperlinks() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shown);
    QFETCH(QString, linked);
    QFETCH(QString, target);

    const RtfPlainModel model = readModel(rtf);
    QCOMPARE(model.text(), shown);
    QString linkedText;
    // value(0) gives an empty paragraph if none was read, so a failed reading shows up as a failed
    // comparison and not as a crash. The link text may be spread over several runs; each has to
    // carry the same target.
    for (const auto& run : model.paragraphs.value(0).runs) {
        if (!run.format.href.isEmpty()) {
            QCOMPARE(run.format.href, target);
            linkedText += run.text;
        }
    }
    QCOMPARE(linkedText, linked);

    QTextDocument document;
    buildRtfDocument(rtf, &document);
    // Rows without a link have nothing to look up in the document, and a search for an empty
    // string finds nothing.
    if (!linked.isEmpty()) {
        QTextCursor at = document.find(linked);
        QVERIFY(!at.isNull());
        at.setPosition(at.selectionStart() + 1);
        QVERIFY(at.charFormat().isAnchor());
        QCOMPARE(at.charFormat().anchorHref(), target);
    }
}

void RtfReaderTest::tables() {
    // The two first rows follow each other and form one table; the paragraph "after" ends it, so
    // the last row starts a second one. The cells hold a \line, a formatted group and a \par, none
    // of which may end the cell.
    const QByteArray rtf =
        "{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl Name\\cell "
        "Dam\\line age\\cell\\row\\trowd\\cellx1000\\cellx2000\\pard\\intbl M16\\cell "
        "{\\b 40}\\par more\\cell\\row\\pard after\\par\\trowd\\cellx500\\intbl x\\cell\\row}";
    const RtfPlainModel model = readModel(rtf);
    QCOMPARE(model.tables, 2);
    QCOMPARE(model.cellText(0, 0, 0), "Name");
    QCOMPARE(model.cellText(0, 0, 1), u"Dam\u2028age"_qs);
    QCOMPARE(model.cellText(0, 1, 0), "M16");
    QCOMPARE(model.cellText(0, 1, 1), "40\nmore");
    QCOMPARE(model.cellText(1, 0, 0), "x");
    // -1 marks a paragraph outside any table.
    QCOMPARE(model.paragraphs.first().table, -1);

    QTextDocument document;
    buildRtfDocument(rtf, &document);
    QList<QTextTable*> tables;
    // A table is a kind of text frame in Qt, so the tables are picked out of the child frames of
    // the root.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    QCOMPARE(tables.size(), 2);
    QTextTable* table = tables.first();
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    auto cellText = [&](int row, int column) {
        QTextCursor c = table->cellAt(row, column).firstCursorPosition();
        // The selection runs over the whole cell. selectedText() writes a paragraph break as
        // U+2029, so the last cell reads "40", U+2029, "more", where the model has a line feed.
        c.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
        return c.selectedText();
    };
    QCOMPARE(cellText(0, 0), "Name");
    QCOMPARE(cellText(0, 1), u"Dam\u2028age"_qs);
    QCOMPARE(cellText(1, 1), u"40\u2029more"_qs);
    QVERIFY(document.toPlainText().startsWith("before\n"));
    QVERIFY(document.toPlainText().contains("\nafter\n"));
    QCOMPARE(tables.last()->rows(), 1);
}

void RtfReaderTest::pictures_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<QColor>("pixel"); // colour at the centre of the first picture
    QTest::addColumn<QSize>("size");

    const QByteArray png = pictureGroup("pngblip", pngBytes(QSize(20, 10), Qt::green));
    const QByteArray jpeg = pictureGroup("jpegblip", fixture("red16x8.jpg"));
    // The colour of the placeholder that stands in for a picture that cannot be shown.
    const QColor grey(0xE0, 0xE0, 0xE0);
    QTest::newRow("png") << png << 1 << QColor(Qt::green) << QSize(20, 10);
    QTest::newRow("jpeg") << jpeg << 1 << QColor(220, 20, 20) << QSize(20, 10);
    // Word writes the same picture twice, the second time for old readers. Reading \nonshppict too
    // would give two pictures.
    QTest::newRow("\\shppict with \\nonshppict")
        << "{\\*\\shppict" + png + "}{\\nonshppict{\\pict\\wmetafile8 0100090000}}" << 1
        << QColor(Qt::green) << QSize(20, 10);
    // The picture itself is not drawn, but the placeholder still takes up the goal size, so the
    // layout keeps its shape.
    QTest::newRow("metafile is a placeholder")
        << QByteArray("{\\pict\\wmetafile8\\picwgoal300\\pichgoal150 010009000003}") << 1 << grey
        << QSize(20, 10);
    // The data starts with a correct PNG signature and then breaks off, so the failure comes from
    // the decoder and not from a check of the type.
    QTest::newRow("broken png is a placeholder")
        << QByteArray("{\\pict\\pngblip\\picwgoal300\\pichgoal150 89504e470d0a1a0aZZ1}") << 1
        << grey << QSize(20, 10);
    // No goal size is given and no picture can be decoded, so the placeholder falls back to 32 by
    // 32 pixels.
    QTest::newRow("odd and invalid hex")
        << QByteArray("{\\pict\\jpegblip ffd8ffe0 0 0 1 0x4g4a46494}") << 1 << grey
        << QSize(32, 32);
    // The PNG is encoded twice, once for its length and once for the data. Both have to agree, or
    // \bin would stop at the wrong byte. With no goal size, the 20 by 10 comes from the pixels of
    // the picture.
    QTest::newRow("png by \\bin") << "{\\pict\\pngblip\\bin" +
                                         QByteArray::number(
                                             pngBytes(QSize(20, 10), Qt::green).size()) +
                                         " " + pngBytes(QSize(20, 10), Qt::green) + "}"
                                  << 1 << QColor(Qt::green) << QSize(20, 10);
}

void RtfReaderTest::pictures() {
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(QColor, pixel);
    QFETCH(QSize, size);

    const QByteArray rtf = "{\\rtf1 a" + body + "b}";
    const RtfPlainModel model = readModel(rtf);
    QCOMPARE(model.pictures.size(), count);
    // Each picture takes up one object replacement character, between a and b.
    QCOMPARE(model.text(), u"a\uFFFCb"_qs);

    QTextDocument document;
    buildRtfDocument(rtf, &document);
    const QList<QImage> images = documentImages(document);
    QCOMPARE(images.size(), count);
    const QImage& image = images.first();
    QVERIFY(!image.isNull());
    // The colour is compared exactly, for the JPEG too, so a change in the rounding of the decoder
    // fails here although jpegDecoder() allows for a few steps.
    QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 3)), pixel);
    QTextCursor at(&document);
    // Position 2 lies just after the picture, which is the second character, so charFormat() gives
    // the format of the picture.
    at.setPosition(2);
    const QTextImageFormat f = at.charFormat().toImageFormat();
    QCOMPARE(QSize(qRound(f.width()), qRound(f.height())), size);
}

void RtfReaderTest::picturesShareOneBudget() {
    // Decoded pictures share one budget of pixels; a picture past it, or one that claims
    // more than the budget, shows the placeholder, at a bounded size.
    const qint64 budget = RtfDocumentBuilder::PixelBudget;
    const QSize side(3000, 3000);
    // Each PNG costs 9,000,000 pixels, and the division rounds down to the number that still fits.
    // The product is made in 64 bits.
    const int fit = int(budget / (qint64(side.width()) * side.height()));
    // The header claims 64,000,000 pixels for a file of 128. The picture has to be refused on that
    // claim, and the claim must not be charged to the budget, or the pictures after it would not
    // fit.
    QByteArray body = pictureGroup("jpegblip", jpegClaiming(QSize(8000, 8000)));
    const QByteArray png = pictureGroup("pngblip", pngBytes(side, Qt::blue));
    // The loop runs to fit inclusive and so adds one PNG more than the budget allows.
    for (int i = 0; i <= fit; ++i)
        body += png;
    // At 15 twips to the pixel this would be 2112 by 1056 pixels, too wide to be shown as it is.
    body += "{\\pict\\wmetafile8\\picwgoal31680\\pichgoal15840 0100}";

    QTextDocument document;
    buildRtfDocument("{\\rtf1 " + body + "}", &document);
    const QList<QTextImageFormat> formats = documentImageFormats(document);
    const QList<QImage> images = documentImages(document);
    // One JPEG, fit + 1 PNGs and one metafile make fit + 3. Index 0 is the refused JPEG, 1 to fit
    // are decoded, fit + 1 is the PNG past the budget and fit + 2 the metafile.
    QCOMPARE(images.size(), fit + 3);
    // Placeholders share one resource name, so the name tells a placeholder from a decoded
    // picture.
    const QString placeholder = formats.first().name();
    for (int i = 1; i <= fit; ++i) {
        QCOMPARE(images[i].size(), side);
        QVERIFY(formats[i].name() != placeholder);
    }
    QCOMPARE(formats[fit + 1].name(), placeholder);
    QCOMPARE(formats[fit + 2].name(), placeholder);
    // The placeholder image stays small whatever size is claimed; a larger size is set in the
    // format and not by making more pixels.
    QVERIFY(images.first().width() <= 64 && images.first().height() <= 64);
    // 22 by 11 inches, shown within 1024 pixels, its shape kept.
    QCOMPARE(QSize(qRound(formats.last().width()), qRound(formats.last().height())),
             QSize(1024, 512));
}

void RtfReaderTest::jpegDecoder() {
    const QByteArray bytes = fixture("red16x8.jpg");
    const QImage image = decodeJpeg(bytes);
    QCOMPARE(image.size(), QSize(16, 8));
    const QColor c = image.pixelColor(8, 4);
    // JPEG is lossy, so the colour may be a few steps away from the 220, 20, 20 that was encoded.
    QVERIFY2(qAbs(c.red() - 220) < 6 && c.green() < 30 && c.blue() < 30, qPrintable(c.name()));
    // 16 by 8 makes 128 pixels, over the 100 passed here.
    QVERIFY(decodeJpeg(bytes, 100).isNull()); // larger than allowed
    // For data cut in half both results are accepted, a picture of full size or none, but not a
    // picture of another size.
    QVERIFY(decodeJpeg(bytes.left(bytes.size() / 2)).size() == QSize(16, 8) ||
            decodeJpeg(bytes.left(bytes.size() / 2)).isNull());
    QVERIFY(decodeJpeg(QByteArray()).isNull());
    QVERIFY(decodeJpeg("not a jpeg at all").isNull());
    QVERIFY(decodeJpeg(bytes.left(20)).isNull());
}

void RtfReaderTest::writerStyles_data() {
    QTest::addColumn<QString>("file");
    // Empty paragraphs are left out. Each table cell counts as a paragraph, and a picture is a
    // U+FFFC.
    QTest::addColumn<QStringList>("paragraphs"); // expected paragraph texts, in order

    QTest::newRow("WordPad") << "wordpad.rtf"
                             << QStringList{"Ammo classes", "Bold and italic and red",
                                            u"\u041F\u0440\u0438\u0432\u0435\u0442"_qs, "Centred"};
    QTest::newRow("Word") << "word.rtf"
                          << QStringList{
                                 "Weapons",
                                 u"See the list for details. Caf\u00E9 \u2013 na\u00EFve."_qs,
                                 u"\u2022\tRifle"_qs,
                                 u"\u2022\tPistol"_qs,
                                 u"\uFFFC"_qs,
                                 "Name",
                                 "Damage",
                                 "M16",
                                 "40",
                                 "End."};
    QTest::newRow("LibreOffice") << "libreoffice.rtf"
                                 << QStringList{"Land units", u"Smile \U0001F600 and red bold"_qs,
                                                u"Tank\u2028Jeep"_qs};
    QTest::newRow("Word with notes and symbol bullets")
        << "wordnotes.rtf"
        << QStringList{"Rifles1 and pistols1.",
                       u"\u2022\tFrigate"_qs,
                       u"\u25E6\tEscort"_qs,
                       u"\u25AA\tTender"_qs,
                       u"Range \u2264 2 km \u2192 \u03B1 = 0.5"_qs,
                       u"\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"_qs,
                       "1 Measured at 100 m.",
                       "1 Before the 2019 update."};
    QTest::newRow("pandoc") << "pandoc.rtf"
                            << QStringList{
                                   "Sea units", "Destroyers are fast and strong. Visit ship list.",
                                   u"\u2022\tFrigate"_qs, u"\u2022\tCruiser"_qs, u"code\u2019s"_qs};
}

void RtfReaderTest::writerStyles() {
    QFETCH(QString, file);
    QFETCH(QStringList, paragraphs);

    const RtfPlainModel model = readModel(fixture(file));
    QStringList texts;
    // Empty paragraphs are dropped from texts but stay in model.paragraphs, so an index used below
    // counts them too.
    for (const auto& paragraph : model.paragraphs)
        if (!paragraph.text().isEmpty())
            texts.append(paragraph.text());
    QCOMPARE(texts, paragraphs);
    QCOMPARE(model.pictures.size(), file == "word.rtf" ? 1 : 0);

    if (file == "word.rtf") {
        const RtfCharFormat& heading = model.runContaining("Weapons")->format;
        QVERIFY(heading.bold);
        QCOMPARE(heading.fontSizeHalfPoints, 32);
        QCOMPARE(heading.foreground, QColor(5, 99, 193));
        QCOMPARE(model.runContaining("the list")->format.href, "https://example.com/weps");
        QCOMPARE(model.runContaining("Rifle")->format.fontFamily, "Times New Roman");
        QCOMPARE(model.runContaining("See")->format.fontFamily, "Calibri");
        QCOMPARE(model.paragraphs[2].format.leftIndent, 720);
        QCOMPARE(model.cellText(0, 1, 1), "40");
    } else if (file == "libreoffice.rtf") {
        QCOMPARE(model.runContaining("Land")->format.fontFamily, "Arial");
        QCOMPARE(model.runContaining("Land")->format.fontSizeHalfPoints, 28);
        QCOMPARE(model.paragraphs[0].format.spaceBefore, 240);
        QCOMPARE(model.runContaining("Smile")->format.fontFamily, "Liberation Serif");
        QVERIFY(model.runContaining("red bold")->format.bold);
        QCOMPARE(model.runContaining("red bold")->format.foreground, QColor(255, 0, 0));
        QCOMPARE(model.paragraphs[2].format.alignment, RtfParaFormat::Alignment::Center);
    } else if (file == "pandoc.rtf") {
        QVERIFY(model.runContaining("fast")->format.italic);
        QVERIFY(!model.runContaining("Destroyers")->format.bold);
        QCOMPARE(model.runContaining("ship list")->format.href, "https://example.org/ships");
        QCOMPARE(model.runContaining(u"code"_qs)->format.fontFamily, "Courier");
        QCOMPARE(model.paragraphs[2].format.firstIndent, -360);
    } else if (file == "wordnotes.rtf") {
        // The first run that contains a 1 is the reference mark in the text, which has to be
        // raised.
        QCOMPARE(model.runContaining("1")->format.vertical, RtfCharFormat::Vertical::Super);
        QCOMPARE(model.runContaining("Rifles")->format.fontFamily, "Calibri");
        // Symbol text is shown in the pane's fonts, as the characters it stands for.
        QCOMPARE(model.runContaining(u"\u2264"_qs)->format.fontFamily, QString());
        QCOMPARE(model.paragraphs[2].format.leftIndent, 1440);
    } else {
        // This last branch serves wordpad.rtf. A new fixture needs a branch of its own, or it is
        // checked against the formats of WordPad.
        QCOMPARE(model.runContaining("red")->format.foreground, QColor(255, 0, 0));
        QCOMPARE(model.paragraphs[3].format.alignment, RtfParaFormat::Alignment::Center);
    }

    // Nothing of the markup reaches the document.
    QTextDocument document;
    buildRtfDocument(fixture(file), &document);
    const QString shown = document.toPlainText();
    // These are pieces of syntax and of skipped groups; the semicolon would come from a font or
    // colour table. The text of a fixture must therefore not contain them itself.
    for (const char* leak : {"\\", "{", "}", "HYPERLINK", "panose", "0100090000", ";"})
        QVERIFY2(!shown.contains(QLatin1String(leak)), leak);
    QCOMPARE(documentImages(document).size(), model.pictures.size());
}

void RtfReaderTest::documentIsBuiltReadyForAPane() {
    QTextDocument document;
    document.setPlainText("old content");
    buildRtfDocument("{\\rtf1\\ansi {\\b a}b\\par c}", &document);
    // The old content has to be gone: building replaces the document and does not add to it.
    QCOMPARE(document.toPlainText(), "ab\nc");
    // With undo left on, a user could step back into the state before the text was loaded.
    QVERIFY(!document.isUndoRedoEnabled());
    QVERIFY(!document.isUndoAvailable());
    // No font forced where the file names none.
    QTextCursor at(&document);
    at.setPosition(1);
    QVERIFY(!at.charFormat().hasProperty(QTextFormat::FontFamilies));
    QVERIFY(!at.charFormat().hasProperty(QTextFormat::FontPointSize));
    QCOMPARE(at.charFormat().fontWeight(), QFont::Bold);
    buildRtfDocument("{\\rtf1 x}", nullptr); // no document: nothing happens
}

void RtfReaderTest::notesFollowTheText() {
    // Reference marks are raised; the notes follow the text under a short rule, footnotes
    // first, then endnotes, each kind numbered on its own in the style the document sets.
    const QByteArray rtf =
        "{\\rtf1\\aftnnrlc Rifles\\chftn{\\footnote\\pard\\plain\\chftn  Measured.\\par Second "
        "line.} and pistols*{\\footnote * A mark of its own.}{\\super\\chftn}{\\footnote\\ftnalt "
        "{\\super\\chftn} An endnote.}\\par Tail{\\super\\chftn{\\*\\footnote\\chftn  Last.}}}";
    // The footnote with its own * has no \chftn and uses up no number, so the next footnote is 2.
    // \ftnalt makes a note an endnote, and that one comes last although it stands before the
    // second footnote in the text.
    const QStringList expected{"Rifles1 and pistols*i",
                               "Tail2",
                               u"\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"_qs,
                               "1 Measured.",
                               "Second line.",
                               "* A mark of its own.",
                               "2 Last.",
                               "i An endnote."};
    const RtfPlainModel model = readModel(rtf);
    QStringList texts;
    for (const auto& paragraph : model.paragraphs)
        texts.append(paragraph.text());
    QCOMPARE(texts, expected);
    QStringList marks;
    // These are the paragraphs with raised marks: two of the text and three notes. Paragraph 2 is
    // the rule, 4 the second line of a note and 5 the note with a plain asterisk. Some \chftn
    // words stand outside \super and are raised all the same.
    for (int paragraph : {0, 1, 3, 6, 7})
        for (const auto& run : model.paragraphs[paragraph].runs)
            if (run.format.vertical == RtfCharFormat::Vertical::Super)
                marks.append(run.text);
    QCOMPARE(marks, (QStringList{"1", "i", "2", "1", "2", "i"}));

    QTextDocument document;
    buildRtfDocument(rtf, &document);
    QCOMPARE(document.toPlainText().trimmed(), expected.join(u'\n'));
    QTextCursor at(&document);
    // The cursor stands just after the 1, so the format read is that of the mark.
    at.setPosition(QStringLiteral("Rifles1").size());
    QCOMPARE(at.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

void RtfReaderTest::noteNumbering_data() {
    QTest::addColumn<QByteArray>("words");
    // The list names all footnotes first and then the endnotes, which is not their order in the
    // text.
    QTest::addColumn<QStringList>("marks"); // of three footnotes and two endnotes

    QTest::newRow("none said") << QByteArray() << QStringList{"1", "2", "3", "1", "2"};
    // The first endnote is number 26, which is Z; after it the letters double, so 27 is AA.
    QTest::newRow("letters, starting later")
        << QByteArray("\\ftnnalc\\aftnnauc\\aftnstart26") << QStringList{"a", "b", "c", "Z", "AA"};
    // Footnotes start at 4, so IV, V and VI follow. The endnotes have no start of their own and
    // begin at i.
    QTest::newRow("roman") << QByteArray("\\ftnnruc\\aftnnrlc\\ftnstart4")
                           << QStringList{"IV", "V", "VI", "i", "ii"};
    QTest::newRow("symbols") << QByteArray("\\ftnnchi\\aftnnar")
                             << QStringList{"*", u"\u2020"_qs, u"\u2021"_qs, "1", "2"};
}

void RtfReaderTest::noteNumbering() {
    QFETCH(QByteArray, words);
    QFETCH(QStringList, marks);
    // The space ends the last control word, so that the x of the text does not run into it.
    QByteArray rtf = "{\\rtf1" + words + " ";
    for (const char* kind : {"", "", "\\ftnalt", "", "\\ftnalt"})
        rtf += QByteArray("x{\\super\\chftn}{\\footnote") + kind + " {\\super\\chftn} n}";
    rtf += "}";
    const RtfPlainModel model = readModel(rtf);
    QStringList shown;
    // The text has no \par, so its marks are all in the first paragraph. The notes repeat the
    // marks in paragraphs of their own, which are not read here.
    for (const auto& run : model.paragraphs.front().runs)
        if (run.format.vertical == RtfCharFormat::Vertical::Super)
            shown.append(run.text);
    // Marks in the text order: footnote, footnote, endnote, footnote, endnote.
    QCOMPARE(shown, (QStringList{marks[0], marks[1], marks[3], marks[2], marks[4]}));
}

// QTEST_MAIN sets up the application object that fonts and text documents need. The moc file is
// included below because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(RtfReaderTest)
#include "tst_rtfreader.moc"
