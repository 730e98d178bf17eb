// Long paragraphs in a rich pane are held in several blocks, and thousands of short ones
// share blocks, so that they lay out quickly; the pane still shows and gives back every
// character, format and position as the paragraphs themselves would.
#include "platform/richtext/pageheight.h"
#include "platform/richtext/richtextpane.h"
#include "platform/rtf/rtfdocumentbuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// "w0 w1 w2 ..." up to at least `length` characters, no space at either end.
QString words(int length) {
    QString text;
    for (int i = 0; text.size() < length; ++i) {
        if (i > 0)
            text += u' ';
        text += u'w' + QString::number(i);
    }
    return text;
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("long.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A shown pane with the file loaded and laid out to its end.
void load(RichTextPane& pane, const QByteArray& rtf) {
    QTemporaryDir dir;
    pane.resize(600, 400);
    pane.show();
    pane.loadFromFile(writeFile(dir, rtf));
    (void)pane.document()->documentLayout()->documentSize();
}

bool isBold(const QTextCharFormat& format) {
    return format.fontWeight() >= QFont::Bold;
}

} // namespace

class LongParagraphTest : public QObject {
    Q_OBJECT

private slots:
    void everyCharacterKept_data();
    void everyCharacterKept();
    void formatsKept();
    void paragraphFormatOnPieces();
    void selectionAcrossPieces();
    void longLineOfPlainText();
    void manyParagraphs();
    void tallDocument();
    void veryManySpacedParagraphs();
};

void LongParagraphTest::everyCharacterKept_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    const QString text = words(20000);
    QTest::newRow("words") << "{\\rtf1 " + text.toLatin1() + "}" << text;
    QTest::newRow("words, then a paragraph")
        << "{\\rtf1 " + text.toLatin1() + "\\par next}" << text + "\nnext";
    QTest::newRow("one long word")
        << "{\\rtf1 " + QByteArray(10000, 'x') + " tail}" << QString(10000, u'x') + " tail";
    QTest::newRow("lines") << "{\\rtf1 " + QByteArray("line\\line ").repeated(3000) + "}"
                           << QString(u"line\u2028"_qs).repeated(3000);
    QTest::newRow("bold and plain runs without a space")
        << "{\\rtf1 " + QByteArray("{\\b x}y").repeated(10000) + "}"
        << QString(u"xy"_qs).repeated(10000);
    QTest::newRow("accents that combine")
        << "{\\rtf1 " + QByteArray("e\\u769?").repeated(6000) + "}"
        << QString(u"e\u0301"_qs).repeated(6000);
    QTest::newRow("characters beyond 16 bits")
        << "{\\rtf1 " + QByteArray("\\u-10179?\\u-8704?").repeated(5000) + "}"
        << QString(u"\U0001F600"_qs).repeated(5000);
    QTest::newRow("pictures") << "{\\rtf1 " + QByteArray("{\\pict}").repeated(5000) + "}"
                              << QString(5000, QChar(0xFFFC));
}

void LongParagraphTest::everyCharacterKept() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    RichTextPane pane;
    load(pane, rtf);
    QVERIFY2(pane.document()->blockCount() > 2, "the paragraph was not held in pieces");
    QCOMPARE(pane.textLength(), expected.size());
    QCOMPARE(pane.text(), expected);
    // No piece starts inside a character: with half a surrogate pair or a combining mark.
    for (QTextBlock block = pane.document()->firstBlock().next(); block.isValid();
         block = block.next()) {
        const QString blockText = block.text();
        if (blockText.isEmpty())
            continue;
        QVERIFY(!blockText.front().isLowSurrogate());
        QVERIFY(blockText.front().category() != QChar::Mark_NonSpacing);
    }
    QVERIFY(pane.document()->lastBlock().layout()->lineCount() > 0);
}

void LongParagraphTest::formatsKept() {
    // Bold stays on every x, off every y, in every piece.
    RichTextPane pane;
    load(pane, "{\\rtf1 " + QByteArray("{\\b x}y").repeated(10000) + "}");
    QVERIFY(pane.document()->blockCount() > 2);
    QString seen;
    for (QTextBlock block = pane.document()->firstBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QChar c : fragment.text())
                QCOMPARE(isBold(fragment.charFormat()), c == u'x');
            seen += fragment.text();
        }
    }
    QCOMPARE(seen, QString(u"xy"_qs).repeated(10000));

    // Words with bold ones among them: the runs on either side of each break keep theirs.
    RichTextPane spaced;
    load(spaced, "{\\rtf1 " + QByteArray("\\b ab\\b0  cd ").repeated(5000) + "}");
    QVERIFY(spaced.document()->blockCount() > 2);
    const QString text = spaced.text();
    QCOMPARE(text, QString(u"ab cd "_qs).repeated(5000));
    for (QTextBlock block = spaced.document()->firstBlock().next(); block.isValid();
         block = block.next()) {
        const int at = block.position() - 1; // the break, standing for a space
        for (int position : {at - 2, at - 1, at, at + 1, at + 2}) {
            spaced.setSelStart(position);
            spaced.setSelLength(1);
            QCOMPARE(spaced.selectedText(), text.mid(position, 1));
            if (position == at)
                continue; // the cursor reads the format of the character after a break
            QCOMPARE(isBold(spaced.textCursor().charFormat()),
                     text[position] == u'a' || text[position] == u'b');
        }
    }
}

void LongParagraphTest::paragraphFormatOnPieces() {
    // Space before and the first-line indent on the first piece, space after on the last,
    // alignment on all; no gap between pieces; the next paragraph has its own format whole.
    RichTextPane pane;
    load(pane,
         "{\\rtf1\\pard\\sb240\\sa480\\fi720\\qj " + words(12000).toLatin1() + "\\par next\\par}");
    QTextDocument* document = pane.document();
    QVERIFY(document->blockCount() >= 4);
    const QTextBlock next = document->lastBlock().previous();
    QCOMPARE(next.text(), u"next"_qs);
    QTextBlock block = document->firstBlock();
    QCOMPARE(block.blockFormat().topMargin(), 16.0);
    QCOMPARE(block.blockFormat().textIndent(), 48.0);
    QCOMPARE(block.blockFormat().bottomMargin(), 0.0);
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (block = block.next(); block != next; block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        QCOMPARE(format.alignment(), Qt::AlignJustify);
        QCOMPARE(format.topMargin(), 0.0);
        QCOMPARE(format.textIndent(), 0.0);
        QCOMPARE(format.bottomMargin(), block.next() == next ? 32.0 : 0.0);
        QCOMPARE(layout->blockBoundingRect(block).top(),
                 layout->blockBoundingRect(block.previous()).bottom());
    }
    QCOMPARE(next.blockFormat().topMargin(), 16.0);
    QCOMPARE(next.blockFormat().textIndent(), 48.0);
}

void LongParagraphTest::selectionAcrossPieces() {
    // Positions are those of the text: a selection over a break gives back the text as it
    // is, and so does copying it.
    const QString text = words(12000);
    RichTextPane pane;
    load(pane, "{\\rtf1 " + text.toLatin1() + "}");
    const int at = pane.document()->firstBlock().next().position() - 1;
    QCOMPARE(pane.text()[at], u' ');
    const int start = int(text.lastIndexOf(u' ', at - 1)) + 1;
    const int end = int(text.indexOf(u' ', at + 1));
    pane.setSelStart(start);
    pane.setSelLength(end - start);
    QCOMPARE(pane.selStart(), start);
    QCOMPARE(pane.selLength(), end - start);
    QCOMPARE(pane.selectedText(), text.mid(start, end - start));
    pane.richEditor()->copy();
    QCOMPARE(QApplication::clipboard()->text(), text.mid(start, end - start));

    // After a break that stands for no character, positions still count only the text's.
    RichTextPane word;
    load(word, "{\\rtf1 " + QByteArray(9000, 'x') + " tail}");
    const int tail = int(word.text().indexOf(u"tail"_qs));
    QCOMPARE(tail, 9001);
    word.setSelStart(tail);
    word.setSelLength(4);
    QCOMPARE(word.selStart(), tail);
    QCOMPARE(word.textCursor().selectedText(), u"tail"_qs);
    QCOMPARE(word.selectedText(), u"tail"_qs);
    word.setSelStart(1990);
    word.setSelLength(20);
    QCOMPARE(word.selectedText(), QString(20, u'x'));
    word.richEditor()->copy();
    QCOMPARE(QApplication::clipboard()->text(), QString(20, u'x'));
}

void LongParagraphTest::longLineOfPlainText() {
    // Plain text in a rich pane: a long line is held in pieces too, and every character
    // comes back.
    const QString text = words(12000) + u'\n' + QString(7000, u'x') + u"\n\nend"_qs;
    RichTextPane pane;
    pane.resize(600, 400);
    pane.show();
    pane.setText(text);
    QVERIFY(pane.document()->blockCount() > 6);
    QCOMPARE(pane.text(), text);
    QCOMPARE(pane.firstLine(), words(12000));
    (void)pane.document()->documentLayout()->documentSize();
    QVERIFY(pane.document()->lastBlock().layout()->lineCount() > 0);

    // Thousands of lines share blocks, and come back as they were.
    QStringList lines;
    for (int i = 0; i < 6000; ++i)
        lines += i % 7 == 3 ? QString() : u"line\t"_qs + QString::number(i);
    lines += u"one\u2028two"_qs;
    const QString many = lines.join(u'\n');
    pane.setText(many);
    QVERIFY(pane.document()->blockCount() < 3000);
    QCOMPARE(pane.text(), many);
    pane.setText(u"short\ntext"_qs);
    QCOMPARE(pane.document()->blockCount(), 2);
    QCOMPARE(pane.text(), u"short\ntext"_qs);
}

void LongParagraphTest::manyParagraphs() {
    // Thousands of paragraphs, some empty, some bold, some with a tab or a line break;
    // then centred ones, a right-to-left one, one with space after, and a table.
    QByteArray rtf = "{\\rtf1\\ansi ";
    QStringList lines;
    for (int i = 0; i < 6000; ++i) {
        if (i % 50 == 7) {
            rtf += "\\par ";
            lines += QString();
        } else if (i % 100 == 11) {
            rtf += "two\\line lines\\par ";
            lines += u"two\u2028lines"_qs;
        } else if (i % 10 == 3) {
            rtf += "{\\b bold " + QByteArray::number(i) + "}\\par ";
            lines += u"bold "_qs + QString::number(i);
        } else if (i % 10 == 5) {
            rtf += "a\\tab " + QByteArray::number(i) + "\\par ";
            lines += u"a\t"_qs + QString::number(i);
        } else {
            rtf += "line " + QByteArray::number(i) + "\\par ";
            lines += u"line "_qs + QString::number(i);
        }
    }
    for (int i = 0; i < 5; ++i) {
        rtf += "\\pard\\qc centred " + QByteArray::number(i) + "\\par ";
        lines += u"centred "_qs + QString::number(i);
    }
    rtf += "\\pard \\u1513?\\u1500?\\u1493?\\u1501?\\par after\\par ";
    lines += u"\u05E9\u05DC\u05D5\u05DD"_qs;
    lines += u"after"_qs;
    rtf += "\\pard\\sa240 spaced\\par\\pard last\\par ";
    lines += u"spaced"_qs;
    lines += u"last"_qs;
    rtf += "\\trowd\\cellx3000\\pard\\intbl cell\\cell\\row\\pard end}";
    RichTextPane pane;
    load(pane, rtf);
    QTextDocument* document = pane.document();
    QVERIFY2(document->blockCount() < 3000, "short paragraphs did not share blocks");

    // Every character, each paragraph end as a line break.
    const QString text = pane.text();
    const QString expected = lines.join(u'\n') + u'\n';
    QCOMPARE(text.left(expected.size()), expected);
    QVERIFY(text.endsWith(u"end"_qs));
    QCOMPARE(pane.firstLine(), u"line 0"_qs);

    // Positions, selection and copying as for separate paragraphs.
    const int at = int(text.indexOf(u"line 4502\nbold 4503"_qs));
    pane.setSelStart(at);
    pane.setSelLength(19);
    QCOMPARE(pane.selectedText(), u"line 4502\nbold 4503"_qs);
    pane.richEditor()->copy();
    QCOMPARE(QApplication::clipboard()->text(), u"line 4502\nbold 4503"_qs);
    pane.setSelStart(at + 10);
    pane.setSelLength(4);
    QVERIFY(isBold(pane.textCursor().charFormat()));

    // Paragraphs of another format, right-to-left text and the table have blocks of their own.
    const QTextBlock centred = document->findBlock(int(text.indexOf(u"centred 0"_qs)));
    QCOMPARE(centred.blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(centred.previous().blockFormat().alignment(), Qt::AlignLeft);
    const QTextBlock hebrew = document->findBlock(int(text.indexOf(u"\u05E9"_qs)));
    QCOMPARE(hebrew.text(), lines[6005]);
    QCOMPARE(hebrew.textDirection(), Qt::RightToLeft);
    const QTextBlock last = document->findBlock(int(text.indexOf(u"last"_qs)));
    QCOMPARE(last.text(), u"last"_qs);

    // Laid out, the lines stand where separate paragraphs would put them: the same text
    // set as plain paragraphs, all in one format, is as tall.
    QStringList plainLines;
    QByteArray plainRtf = "{\\rtf1 ";
    for (int i = 0; i < 5000; ++i) {
        plainLines += i % 9 == 4 ? QString() : u"line "_qs + QString::number(i);
        plainRtf += plainLines.back().toLatin1() + "\\par ";
    }
    RichTextPane joined;
    load(joined, plainRtf + "}");
    QVERIFY(joined.document()->blockCount() < 3000);
    RichTextPane separate;
    separate.resize(600, 400);
    separate.show();
    separate.richEditor()->setPlainText(plainLines.join(u'\n') + u'\n');
    QCOMPARE(separate.document()->blockCount(), 5001);
    QCOMPARE(joined.text(), separate.text());
    QCOMPARE(joined.document()->documentLayout()->documentSize(),
             separate.document()->documentLayout()->documentSize());
}

QTEST_MAIN(LongParagraphTest)
// Qt's layout never finishes a document without a page height once a line would cross
// 8,388,607 pixels; the pane's documents keep a page height, also when the pane is resized
// deep in one.
void LongParagraphTest::tallDocument() {
    RichTextPane pane;
    load(pane, "{\\rtf1 \\sl-31680 " + QByteArray("a\\par ").repeated(5000) + "}");
    QTextDocument* document = pane.document();
    QVERIFY(document->documentLayout()->documentSize().height() > 10'000'000);

    QScrollBar* bar = pane.richEditor()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(bar->value() > 10'000'000);
    pane.resize(pane.width() + 100, pane.height());
    QTRY_COMPARE(pane.richEditor()->viewport()->width() > 600, true);
    QCOMPARE(document->pageSize().height(), PageHeight::Pixels);
    QVERIFY(document->documentLayout()->documentSize().height() > 10'000'000);
    QVERIFY(bar->value() > 8'000'000);
}

// In a document of very many paragraphs, space before and after and first-line indents go,
// and paragraphs with a line break share blocks too; every character and break is still
// there.
void LongParagraphTest::veryManySpacedParagraphs() {
    constexpr int count = int(RtfDocumentBuilder::CompactAfter) + 10;
    QByteArray rtf = "{\\rtf1\\sb120\\sa240\\fi300 ";
    QString expected;
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(i);
        if (i % 2 == 0) {
            rtf += "p" + number + "\\par ";
            expected += u'p' + QString::number(i) + u'\n';
        } else {
            rtf += "q" + number + "\\line r" + number + "\\par ";
            expected += u'q' + QString::number(i) + u"\nr"_qs + QString::number(i) + u'\n';
        }
    }
    RichTextPane pane;
    load(pane, rtf + "}");
    QTextDocument* document = pane.document();
    QVERIFY2(document->blockCount() < count / 20, "spaced paragraphs did not share blocks");
    // Where paragraphs share blocks, a line break reads back as a paragraph end.
    QCOMPARE(pane.text().replace(QChar::LineSeparator, u'\n'), expected);
    const QTextBlockFormat first = document->firstBlock().blockFormat();
    QCOMPARE(first.bottomMargin(), 0.0);
    QCOMPARE(first.textIndent(), 0.0);
}

#include "tst_longparagraphs.moc"
