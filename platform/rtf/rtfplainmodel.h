#pragma once

#include "platform/rtf/rtfoutput.h"

#include <QList>

// A flat model of what the interpreter delivers, for checking the reader without a
// document: paragraphs with merged runs, table cells marked by their coordinates.
class RtfPlainModel : public RtfOutput {
public:
    struct Run {
        QString text;
        RtfCharFormat format;
    };
    struct Picture {
        RtfPicture::Kind kind;
        qsizetype bytes;
        int widthGoal;
        int heightGoal;
    };
    struct Paragraph {
        QList<Run> runs;
        RtfParaFormat format;
        int table = -1; // index of the table holding the paragraph, or -1
        int row = -1;
        int column = -1;
        QString text() const;
    };

    QList<Paragraph> paragraphs;
    QList<Picture> pictures; // each also stands in its paragraph as U+FFFC
    int tables = 0;

    // All paragraphs' text joined with "\n".
    QString text() const;
    // The first run whose text contains `needle`, or nullptr.
    const Run* runContaining(const QString& needle) const;
    // The text of a table cell's paragraphs joined with "\n".
    QString cellText(int table, int row, int column) const;

    void text(const QString& text, const RtfCharFormat& format) override;
    void picture(const RtfPicture& picture, const RtfCharFormat& format) override;
    void paragraphEnd(const RtfParaFormat& format) override;
    void cellStart(int columnsHint, int leftEdge) override;
    void cellEnd(const RtfParaFormat& format) override;
    void rowEnd() override;
    void tableEnd() override;
    void finish(const RtfParaFormat& format) override;

private:
    Paragraph m_current;
    int m_table = -1;
    int m_row = -1;
    int m_column = -1;
    bool m_inCell = false;
    bool m_rowEnded = false;
};
