// Long paragraphs in a rich pane. They are held in several blocks so that they lay out
// quickly; the pane still shows and gives back every character, format and position as
// one paragraph would.
#include "platform/textpane.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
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
}

QTEST_MAIN(LongParagraphTest)
#include "tst_longparagraphs.moc"
