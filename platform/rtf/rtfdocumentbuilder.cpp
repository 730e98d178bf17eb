#include "platform/rtf/rtfdocumentbuilder.h"

#include "platform/rtf/jpegdecoder.h"
#include "platform/rtf/rtfpieces.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace {

constexpr qreal kTwipsPerPixel = 15.0;    // 1440 twips an inch at 96 pixels an inch
constexpr int kMaxPictureSide = 4096;     // pixels shown for a picture
constexpr int kMaxPlaceholderSide = 1024; // pixels shown for a picture that is not decoded
constexpr int kMaxPictures = 1024;        // decoded pictures in one document
const QUrl kPlaceholderName(QStringLiteral("rtfpicture:placeholder"));
constexpr int kMaxDefaultStops = 64; // written out past the paragraph's own stops
constexpr size_t kConvertedFormats = 8;
constexpr qsizetype kMaxFonts = 256; // families in sizes and styles, in one document

QImage decodePng(const QByteArray& bytes, qint64 maxPixels) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    QImage image = reader.read();
    // The format a pane draws from, so that showing it copies nothing.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    return image;
}

// A framed grey box with a cross, standing for every picture that is not shown; drawn
// small once and scaled where it shows.
QImage placeholder() {
    constexpr int side = 64;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawRect(0, 0, side - 1, side - 1);
    painter.drawLine(0, 0, side - 1, side - 1);
    painter.drawLine(0, side - 1, side - 1, 0);
    return image;
}

QTextOption::TabType tabType(RtfTabStop::Kind kind) {
    switch (kind) {
    case RtfTabStop::Kind::Right:
        return QTextOption::RightTab;
    case RtfTabStop::Kind::Center:
        return QTextOption::CenterTab;
    case RtfTabStop::Kind::Decimal:
        return QTextOption::DelimiterTab;
    case RtfTabStop::Kind::Left:
        break;
    }
    return QTextOption::LeftTab;
}

// The paragraph's tab stops as Qt wants them. A stop in the file is measured from the
// paragraph's left edge, a Qt tab position from where the line starts: the first line starts
// at the left indent plus the first-line indent, later lines at the left indent. One list
// serves every line of a block, so it is made for the first line, where bullets, numbers
// and the columns of a list are; on later lines of a paragraph with a first-line indent,
// tabs land that indent away. With a hanging indent, the left indent is a stop of its own
// for the first line. Past the last stop come default stops, every `defaultTab` from the
// left edge; Qt's own run from the line start, so they are written out where the two differ.
// Empty where Qt's defaults already fall in the right places.
QList<QTextOption::Tab> tabPositions(const RtfParaFormat& format, int defaultTab) {
    const int lineStart = format.leftIndent + format.firstIndent;
    const bool hanging = format.firstIndent < 0;
    const bool defaultsDiffer = lineStart % defaultTab != 0;
    if (format.tabs.isEmpty() && !hanging && !defaultsDiffer)
        return {};

    QList<QTextOption::Tab> tabs;
    int last = lineStart;
    const auto add = [&](int position, QTextOption::TabType type) {
        if (position <= last)
            return; // a stop at or before the line start never catches a tab
        tabs.append(QTextOption::Tab((position - lineStart) / kTwipsPerPixel, type,
                                     type == QTextOption::DelimiterTab ? QChar(u'.') : QChar()));
        last = position;
    };
    bool indentStop = hanging;
    for (const RtfTabStop& stop : format.tabs) {
        if (indentStop && stop.position >= format.leftIndent) {
            if (stop.position > format.leftIndent)
                add(format.leftIndent, QTextOption::LeftTab);
            indentStop = false;
        }
        add(stop.position, tabType(stop.kind));
    }
    if (indentStop)
        add(format.leftIndent, QTextOption::LeftTab);
    if (defaultsDiffer) {
        int next = (qMax(last, 0) / defaultTab + 1) * defaultTab;
        for (int i = 0; i < kMaxDefaultStops && next <= kRtfMaxTwips; ++i, next += defaultTab)
            add(next, QTextOption::LeftTab);
    }
    return tabs;
}

bool endsPiece(QChar c) {
    return c == u' ' || c == QChar::LineSeparator;
}

// Whether a piece may end before text[i] without parting a character from what belongs to
// it: the second half of a surrogate pair, a combining mark, a joiner or a variation
// selector.
bool mayEndBefore(const QString& text, qsizetype i) {
    const QChar c = text[i];
    if (c.isLowSurrogate() || c.unicode() == 0x200D ||
        (c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F))
        return false;
    if (i > 0 && text[i - 1].unicode() == 0x200D)
        return false;
    const QChar::Category category = c.category();
    return category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
           category != QChar::Mark_Enclosing;
}

// Whether the text holds a character that could make its paragraph right-to-left or be
// reordered with the text around it.
bool holdsRightToLeft(const QString& text) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x0590)
            continue;
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < size && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(u, text[++i].unicode());
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument* document)
    : m_document(document) {
    m_document->clear();
    m_document->setUndoRedoEnabled(false);
    defaultTabWidth(m_defaultTab);
    m_cursor = QTextCursor(m_document);
    m_cursor.beginEditBlock();
}

RtfDocumentBuilder::~RtfDocumentBuilder() {
    if (m_finished || m_paused)
        return;
    try {
        flushText();
    } catch (...) { // out of memory: the document keeps what it has
    }
    m_cursor.endEditBlock();
}

void RtfDocumentBuilder::pause() {
    if (m_paused || m_finished)
        return;
    flushText();
    m_cursor.endEditBlock();
    m_paused = true;
}

void RtfDocumentBuilder::resume() {
    if (!m_paused)
        return;
    m_cursor.beginEditBlock();
    m_paused = false;
}

// Text waits while it keeps one format and the cursor does not move, so that a block of
// short paragraphs costs Qt one insertion rather than two for each paragraph.
void RtfDocumentBuilder::queueText(const QString& text, const QTextCharFormat& f) {
    if (!m_queued.isEmpty() && !(f == m_queuedFormat))
        flushText();
    if (m_queued.isEmpty())
        m_queuedFormat = f;
    m_queued += text;
}

void RtfDocumentBuilder::flushText() {
    if (m_queued.isEmpty())
        return;
    m_cursor.insertText(m_queued, m_queuedFormat);
    m_queued.resize(0); // keeps its room for the next block
}

int RtfDocumentBuilder::position() const {
    return m_cursor.position() + int(m_queued.size());
}

const QTextCharFormat& RtfDocumentBuilder::charFormat(const RtfCharFormat& format) {
    const size_t id = static_cast<size_t>(format.id);
    if (id >= m_charFormats.size())
        m_charFormats.resize(id + 1);
    std::optional<QTextCharFormat>& slot = m_charFormats[id];
    if (!slot) {
        QTextCharFormat f;
        if (format.bold)
            f.setFontWeight(QFont::Bold);
        if (format.italic)
            f.setFontItalic(true);
        if (format.underline)
            f.setFontUnderline(true);
        if (format.strike)
            f.setFontStrikeOut(true);
        if (format.caps)
            f.setFontCapitalization(QFont::AllUppercase);
        else if (format.smallCaps)
            f.setFontCapitalization(QFont::SmallCaps);
        if (format.letterSpacing) {
            f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            f.setFontLetterSpacing(format.letterSpacing / kTwipsPerPixel);
        }
        if (format.vertical == RtfCharFormat::Vertical::Super)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (format.vertical == RtfCharFormat::Vertical::Sub)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (ownFont(format)) {
            if (format.fontSizeHalfPoints > 0)
                f.setFontPointSize(format.fontSizeHalfPoints / 2.0);
            if (!format.fontFamily.isEmpty())
                f.setFontFamilies({format.fontFamily});
        }
        if (format.foreground.isValid())
            f.setForeground(format.foreground);
        if (format.background.isValid())
            f.setBackground(format.background);
        if (!format.href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(format.href);
            f.setFontUnderline(true);
            if (!format.foreground.isValid())
                f.setForeground(QColor(0x05, 0x63, 0xC1));
        }
        slot = f;
    }
    return *slot;
}

// Qt finds and opens a font for every family, size and style a document uses, at a
// millisecond or more each: past a few hundred, runs in fonts not seen yet show in the
// pane's own family and size.
bool RtfDocumentBuilder::ownFont(const RtfCharFormat& format) {
    const QString key = format.fontFamily + u'\n' + QString::number(format.fontSizeHalfPoints) +
                        QChar(u'0' + format.bold + 2 * format.italic + 4 * format.smallCaps);
    if (m_fonts.contains(key))
        return true;
    if (m_fonts.size() >= kMaxFonts)
        return false;
    m_fonts.insert(key);
    return true;
}

void RtfDocumentBuilder::setBlockFormat(const RtfParaFormat& format) {
    // Tab positions only where a tab is: they cost on every block that carries them.
    const bool tabs = m_blockTabs > 0;
    if (format == m_blockFormat && tabs == m_blockFormatTabs)
        return;
    // Formats come back again and again (a list alternating two kinds of paragraph); the
    // document's own copy of a converted format is found again by identity, not compared.
    for (const ConvertedBlockFormat& known : m_convertedFormats) {
        if (known.tabs == tabs && known.format == format) {
            m_cursor.setBlockFormat(known.converted);
            m_blockFormat = format;
            m_blockFormatTabs = tabs;
            m_blockFormatQt = known.converted;
            return;
        }
    }
    QTextBlockFormat f;
    switch (format.alignment) {
    case RtfParaFormat::Alignment::Left:
        f.setAlignment(Qt::AlignLeft);
        break;
    case RtfParaFormat::Alignment::Center:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case RtfParaFormat::Alignment::Right:
        f.setAlignment(Qt::AlignRight);
        break;
    case RtfParaFormat::Alignment::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    if (format.leftIndent)
        f.setLeftMargin(format.leftIndent / kTwipsPerPixel);
    if (format.rightIndent)
        f.setRightMargin(format.rightIndent / kTwipsPerPixel);
    if (format.firstIndent)
        f.setTextIndent(format.firstIndent / kTwipsPerPixel);
    if (format.spaceBefore)
        f.setTopMargin(format.spaceBefore / kTwipsPerPixel);
    if (format.spaceAfter)
        f.setBottomMargin(format.spaceAfter / kTwipsPerPixel);
    if (format.lineSpacing != 0) {
        if (format.lineMultiple && format.lineSpacing > 0)
            f.setLineHeight(format.lineSpacing * 100.0 / 240.0,
                            QTextBlockFormat::ProportionalHeight);
        else if (format.lineSpacing > 0)
            f.setLineHeight(format.lineSpacing / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(-format.lineSpacing / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    }
    if (tabs) {
        const QList<QTextOption::Tab> positions = tabPositions(format, m_defaultTab);
        if (!positions.isEmpty())
            f.setTabPositions(positions);
    }
    const QColor shade =
        rtfShadingColour(format.shadingBackground, format.shadingPattern, format.shading);
    if (shade.isValid())
        f.setBackground(shade);
    m_cursor.setBlockFormat(f);
    m_blockFormat = format;
    m_blockFormatTabs = tabs;
    m_blockFormatQt = m_cursor.blockFormat();
    ConvertedBlockFormat converted{format, tabs, m_blockFormatQt};
    if (m_convertedFormats.size() < kConvertedFormats)
        m_convertedFormats.push_back(std::move(converted));
    else
        m_convertedFormats[m_nextConverted++ % kConvertedFormats] = std::move(converted);
}

void RtfDocumentBuilder::text(const QString& text, const RtfCharFormat& format) {
    insertText(text, charFormat(format));
}

void RtfDocumentBuilder::insertText(const QString& text, const QTextCharFormat& f) {
    const qsizetype size = text.size();
    if (m_joinAt >= 0 && m_blockLength + size >= MaxUnbroken)
        separateParagraph(); // the block is full
    if (const int tabs = int(text.count(u'\t'))) {
        m_paragraphTabs += tabs;
        m_blockTabs += tabs;
    }
    // In a document of very many paragraphs, a line break may share a block with paragraph
    // ends (paragraphsExpected); the text the pane gives back has a paragraph end there.
    if (!m_paragraphApart &&
        ((!m_compact && text.contains(QChar::LineSeparator)) || holdsRightToLeft(text)))
        m_paragraphApart = true;
    m_lastCharFormat = f;
    if (m_blockLength + size < PieceLength && m_unbroken + size < MaxUnbroken) {
        // No piece can end in this run.
        queueText(text, f);
        m_blockLength += int(size);
        qsizetype last = size - 1;
        while (last >= 0 && !endsPiece(text[last]))
            --last;
        m_unbroken = last < 0 ? m_unbroken + int(size) : int(size - 1 - last);
        return;
    }
    qsizetype from = 0; // the start of what is not inserted yet
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (endsPiece(c)) {
            if (m_blockLength >= PieceLength) {
                insertRun(text, from, i, f);
                endPiece(c.unicode()); // the break stands for the character
                from = i + 1;
                continue;
            }
            ++m_blockLength;
            m_unbroken = 0;
            continue;
        }
        if (m_unbroken >= MaxUnbroken &&
            (mayEndBefore(text, i) || (m_unbroken >= 2 * MaxUnbroken && !c.isLowSurrogate()))) {
            insertRun(text, from, i, f);
            endPiece(0);
            from = i;
        }
        ++m_blockLength;
        ++m_unbroken;
    }
    insertRun(text, from, size, f);
}

void RtfDocumentBuilder::insertRun(const QString& text, qsizetype from, qsizetype to,
                                   const QTextCharFormat& f) {
    if (to <= from)
        return;
    queueText(from == 0 && to == text.size() ? text : text.mid(from, to - from), f);
}

void RtfDocumentBuilder::endPiece(char16_t replaced) {
    if (m_paragraphStart < 0)
        m_paragraphStart = m_cursor.block().position();
    // The piece takes the paragraph's format when the paragraph ends (formatPieces).
    QTextBlockFormat piece = m_blockFormatQt;
    piece.setProperty(kRtfPieceProperty, int(replaced));
    flushText();
    m_cursor.insertBlock(piece, m_lastCharFormat);
    ++m_pieces;
    if (m_table)
        ++m_gridBlocks;
    m_blockLength = 0;
    m_unbroken = 0;
}

// Gives the paragraph that ends in the current block its format; when it is in pieces,
// space before and the first-line indent go to the first piece only, space after to the
// last only.
void RtfDocumentBuilder::formatParagraph(const RtfParaFormat& format) {
    if (m_paragraphStart < 0) {
        setBlockFormat(format);
        return;
    }
    const QVariant lastPiece = m_cursor.blockFormat().property(kRtfPieceProperty);
    setBlockFormat(format);
    const QTextBlock last = m_cursor.block();
    const QTextBlockFormat whole = m_blockFormatQt;
    QTextBlockFormat first = whole;
    first.clearProperty(QTextFormat::BlockBottomMargin);
    QTextBlockFormat later = whole;
    later.clearProperty(QTextFormat::BlockTopMargin);
    later.clearProperty(QTextFormat::TextIndent);
    QTextBlockFormat middle = later;
    middle.clearProperty(QTextFormat::BlockBottomMargin);

    QTextBlock block = m_document->findBlock(m_paragraphStart);
    QTextCursor(block).setBlockFormat(first);
    for (block = block.next(); block.isValid(); block = block.next()) {
        QTextBlockFormat f = block == last ? later : middle;
        f.setProperty(kRtfPieceProperty,
                      block == last ? lastPiece : block.blockFormat().property(kRtfPieceProperty));
        QTextCursor(block).setBlockFormat(f);
        if (block == last)
            break;
    }
    m_paragraphStart = -1;
}

void RtfDocumentBuilder::picture(const RtfPicture& picture, const RtfCharFormat& format) {
    if (m_joinAt >= 0 && m_blockLength + 1 >= MaxUnbroken)
        separateParagraph();
    if (m_unbroken >= MaxUnbroken)
        endPiece(0);
    ++m_blockLength;
    ++m_unbroken;
    // Decoded pictures share one budget of pixels and a bounded number of resources;
    // past either, a picture shows the placeholder.
    QImage image;
    if (m_pictures < kMaxPictures && m_pixelsLeft > 0) {
        if (picture.kind == RtfPicture::Kind::Png)
            image = decodePng(picture.data, m_pixelsLeft);
        else if (picture.kind == RtfPicture::Kind::Jpeg)
            image = decodeJpeg(picture.data, m_pixelsLeft);
    }

    // Shown size: the goal size scaled, else the picture's own size.
    QSize size;
    if (picture.widthGoal > 0 && picture.heightGoal > 0)
        size = QSize(qRound(picture.widthGoal * picture.scaleX / 100.0 / kTwipsPerPixel),
                     qRound(picture.heightGoal * picture.scaleY / 100.0 / kTwipsPerPixel));
    else if (!image.isNull())
        size = image.size();
    else
        size = QSize(32, 32);
    if (image.isNull()) {
        if (size.width() > kMaxPlaceholderSide || size.height() > kMaxPlaceholderSide)
            size.scale(kMaxPlaceholderSide, kMaxPlaceholderSide, Qt::KeepAspectRatio);
        size = size.expandedTo(QSize(4, 4));
        if (!m_placeholderAdded) {
            m_document->addResource(QTextDocument::ImageResource, kPlaceholderName, placeholder());
            m_placeholderAdded = true;
        }
        // Runs of placeholders alike reuse one format.
        if (m_placeholderFormatId != format.id || m_placeholderFormat.width() != size.width() ||
            m_placeholderFormat.height() != size.height()) {
            m_placeholderFormat = imageFormat(format, kPlaceholderName.toString(), size);
            m_placeholderFormatId = format.id;
        }
        flushText();
        m_cursor.insertImage(m_placeholderFormat);
        return;
    }
    m_pixelsLeft -= qint64(image.width()) * image.height();
    const QString name = QStringLiteral("rtfpicture:%1").arg(++m_pictures);
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    size = size.boundedTo(QSize(kMaxPictureSide, kMaxPictureSide)).expandedTo(QSize(4, 4));
    flushText();
    m_cursor.insertImage(imageFormat(format, name, size));
}

QTextImageFormat RtfDocumentBuilder::imageFormat(const RtfCharFormat& format, const QString& name,
                                                 QSize size) {
    QTextImageFormat f;
    f.merge(charFormat(format));
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    return f;
}

// In a document of very many paragraphs, what keeps paragraphs from sharing blocks goes:
// space before and after, and first-line indents (paragraphsExpected).
RtfParaFormat RtfDocumentBuilder::compacted(const RtfParaFormat& format) {
    RtfParaFormat shown = format;
    shown.spaceBefore = shown.spaceAfter = shown.firstIndent = 0;
    return shown;
}

void RtfDocumentBuilder::paragraphEnd(const RtfParaFormat& format) {
    if (m_compact && (format.spaceBefore || format.spaceAfter || format.firstIndent)) {
        paragraphEnd(compacted(format));
        return;
    }
    if (m_table && ++m_gridBlocks >= GridBlocks + RowAllowance) {
        // A cell that goes on and on: the rest of it, and of its row, is a line.
        formatParagraph(format);
        leaveGrid(true);
        return;
    }
    const bool inPieces = m_paragraphStart >= 0;
    settleParagraph(format);
    const bool join = !inPieces && mayJoin(format);
    if (join || m_joinAt >= 0)
        markJoined();
    if (join) {
        // Qt spends time on every block: past a few thousand, the next paragraph shares
        // this block, after a line separator that stands for the paragraph end.
        m_joinBase = m_lastCharFormat;
        m_joinAt = position();
        queueText(QString(QChar::LineSeparator), m_lastCharFormat);
        ++m_pieces;
        ++m_blockLength;
        m_blockLengthAtJoin = m_blockLength;
        m_unbroken = 0;
    } else {
        // Explicit formats spare the cursor looking up the current ones.
        flushText();
        m_cursor.insertBlock(m_blockFormatQt, m_lastCharFormat);
        m_joinAt = -1;
        m_blockTabs = 0;
        m_blockLength = 0;
        m_unbroken = 0;
    }
    m_paragraphTabs = 0;
    m_paragraphApart = false;
    m_paragraphBegin = position();
}

// Gives the paragraph that has just ended its format, first taking it out of the block it
// shares when its format or its content sets it apart; past MaxBlocks it stays, in the
// block's format.
void RtfDocumentBuilder::settleParagraph(const RtfParaFormat& format) {
    if (m_joinAt >= 0 && saturated()) {
        const RtfParaFormat shared = m_blockFormat;
        formatParagraph(shared);
        return;
    }
    if (m_joinAt >= 0 && (m_paragraphApart || !(format == m_blockFormat)))
        separateParagraph();
    formatParagraph(format);
}

// A paragraph shares its block with the next one only where nothing shows the difference
// between a line separator and a block break: no space before or after, no first-line
// indent, no right-to-left text, outside tables; and while the block is short. A paragraph
// with a line separator of its own keeps a block of its own, so that every separator of
// a shared block ends a paragraph (unless the document is compact). Tabs bound a shared
// block with tab stops: there, Qt measures each tab against everything after it in the
// block. Past MaxBlocks, only tables, length and tabs keep paragraphs apart.
bool RtfDocumentBuilder::mayJoin(const RtfParaFormat& format) const {
    if (m_table || m_blockLength >= MaxUnbroken ||
        (m_blockTabs >= TabsPerSharedBlock &&
         m_blockFormatQt.hasProperty(QTextFormat::TabPositions)))
        return false;
    return saturated() || (!m_paragraphApart && format.spaceBefore == 0 && format.spaceAfter == 0 &&
                           format.firstIndent == 0 && m_document->blockCount() >= JoinAfter);
}

bool RtfDocumentBuilder::saturated() const {
    return m_document->blockCount() >= MaxBlocks;
}

// Marks the current block as one whose line separators all end paragraphs; a new block
// format for the paragraph just ended may have dropped the mark.
void RtfDocumentBuilder::markJoined() {
    QTextBlockFormat format = m_cursor.blockFormat();
    if (format.boolProperty(kRtfJoinedProperty))
        return;
    format.setProperty(kRtfJoinedProperty, true);
    m_cursor.setBlockFormat(format);
}

// The current paragraph leaves the block it shares with the paragraphs before it: the line
// separator before it becomes a block break, the block keeping the format they share.
void RtfDocumentBuilder::separateParagraph() {
    if (m_joinAt < 0)
        return;
    flushText();
    QTextCursor at(m_document);
    at.setPosition(m_joinAt);
    at.setPosition(m_joinAt + 1, QTextCursor::KeepAnchor);
    at.removeSelectedText();
    at.insertBlock(m_blockFormatQt, m_joinBase);
    --m_pieces;
    m_blockLength -= m_blockLengthAtJoin;
    m_blockTabs = m_paragraphTabs;
    m_joinAt = -1;
}

void RtfDocumentBuilder::cellStart(int columnsHint, int leftEdge) {
    if (!m_rowsAsLines && m_gridBlocks >= GridBlocks &&
        (!m_table || m_rowEnded || m_gridBlocks >= GridBlocks + RowAllowance))
        leaveGrid(false);
    if (m_rowsAsLines) {
        cellStartInLine(columnsHint, leftEdge);
        return;
    }
    separateParagraph();
    flushText();
    const int columns = qBound(1, columnsHint, 64);
    if (!m_table) {
        // A table inserted in a non-empty block would split it; start it on its own.
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellPadding(2);
        format.setCellSpacing(0);
        m_table = m_cursor.insertTable(1, columns, format);
        m_row = 0;
        m_column = 0;
        m_gridBlocks += columns;
    } else if (m_rowEnded) {
        // Rows are added in growing batches, the surplus removed when the table ends: each
        // addition makes the table index all its cells again.
        if (m_row + 1 >= m_table->rows())
            m_table->appendRows(std::clamp(m_table->rows(), 1, 1024));
        ++m_row;
        m_column = 0;
        m_gridBlocks += m_table->columns(); // every cell of a row is laid out
    } else {
        ++m_column;
    }
    if (m_column >= m_table->columns()) {
        if (m_table->columns() >= 64)
            m_column = m_table->columns() - 1; // more cells than that share the last one
        else {
            m_gridBlocks += (m_column + 1 - m_table->columns()) * (m_row + 1);
            m_table->appendColumns(m_column + 1 - m_table->columns());
        }
    }
    m_rowEnded = false;
    m_cursor = m_table->cellAt(m_row, m_column).lastCursorPosition();
    forgetBlock();
    if (m_cursor.position() != m_table->cellAt(m_row, m_column).firstPosition()) {
        m_cursor.insertBlock(QTextBlockFormat()); // a cell shared by surplus cells
        ++m_gridBlocks;
    }
}

void RtfDocumentBuilder::forgetBlock() {
    m_blockFormat = RtfParaFormat();
    m_blockFormatQt = QTextBlockFormat();
    m_blockFormatTabs = false;
    m_blockTabs = 0;
    m_blockLength = 0;
    m_unbroken = 0;
    m_paragraphStart = -1;
    m_joinAt = -1;
    m_paragraphTabs = 0;
    m_paragraphApart = false;
    m_paragraphBegin = position();
}

void RtfDocumentBuilder::leaveGrid(bool inRow) {
    tableEnd();
    m_rowsAsLines = true;
    m_lineRowOpen = inRow;
    m_rowFormat = RtfParaFormat();
    m_rowStops = false;
}

// A cell of a row that is a line: the first starts the line, a paragraph of its own; each
// later one follows a tab. In a row of a few cells the tab has a stop where the cell starts,
// so that the rows' columns line up; a wider row has its tabs at the default stops, as each
// stop costs on every tab of the row (mayJoin).
void RtfDocumentBuilder::cellStartInLine(int columns, int leftEdge) {
    if (!m_lineRowOpen) {
        if (position() != m_paragraphBegin)
            paragraphEnd(m_blockFormat);
        m_rowFormat = RtfParaFormat();
        m_lineRowOpen = true;
        m_rowStops = columns <= MaxStoppedColumns;
        return;
    }
    const int lastStop = m_rowFormat.tabs.isEmpty() ? 0 : m_rowFormat.tabs.last().position;
    if (m_rowStops && leftEdge > lastStop && leftEdge <= kRtfMaxTwips)
        m_rowFormat.tabs.append(RtfTabStop{leftEdge});
    insertText(QStringLiteral("\t"), QTextCharFormat(m_lastCharFormat));
}

void RtfDocumentBuilder::endRowLine() {
    if (!m_lineRowOpen)
        return;
    m_lineRowOpen = false;
    paragraphEnd(m_rowFormat);
}

void RtfDocumentBuilder::cellEnd(const RtfParaFormat& format) {
    if (!m_rowsAsLines)
        formatParagraph(format);
}

void RtfDocumentBuilder::rowEnd() {
    if (m_rowsAsLines)
        endRowLine();
    else
        m_rowEnded = true;
}

void RtfDocumentBuilder::trimTable() {
    flushText();
    if (m_table && m_table->rows() > m_row + 1)
        m_table->removeRows(m_row + 1, m_table->rows() - m_row - 1);
}

void RtfDocumentBuilder::tableEnd() {
    if (m_rowsAsLines) {
        endRowLine();
        m_rowsAsLines = false;
        return;
    }
    if (!m_table)
        return;
    trimTable();
    m_cursor = m_table->lastCursorPosition();
    // Into the block after the table. Not with movePosition, which asks the document's
    // layout: one that a view showing the document has made would not know, inside the edit
    // block, the blocks added yet.
    if (const QTextBlock after = m_cursor.block().next(); after.isValid())
        m_cursor.setPosition(after.position());
    forgetBlock();
    m_cursor.setBlockFormat(QTextBlockFormat());
    m_table = nullptr;
    m_row = m_column = -1;
    m_rowEnded = false;
}

void RtfDocumentBuilder::cellSpan(int columns) {
    if (!m_table)
        return;
    const int end = std::min(m_column + columns, 64);
    if (end - m_column < 2)
        return;
    if (end > m_table->columns())
        m_table->appendColumns(end - m_table->columns());
    flushText();
    m_table->mergeCells(m_row, m_column, 1, end - m_column);
    // The next cell of the row starts after the covered columns.
    m_column = end - 1;
    m_cursor = m_table->cellAt(m_row, m_column).lastCursorPosition();
}

void RtfDocumentBuilder::cellMergedAbove() {
    if (!m_table || m_row < 1)
        return;
    const QTextTableCell above = m_table->cellAt(m_row - 1, m_column);
    // Each merge costs as much as the cells it joins: a cell stops growing down past 64
    // rows, and the rows after stand as cells of their own.
    if (above.rowSpan() >= 64)
        return;
    flushText();
    const QTextTableCell cell = m_table->cellAt(m_row, m_column);
    // What the continuing cell holds (as a rule nothing) follows what the cell above holds.
    m_table->mergeCells(above.row(), above.column(), m_row - above.row() + 1,
                        std::max(above.columnSpan(), cell.columnSpan()));
    m_cursor = m_table->cellAt(m_row, m_column).lastCursorPosition();
}

void RtfDocumentBuilder::cellShading(const QColor& colour) {
    if (!m_table)
        return;
    QTextTableCell cell = m_table->cellAt(m_row, m_column);
    QTextCharFormat format = cell.format();
    format.setBackground(colour);
    cell.setFormat(format);
}

void RtfDocumentBuilder::defaultTabWidth(int twips) {
    m_defaultTab = qMax(twips, 1);
    QTextOption option = m_document->defaultTextOption();
    option.setTabStopDistance(m_defaultTab / kTwipsPerPixel);
    m_document->setDefaultTextOption(option);
}

void RtfDocumentBuilder::finish(const RtfParaFormat& format) {
    if (m_finished)
        return;
    trimTable();
    if (!m_table) {
        settleParagraph(m_lineRowOpen ? m_rowFormat : m_compact ? compacted(format) : format);
        if (m_joinAt >= 0)
            markJoined();
    }
    flushText();
    m_cursor.endEditBlock();
    m_finished = true;
}
