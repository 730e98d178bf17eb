#pragma once

#include "platform/rtf/rtfoutput.h"

#include <QSet>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <optional>
#include <vector>

class QTextDocument;
class QTextTable;

// Builds a QTextDocument from the interpreter's output: one edit block, undo off, one
// cached QTextCharFormat per run format, block formats set only where they change.
// Pictures are decoded within a budget for the whole document; the rest share one small
// placeholder image. Long paragraphs are held in pieces (rtfpieces.h).
class RtfDocumentBuilder : public RtfOutput {
public:
    // Pixels all decoded pictures of one document may hold together.
    static constexpr qint64 PixelBudget = 32 * 1024 * 1024;

    // A piece ends at the first space or line separator past this many characters...
    static constexpr int PieceLength = 4000;
    // ...or, in a stretch without either, after this many.
    static constexpr int MaxUnbroken = 2000;
    // Past this many blocks, short paragraphs alike share blocks.
    static constexpr int JoinAfter = 2000;
    // A shared block with tab stops takes no more paragraphs once it holds this many tabs.
    static constexpr int TabsPerSharedBlock = 16;
    // Qt lays a table out whole before any of it shows, and a cell costs as much as a
    // dozen lines of text. Past this many blocks in the document's tables, the rows that
    // follow are lines, their cells apart by tabs: from the next row on, or at once when
    // a row goes on past RowAllowance more.
    static constexpr int GridBlocks = 10000;
    static constexpr int RowAllowance = 2048;
    // Such a line of up to this many cells has tab stops where its cells start.
    static constexpr int MaxStoppedColumns = 8;
    // Qt holds every block in memory with its layout, several hundred bytes each, and
    // paragraphs with space before or after or a first-line indent cannot share blocks.
    // In a document of more paragraphs than this, those go, and a paragraph with a line
    // break may share a block too.
    static constexpr qsizetype CompactAfter = 100000;
    // Past this many blocks, every paragraph outside tables may share a block, in the
    // format of the block's first paragraph: the memory Qt takes for blocks stays bounded.
    static constexpr int MaxBlocks = 300000;

    explicit RtfDocumentBuilder(QTextDocument* document);
    ~RtfDocumentBuilder() override;

    // The block breaks and line separators made so far that do not stand for what they
    // are (rtfpieces.h).
    int pieces() const { return m_pieces; }

    // How many paragraphs the document about to be built has, about.
    void paragraphsExpected(qsizetype count) { m_compact = count > CompactAfter; }

    // The document is built in one edit block, which a view lays out when it ends. A view
    // that shows the document while it is built is given what has been built so far with
    // pause, and the building goes on after resume.
    void pause();
    void resume();

    void text(const QString& text, const RtfCharFormat& format) override;
    void picture(const RtfPicture& picture, const RtfCharFormat& format) override;
    void paragraphEnd(const RtfParaFormat& format) override;
    void cellStart(int columnsHint, int leftEdge) override;
    void cellEnd(const RtfParaFormat& format) override;
    void rowEnd() override;
    void tableEnd() override;
    void cellShading(const QColor& colour) override;
    void cellSpan(int columns) override;
    void cellMergedAbove() override;
    void defaultTabWidth(int twips) override;
    void finish(const RtfParaFormat& format) override;

private:
    // The cursor moved into a fresh block (a cell, after a table): what was known of the
    // block and paragraph it was in no longer holds.
    void forgetBlock();
    // Removes the rows added ahead that the table did not use.
    void trimTable();
    // The rest of the table, and every table after it, goes on as lines; `inRow` when
    // what follows still belongs to the current row.
    void leaveGrid(bool inRow);
    void cellStartInLine(int columns, int leftEdge);
    void endRowLine();
    void insertText(const QString& text, const QTextCharFormat& f);
    void queueText(const QString& text, const QTextCharFormat& f);
    void flushText();
    // Where the next text goes: the cursor's position after the queued text.
    int position() const;
    const QTextCharFormat& charFormat(const RtfCharFormat& format);
    bool ownFont(const RtfCharFormat& format);
    QTextImageFormat imageFormat(const RtfCharFormat& format, const QString& name, QSize size);
    void setBlockFormat(const RtfParaFormat& format);
    void insertRun(const QString& text, qsizetype from, qsizetype to, const QTextCharFormat& f);
    void endPiece(char16_t replaced);
    void formatParagraph(const RtfParaFormat& format);
    void settleParagraph(const RtfParaFormat& format);
    bool mayJoin(const RtfParaFormat& format) const;
    bool saturated() const;
    static RtfParaFormat compacted(const RtfParaFormat& format);
    void separateParagraph();
    void markJoined();

    QTextDocument* m_document;
    QTextCursor m_cursor;
    std::vector<std::optional<QTextCharFormat>> m_charFormats;
    QSet<QString> m_fonts; // family, size and style of the runs that have their own font
    struct ConvertedBlockFormat {
        RtfParaFormat format;
        bool tabs;
        QTextBlockFormat converted; // the document's own copy
    };

    RtfParaFormat m_blockFormat;      // the format the current block has
    QTextBlockFormat m_blockFormatQt; // the same, as set on the block
    bool m_blockFormatTabs = false;   // m_blockFormatQt was made for a block with tabs
    int m_blockTabs = 0;              // tab characters in the current block
    std::vector<ConvertedBlockFormat> m_convertedFormats; // the last few
    size_t m_nextConverted = 0;
    QTextCharFormat m_lastCharFormat; // of the last text inserted
    QString m_queued;                 // text not yet inserted at the cursor
    QTextCharFormat m_queuedFormat;   // its format
    int m_blockLength = 0;            // characters in the current block
    int m_unbroken = 0;               // of them, since the last space or line separator
    int m_paragraphStart = -1;        // where the paragraph's first piece starts, once split
    int m_joinAt = -1; // the line separator before the paragraph, when it shares its block
    int m_blockLengthAtJoin = 0;   // m_blockLength just after that separator
    int m_paragraphTabs = 0;       // tab characters in the current paragraph
    bool m_paragraphApart = false; // ...or a line separator or right-to-left text
    QTextCharFormat m_joinBase;    // the format of the text that separator ends
    int m_pieces = 0;
    QTextTable* m_table = nullptr;
    int m_row = -1;
    int m_column = -1;
    bool m_rowEnded = false;
    int m_gridBlocks = 0;       // blocks made in tables
    bool m_rowsAsLines = false; // the current table's rows are lines
    bool m_lineRowOpen = false; // a row that is a line has begun and not ended
    RtfParaFormat m_rowFormat;  // of that line: its stops
    bool m_rowStops = false;    // ...if it has any
    int m_paragraphBegin = 0;   // where the current paragraph starts
    int m_pictures = 0;         // decoded, each a resource of its own
    qint64 m_pixelsLeft = PixelBudget;
    bool m_placeholderAdded = false;
    QTextImageFormat m_placeholderFormat; // the last placeholder's, for a run format id
    int m_placeholderFormatId = -1;
    int m_defaultTab = 720; // twips
    bool m_finished = false;
    bool m_paused = false;
    bool m_compact = false; // paragraphsExpected
};
