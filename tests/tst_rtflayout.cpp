// Where the RTF reader's documents put text once laid out: tab stops, hanging indents,
// default stops, shading, character spacing, and table rows past the grid as lines. Positions are read from the laid-out
// document at 96 dots an inch, 15 twips a pixel.
#include "platform/rtf/rtfdocumentbuilder.h"
#include "platform/rtf/rtfinterpreter.h"
#include "platform/rtf/rtfpieces.h"
#include "platform/rtf/rtfplainmodel.h"
#include "platform/rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

namespace {

// A document built from `rtf` and laid out at a page width of 800 pixels.
std::unique_ptr<QTextDocument> laidOut(const QByteArray& rtf) {
    // The caller owns the document and must keep it alive while it uses blocks, tables or cursors
    // taken from it.
    auto document = std::make_unique<QTextDocument>();
    buildRtfDocument(rtf, document.get());
    // The width is set before the layout is asked for, since line breaks depend on it. 800 pixels
    // are 12000 twips, well beyond the furthest tab stop used here, 6000 twips.
    document->setTextWidth(800);
    document->documentLayout()->documentSize(); // lays every block out
    return document;
}

// The x of the cursor before document position `position`, from the left edge of its
// paragraph's area: the page margin, or a table cell's inner edge.
qreal xAt(const QTextDocument& document, int position) {
    // Turns the document position into an offset within its block, because QTextLayout counts
    // characters from the start of the paragraph. The document must have been laid out, as
    // laidOut() does; otherwise the layout has no lines to ask.
    const QTextBlock block = document.findBlock(position);
    const QTextLayout* layout = block.layout();
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    // No line holds the position. -1 lies left of every x expected in these tests, so the
    // comparison fails and the null line is not used.
    if (!line.isValid())
        return -1;
    return line.cursorToX(inBlock);
}

} // namespace

// Tests that give the RTF reader small documents and check the resulting QTextDocument. They share
// one path: laidOut() builds and lays out the document, find() locates a word in it, and the
// block, table or format there is compared, with xAt() supplying positions. Since 15 twips are a
// pixel, an expected x is the RTF value divided by 15. smallCapsAndSpacing() also looks at the
// interpreter's output before a document is made of it.
class RtfLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void tabStops_data();
    void tabStops();
    void paragraphShading_data();
    void paragraphShading();
    void cellShading();
    void cellsAcrossColumns();
    void rowsPastTheGridAreLines();
    void cellPastTheGridGoesOnAsLines();
    void smallCapsAndSpacing();
};

// An x in this table is a stop in twips divided by 15, so 3000 gives 200 and 6000 gives 400. The
// edge says which part of the needle has to lie there: its start for a left stop, its end for a
// right one, its middle for a centred one.
void RtfLayoutTest::tabStops_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("edge"); // of the needle: "start", "end" or "middle"
    QTest::addColumn<qreal>("x");

    // Two paragraphs with the same stops. The long name in the second has to end before 200
    // pixels, so that the tab after it still reaches the first stop and the columns of both lines
    // agree.
    const QByteArray columns = "{\\rtf1\\ansi\\pard\\tx3000\\tx6000 Name\\tab Base\\tab Note\\par"
                               "\\pard\\tx3000\\tx6000 ContainerShipping40ftLong\\tab Crate\\tab "
                               "Forty feet\\par}";
    QTest::newRow("second column") << columns << "Base"
                                   << "start" << 200.0;
    QTest::newRow("third column") << columns << "Note"
                                  << "start" << 400.0;
    QTest::newRow("second column after a long name") << columns << "Crate"
                                                     << "start" << 200.0;
    QTest::newRow("third column after a long name") << columns << "Forty"
                                                    << "start" << 400.0;
    // \tqr applies to the next \tx, the one at 6000, so the number ends at 400. The row after this
    // one checks that the stop at 1500 remains a left stop, at 100.
    QTest::newRow("right stop") << QByteArray("{\\rtf1\\pard\\tx1500\\tqr\\tx6000 a\\tab "
                                              "Name\\tab 12,345\\par}")
                                << "12,345"
                                << "end" << 400.0;
    QTest::newRow("stop before \\tqr stays left")
        << QByteArray("{\\rtf1\\pard\\tx1500\\tqr\\tx6000 a\\tab Name\\tab 12,345\\par}") << "Name"
        << "start" << 100.0;
    QTest::newRow("centre stop") << QByteArray("{\\rtf1\\pard\\tqc\\tx6000 a\\tab middle\\par}")
                                 << "middle"
                                 << "middle" << 400.0;
    // The decimal point is what stands at the stop: "1234" lies to its left, and ".50" starts at
    // 400.
    QTest::newRow("decimal stop") << QByteArray("{\\rtf1\\pard\\tqdec\\tx6000 Price\\tab "
                                                "1234.50\\par}")
                                  << ".50"
                                  << "start" << 400.0;
    QTest::newRow("leader ignored, stop kept")
        << QByteArray("{\\rtf1\\pard\\tldot\\tx3000 Chapter\\tab 7\\par}") << "7"
        << "start" << 200.0;
    QTest::newRow("bar tab is a plain stop")
        << QByteArray("{\\rtf1\\pard\\tb3000 Name\\tab Base\\par}") << "Base"
        << "start" << 200.0;
    // \line breaks the line but not the paragraph, so its stops hold for the second line too.
    QTest::newRow("stop on a line after \\line")
        << QByteArray("{\\rtf1\\pard\\tx3000 a\\tab b\\line Name\\tab Base\\par}") << "Base"
        << "start" << 200.0;

    // Indents: stops are measured from the paragraph's left edge, not from the line start.
    QTest::newRow("stop in an indented paragraph")
        << QByteArray("{\\rtf1\\pard\\li1500\\tx3000 Name\\tab Base\\par}") << "Base"
        << "start" << 200.0;
    // The first line starts at 600 - 240 = 360 twips, 24 pixels. The tab goes from there to 600
    // twips, 40 pixels, where the indent and the stop coincide.
    QTest::newRow("bullet on a hanging indent with its stop")
        << QByteArray("{\\rtf1\\pard\\fi-240\\li600\\tx600 \\'95\\tab Editing pane\\par}")
        << "Editing"
        << "start" << 40.0;
    // Without a stop of its own, the tab from 360 twips ends at the left indent, 720 twips or 48
    // pixels. The bullet and its tab inside \pntext are part of the text.
    QTest::newRow("bullet on a hanging indent without a stop")
        << QByteArray("{\\rtf1\\pard\\fi-360\\li720 {\\pntext \\'95\\tab}Item\\par}") << "Item"
        << "start" << 48.0;
    QTest::newRow("number on a hanging indent")
        << QByteArray("{\\rtf1\\pard\\fi-360\\li720 {\\listtext 12.\\tab}Item\\par}") << "Item"
        << "start" << 48.0;
    // The line starts at 1440 - 720 = 720 twips. The first tab takes the stop at 900, and the
    // second takes the indent itself, 1440 twips or 96 pixels, which acts as a stop on a hanging
    // line.
    QTest::newRow("hanging indent, stop before the indent first")
        << QByteArray("{\\rtf1\\pard\\fi-720\\li1440\\tx900 a\\tab b\\tab c\\par}") << "c"
        << "start" << 96.0;
    // The opposite order: from 720 twips the first tab reaches the indent at 1440, and the second
    // reaches the stop at 3000, 200 pixels.
    QTest::newRow("hanging indent, stop past the indent after it")
        << QByteArray("{\\rtf1\\pard\\fi-720\\li1440\\tx3000 a\\tab b\\tab c\\par}") << "c"
        << "start" << 200.0;
    // The first line begins at 360 + 360 = 720 twips, but neither indent is added to the stop:
    // 3000 twips stay 200 pixels.
    QTest::newRow("first line indented, stop from the left edge")
        << QByteArray("{\\rtf1\\pard\\fi360\\li360\\tx3000 Name\\tab Base\\par}") << "Base"
        << "start" << 200.0;

    // Default stops.
    QTest::newRow("default stop 720 twips") << QByteArray("{\\rtf1 a\\tab b\\par}") << "b"
                                            << "start" << 48.0;
    // \deftab sets the spacing for the whole document: 1440 twips put the first stop at 96 pixels
    // and the second, in the next row, at 192.
    QTest::newRow("\\deftab1440, first stop") << QByteArray("{\\rtf1\\deftab1440 a\\tab b\\tab "
                                                            "c\\par}")
                                              << "b"
                                              << "start" << 96.0;
    QTest::newRow("\\deftab1440, second stop")
        << QByteArray("{\\rtf1\\deftab1440 a\\tab b\\tab c\\par}") << "c"
        << "start" << 192.0;
    // The text starts at 360 twips, 24 pixels. The tab goes to the default stop at 720 twips, 48
    // pixels; counted from the indent it would be 72.
    QTest::newRow("default stop from the left edge, not the indent")
        << QByteArray("{\\rtf1\\pard\\li360 a\\tab b\\par}") << "b"
        << "start" << 48.0;
    // The first tab takes the stop at 1080 twips. The next default stop is the next multiple of
    // 720, which is 1440 or 96 pixels, and not 1080 + 720.
    QTest::newRow("default stops after the last stop")
        << QByteArray("{\\rtf1\\pard\\li360\\tx1080 a\\tab b\\tab c\\par}") << "c"
        << "start" << 96.0;

    // Stops belong to the paragraph: \pard drops them, a style brings them.
    QTest::newRow("\\pard drops the stops")
        << QByteArray("{\\rtf1\\pard\\tx3000 x\\par\\pard a\\tab b\\par}") << "b"
        << "start" << 48.0;
    // The inner group sets a stop of its own at 1500. Its closing brace brings back the outer
    // paragraph state with the stop at 3000, so "Base" lies at 200 and not at 100.
    QTest::newRow("} restores the stops")
        << QByteArray("{\\rtf1\\pard\\tx3000 {\\pard\\tx1500 x\\par}Name\\tab Base\\par}") << "Base"
        << "start" << 200.0;
    // The stop and its right alignment both come from style 1: the end of "250" lies at 3000
    // twips, 200 pixels.
    QTest::newRow("stops from a style")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\tqr\\tx3000\\sbasedon0 "
                      "Columns;}}\\pard\\s1 Name\\tab 250\\par}")
        << "250"
        << "end" << 200.0;
    // Measured from the inner edge of the second cell, since xAt() works within the block's own
    // area: 1500 twips are 100 pixels wherever the cell itself lies.
    QTest::newRow("stops in a table cell")
        << QByteArray("{\\rtf1\\trowd\\cellx4000\\cellx8000\\pard\\intbl x\\cell\\pard\\intbl"
                      "\\tx1500 Name\\tab Base\\cell\\row}")
        << "Base"
        << "start" << 100.0;
}

void RtfLayoutTest::tabStops() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, needle);
    QFETCH(QString, edge);
    QFETCH(qreal, x);
    const auto document = laidOut(rtf);
    // Takes the first match, and find() ignores case by default. A needle for a new row must
    // therefore not occur earlier in its text, in capitals or otherwise.
    const QTextCursor found = document->find(needle);
    // On failure the message shows the text that was built.
    QVERIFY2(!found.isNull(), qPrintable(document->toPlainText()));
    const qreal start = xAt(*document, found.selectionStart());
    const qreal end = xAt(*document, found.selectionEnd());
    // If the needle were wrapped, its end would lie on another line and usually further left, and
    // the three edges would have no common meaning.
    QVERIFY(end > start); // on one line
    qreal measured = start;
    if (edge == QLatin1String("end"))
        measured = end;
    else if (edge == QLatin1String("middle"))
        measured = (start + end) / 2;
    // Allows for less than a pixel, as text widths are fractions and the middle of a word is
    // computed from two of them.
    QVERIFY2(qAbs(measured - x) < 1.0,
             qPrintable(QStringLiteral("%1 at %2, not %3").arg(needle).arg(measured).arg(x)));
}

// Colour numbers refer to the table in paragraphShading(), whose entry 0 is empty: 1 is (128, 0,
// 0), 2 is (255, 255, 0) and 3 is (0, 0, 255). \shading counts in hundredths of a percent. 2500
// takes a quarter of the pattern colour and three quarters of the background: 255 * 0.75 gives 191
// for red and green, and 255 * 0.25 gives 64 for blue.
void RtfLayoutTest::paragraphShading_data() {
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QColor>("background"); // invalid: none

    QTest::newRow("\\cbpat") << QByteArray("\\pard\\cbpat2 shaded") << QColor(255, 255, 0);
    QTest::newRow("\\cfpat mixed by \\shading")
        << QByteArray("\\pard\\cbpat2\\cfpat3\\shading2500 shaded") << QColor(191, 191, 64);
    // Without colours the pattern is black on white: a fifth of black leaves 255 * 0.8 = 204.
    QTest::newRow("\\shading alone greys white")
        << QByteArray("\\pard\\shading2000 shaded") << QColor(204, 204, 204);
    QTest::newRow("full \\shading is the pattern colour")
        << QByteArray("\\pard\\cbpat2\\cfpat1\\shading10000 shaded") << QColor(128, 0, 0);
    // Colour 0 is the empty entry and means no shading, so no background is expected at all, not
    // even a white one.
    QTest::newRow("\\cbpat0 is none") << QByteArray("\\pard\\cbpat0 shaded") << QColor();
    QTest::newRow("\\pard ends the shading")
        << QByteArray("\\pard\\cbpat2 before\\par\\pard shaded") << QColor();
}

void RtfLayoutTest::paragraphShading() {
    QFETCH(QByteArray, paragraph);
    QFETCH(QColor, background);
    // The row's paragraph is placed behind a common colour table, which has to come before the
    // first use of its numbers.
    const auto document =
        laidOut("{\\rtf1{\\colortbl;\\red128\\green0\\blue0;\\red255\\green255\\blue0;\\red0"
                "\\green0\\blue255;}" +
                paragraph + "\\par}");
    // The block is found by its word and not by its number, because one row puts another paragraph
    // in front.
    const QTextBlock block = document->find(QStringLiteral("shaded")).block();
    QVERIFY(block.isValid());
    const QTextBlockFormat format = block.blockFormat();
    // Tests whether the property is set, not which colour it has, so that a paragraph without
    // shading cannot pass with a brush that merely looks empty.
    QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush), background.isValid());
    if (background.isValid())
        QCOMPARE(format.background().color(), background);
}

void RtfLayoutTest::cellShading() {
    // Shading words belong to the \cellx that follows them. The second cell has none and must not
    // take over the first cell's green. The third has white as background and green as pattern at
    // 5000, one half: (0 + 255) / 2 gives 128 and (128 + 255) / 2 gives 192.
    const auto document =
        laidOut("{\\rtf1{\\colortbl;\\red0\\green128\\blue0;\\red255\\green255\\blue255;}"
                "\\trowd\\clcbpat1\\cellx2000\\cellx4000\\clcbpat2\\clcfpat1\\clshdng5000"
                "\\cellx6000\\pard\\intbl green\\cell plain\\cell mixed\\cell\\row"
                "\\trowd\\cellx2000\\pard\\intbl next\\cell\\row}");
    QTextTable* table = QTextCursor(document->find(QStringLiteral("green"))).currentTable();
    QVERIFY(table);
    // Both \trowd definitions end up in one table although the second row has fewer cells.
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor(0, 128, 0));
    QVERIFY(!table->cellAt(0, 1).format().hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(table->cellAt(0, 2).format().background().color(), QColor(128, 192, 128));
    // The next row's own definition has no shading.
    QVERIFY(!table->cellAt(1, 0).format().hasProperty(QTextFormat::BackgroundBrush));
}

// A later row's cell whose edges take in several of the first row's cells spans them, and
// a cell that continues the one above (\\clvmrg) is one with it: merged cells as word
// processors write them.
void RtfLayoutTest::cellsAcrossColumns() {
    // The first row sets the grid: edges at 1000, 2000 and 3000 twips. The second row's edge at
    // 2010 is 10 twips off, less than a pixel, and has to count as the one at 2000; a fourth
    // column would make the column count below fail.
    const auto document = laidOut(
        "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
        "\\trowd\\cellx2010\\cellx3000\\pard\\intbl wide\\cell d\\cell\\row"
        "\\trowd\\cellx1000\\cellx3000\\pard\\intbl e\\cell right\\cell\\row"
        "\\trowd\\cellx3000\\pard\\intbl whole\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl f\\cell g\\cell h\\cell\\row"
        "\\trowd\\clvmgf\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl tall\\cell i\\cell "
        "j\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl\\cell k\\cell "
        "l\\cell\\row}");
    QTextTable* table = QTextCursor(document->find(QStringLiteral("wide"))).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 7);
    QCOMPARE(table->columns(), 3);
    // Selects from the cell's first to its last cursor position, so the text returned is that of
    // one cell. For a spanned position, cellAt() gives the cell that covers it.
    const auto cellText = [&](int row, int column) {
        const QTextTableCell cell = table->cellAt(row, column);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    QCOMPARE(table->cellAt(1, 0).columnSpan(), 2);
    QCOMPARE(cellText(1, 0), QStringLiteral("wide"));
    // "d" is the second cell of its row but stands in column 2, because "wide" takes up columns 0
    // and 1.
    QCOMPARE(cellText(1, 2), QStringLiteral("d"));
    QCOMPARE(table->cellAt(2, 0).columnSpan(), 1);
    // The span can start in a later column as well: from the edge at 1000 to the one at 3000.
    QCOMPARE(table->cellAt(2, 1).columnSpan(), 2);
    QCOMPARE(cellText(2, 1), QStringLiteral("right"));
    QCOMPARE(table->cellAt(3, 0).columnSpan(), 3);
    QCOMPARE(cellText(3, 0), QStringLiteral("whole"));
    // A row with the full set of edges after the spanning ones has single cells again, so spans do
    // not carry over to the next row.
    for (int column = 0; column < 3; ++column)
        QCOMPARE(table->cellAt(4, column).columnSpan(), 1);
    QCOMPARE(cellText(4, 2), QStringLiteral("h"));
    QCOMPARE(table->cellAt(5, 0).rowSpan(), 2);
    // Asking for row 6 returns the merged cell, which reports the row where it begins.
    QCOMPARE(table->cellAt(6, 0).row(), 5);
    QCOMPARE(cellText(5, 0), QStringLiteral("tall"));
    // The empty cell marked \clvmrg still takes its place in the row, so "k" falls into column 1
    // and not into column 0.
    QCOMPARE(cellText(6, 1), QStringLiteral("k"));
    QCOMPARE(cellText(6, 2), QStringLiteral("l"));
}

// Past the blocks a document's tables may hold, the rows that follow are lines: each cell
// after a tab, with a stop where the cell starts when the row has few cells. The grid ends
// between rows, and every table after it is lines from its first row.
void RtfLayoutTest::rowsPastTheGridAreLines() {
    // A row here has two cells of one paragraph, two blocks in all, so half of GridBlocks is the
    // number of rows that fit. Three more are written to go past the limit.
    constexpr int gridRows = RtfDocumentBuilder::GridBlocks / 2;
    // The row is defined once, and the rows written by the loop reuse that definition because no
    // new \trowd comes between them.
    QByteArray rtf = "{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl ";
    for (int row = 0; row < gridRows + 3; ++row)
        rtf +=
            "a" + QByteArray::number(row) + "\\cell b" + QByteArray::number(row) + "\\cell\\row ";
    rtf += "\\pard after\\par\\trowd";
    // A second table of ten cells, 600 twips wide each. It begins after the limit has been
    // reached, so none of it may become a table.
    for (int column = 1; column <= 10; ++column)
        rtf += "\\cellx" + QByteArray::number(column * 600);
    rtf += "\\pard\\intbl ";
    for (int column = 0; column < 10; ++column)
        rtf += "c" + QByteArray::number(column) + "\\cell ";
    rtf += "\\row}";
    const auto document = laidOut(rtf);

    const QList<QTextFrame*> tables = document->rootFrame()->childFrames();
    // Neither the surplus rows nor the second table has made a frame of its own.
    QCOMPARE(tables.size(), 1);
    auto* const table = qobject_cast<QTextTable*>(tables.front());
    QVERIFY(table);
    QCOMPARE(table->rows(), gridRows);
    // The last row within the limit is complete: its second cell has its text. The change to lines
    // therefore falls between two rows and not inside one.
    QCOMPARE(table->cellAt(gridRows - 1, 1).firstCursorPosition().block().text(),
             QStringLiteral("b%1").arg(gridRows - 1));

    for (int row = gridRows; row < gridRows + 3; ++row) {
        // The two cells of a surplus row stand in one paragraph, separated by a tab.
        const QTextCursor line = document->find(QStringLiteral("a%1\tb%1").arg(row));
        QVERIFY2(!line.isNull(), qPrintable(QString::number(row)));
        QVERIFY(!line.currentTable());
        const QTextCursor second = document->find(QStringLiteral("b%1").arg(row));
        QCOMPARE(xAt(*document, second.selectionStart()), 200.0); // 3000 twips
    }
    const QTextCursor after = document->find(QStringLiteral("after"));
    QVERIFY(!after.currentTable());
    // The paragraph after the table comes behind the rows that were turned into lines, so the
    // order of the text is kept.
    QVERIFY(after.selectionStart() >
            document->find(QStringLiteral("b%1").arg(gridRows + 2)).selectionEnd());

    // A row of many cells has its tabs at the default stops, every 720 twips.
    const QTextCursor wide = document->find(QStringLiteral("c0\tc1\tc2"));
    QVERIFY(!wide.isNull());
    QVERIFY(!wide.currentTable());
    QVERIFY(wide.block().blockFormat().tabPositions().isEmpty());
    // Two default stops of 720 twips are 1440, 96 pixels. The third cell would begin at 1200
    // twips, 80 pixels, so the value tells the two cases apart.
    QCOMPARE(xAt(*document, document->find(QStringLiteral("c2")).selectionStart()), 96.0);
}

// A cell that holds more paragraphs than the grid allows leaves it within the row: every
// paragraph is kept, in order, and the rest of the row follows on a line.
void RtfLayoutTest::cellPastTheGridGoesOnAsLines() {
    // Enough paragraphs in a single cell to exceed both the limit and the extra allowance, so the
    // grid has to be left before the cell ends.
    constexpr int paragraphs = RtfDocumentBuilder::GridBlocks + RtfDocumentBuilder::RowAllowance;
    QByteArray rtf = "{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl ";
    QString expected;
    for (int i = 0; i < paragraphs; ++i) {
        rtf += "p" + QByteArray::number(i) + "\\par ";
        expected += QStringLiteral("p%1\n").arg(i);
    }
    rtf += "last\\cell rest\\cell\\row\\pard after}";
    // What remains of the row is one line, with the second cell after a tab, followed by the
    // ordinary paragraph.
    expected += QStringLiteral("last\trest\nafter");
    const auto document = laidOut(rtf);

    // The first paragraph is still in the table and the last numbered one is not: the change
    // happened inside the cell.
    QVERIFY(document->find(QStringLiteral("p0")).currentTable());
    QVERIFY(!document->find(QStringLiteral("p%1").arg(paragraphs - 1)).currentTable());
    QVERIFY(!document->find(QStringLiteral("last\trest")).isNull());
    // Apart from the table's empty second cell, the text reads in order.
    QString shown = RtfPieceBreaks(*document).shownText(document->toRawText());
    shown.replace(QChar(0xFDD0), u'\n').replace(QChar(0xFDD1), u'\n'); // a table's bounds
    // simplified() turns each run of white space into one space. The empty cell and the kind of
    // break therefore do not matter, while a lost, repeated or misplaced paragraph still does.
    QCOMPARE(shown.simplified(), expected.simplified());
}

// \scaps shows small capitals; \expndtw widens every character by its twips.
void RtfLayoutTest::smallCapsAndSpacing() {
    // "spaced" and "tight" occur twice, first with changed spacing and then plain. The plain word
    // is the measure for the other, so no font width has to be written into the test.
    const QByteArray rtf = "{\\rtf1\\pard {\\scaps small} {\\caps\\scaps both} {\\expndtw30 "
                           "spaced} spaced {\\expndtw-15 tight} tight\\par}";
    RtfPlainModel model;
    RtfInterpreter interpreter(model);
    interpreter.run(rtf);
    QVERIFY(model.runContaining("small")->format.smallCaps);
    // The model keeps the spacing in twips as written; the conversion to pixels is checked on the
    // document below.
    QCOMPARE(model.runContaining("spaced")->format.letterSpacing, 30);

    const auto document = laidOut(rtf);
    const auto formatAt = [&](const QString& needle) {
        QTextCursor at(document.get());
        // QTextCursor::charFormat() describes the character before the cursor, so the position
        // goes one past the start of the word.
        at.setPosition(document->find(needle).selectionStart() + 1);
        return at.charFormat();
    };
    QCOMPARE(formatAt(QStringLiteral("small")).fontCapitalization(), QFont::SmallCaps);
    // With both switched on, \caps wins over \scaps.
    QCOMPARE(formatAt(QStringLiteral("both")).fontCapitalization(), QFont::AllUppercase);
    // Occurrences count from 1; a further search continues behind the match before it. The result
    // is the distance between the x of the word's two ends, so both must lie on one line.
    const auto width = [&](const QString& needle, int occurrence) {
        QTextCursor found = document->find(needle);
        for (int i = 1; i < occurrence; ++i)
            found = document->find(needle, found);
        return xAt(*document, found.selectionEnd()) - xAt(*document, found.selectionStart());
    };
    // 30 twips are 2 pixels, and each of the 6 letters gets them: the first "spaced" is 12 pixels
    // wider than the second.
    QVERIFY(qAbs(width(QStringLiteral("spaced"), 1) - width(QStringLiteral("spaced"), 2) -
                 6 * 2.0) < 0.5);
    // -15 twips take 1 pixel from each of 5 letters. The narrower word comes first in the text, so
    // it is subtracted from the second and the difference is 5.
    QVERIFY(qAbs(width(QStringLiteral("tight"), 2) - width(QStringLiteral("tight"), 1) - 5 * 1.0) <
            0.5);
}

// The application object created here has to exist before the tests run, because text layout needs
// it for its fonts.
QTEST_MAIN(RtfLayoutTest)
#include "tst_rtflayout.moc"
