#pragma once

#include "platform/rtf/rtfoutput.h"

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

    explicit RtfDocumentBuilder(QTextDocument* document);
    ~RtfDocumentBuilder() override;

    // The block breaks and line separators made so far that do not stand for what they
    // are (rtfpieces.h).
    int pieces() const { return m_pieces; }

    void text(const QString& text, const RtfCharFormat& format) override;
    void picture(const RtfPicture& picture, const RtfCharFormat& format) override;
    void paragraphEnd(const RtfParaFormat& format) override;
    void cellStart(int columnsHint) override;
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
    const QTextCharFormat& charFormat(const RtfCharFormat& format);
    QTextImageFormat imageFormat(const RtfCharFormat& format, const QString& name, QSize size);
    void setBlockFormat(const RtfParaFormat& format);
    void insertRun(const QString& text, qsizetype from, qsizetype to, const QTextCharFormat& f);
    void endPiece(char16_t replaced);
    void formatParagraph(const RtfParaFormat& format);
    bool mayJoin(const RtfParaFormat& format) const;
    void separateParagraph();
    void markJoined();

    QTextDocument* m_document;
    QTextCursor m_cursor;
    std::vector<std::optional<QTextCharFormat>> m_charFormats;
    struct ConvertedBlockFormat {
        RtfParaFormat format;
        bool tabs;
        QTextBlockFormat converted; // the document's own copy
    };

    RtfParaFormat m_blockFormat;      // the format the current block has
    QTextBlockFormat m_blockFormatQt; // the same, as set on the block
    bool m_blockFormatTabs = false;   // m_blockFormatQt was made for a block with tabs
    bool m_blockHasTab = false;       // the current block holds a tab character
    std::vector<ConvertedBlockFormat> m_convertedFormats; // the last few
    size_t m_nextConverted = 0;
    QTextCharFormat m_lastCharFormat; // of the last text inserted
    int m_blockLength = 0;            // characters in the current block
    int m_unbroken = 0;               // of them, since the last space or line separator
    int m_paragraphStart = -1;        // where the paragraph's first piece starts, once split
    int m_joinAt = -1; // the line separator before the paragraph, when it shares its block
    int m_blockLengthAtJoin = 0;    // m_blockLength just after that separator
    bool m_paragraphHasTab = false; // the current paragraph holds a tab character
    bool m_paragraphApart = false;  // ...or a line separator or right-to-left text
    QTextCharFormat m_joinBase;     // the format of the text that separator ends
    int m_pieces = 0;
    QTextTable* m_table = nullptr;
    int m_row = -1;
    int m_column = -1;
    bool m_rowEnded = false;
    int m_pictures = 0; // decoded, each a resource of its own
    qint64 m_pixelsLeft = PixelBudget;
    bool m_placeholderAdded = false;
    QTextImageFormat m_placeholderFormat; // the last placeholder's, for a run format id
    int m_placeholderFormatId = -1;
    int m_defaultTab = 720; // twips
    bool m_finished = false;
};
