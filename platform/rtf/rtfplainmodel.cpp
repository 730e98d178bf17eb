/*
 * Gathers text and picture placeholders in m_current until a paragraph end stores it and starts an
 * empty one. Cell coordinates are not passed in but counted from the order of calls: a row or
 * table end only sets state, and the next cell start works out from it where the new cell stands.
 */
#include "platform/rtf/rtfplainmodel.h"

QString RtfPlainModel::Paragraph::text() const {
    QString all;
    for (const Run& run : runs)
        all += run.text;
    return all;
}

QString RtfPlainModel::text() const {
    QStringList lines;
    for (const Paragraph& paragraph : paragraphs)
        lines.append(paragraph.text());
    return lines.join(u'\n');
}

// The pointer leads into `paragraphs` and lasts only until that list changes. A needle split over
// two runs is not found.
const RtfPlainModel::Run* RtfPlainModel::runContaining(const QString& needle) const {
    for (const Paragraph& paragraph : paragraphs)
        for (const Run& run : paragraph.runs)
            if (run.text.contains(needle))
                return &run;
    return nullptr;
}

QString RtfPlainModel::cellText(int table, int row, int column) const {
    QStringList lines;
    for (const Paragraph& paragraph : paragraphs)
        if (paragraph.table == table && paragraph.row == row && paragraph.column == column)
            lines.append(paragraph.text());
    return lines.join(u'\n');
}

void RtfPlainModel::text(const QString& text, const RtfCharFormat& format) {
    // Only the format's id is compared, so runs with equal ids merge whatever else their formats
    // hold.
    if (!m_current.runs.isEmpty() && m_current.runs.last().format.id == format.id)
        m_current.runs.last().text += text;
    else
        m_current.runs.append(Run{text, format});
}

void RtfPlainModel::picture(const RtfPicture& picture, const RtfCharFormat& format) {
    pictures.append(
        Picture{picture.kind, picture.data.size(), picture.widthGoal, picture.heightGoal});
    // The placeholder goes through text(), so it joins the run before it when the format ids
    // match.
    text(QString(QChar::ObjectReplacementCharacter), format);
}

void RtfPlainModel::paragraphEnd(const RtfParaFormat& format) {
    m_current.format = format;
    // Outside a cell the coordinates stay -1. Each paragraph of one cell gets the same three
    // numbers, by which cellText() gathers them.
    if (m_inCell) {
        m_current.table = m_table;
        m_current.row = m_row;
        m_current.column = m_column;
    }
    paragraphs.append(m_current);
    m_current = Paragraph();
}

void RtfPlainModel::cellStart(int, int) {
    // Cells of a first row get (0,0,0) and (0,0,1) as table, row and column; after rowEnd() the
    // next is (0,1,0), and after tableEnd() the next is (1,0,0).
    if (m_table < 0 || m_table != tables - 1) {
        m_table = tables++;
        m_row = 0;
        m_column = 0;
    } else if (m_rowEnded) {
        ++m_row;
        m_column = 0;
    } else {
        ++m_column;
    }
    m_rowEnded = false;
    m_inCell = true;
}

void RtfPlainModel::cellEnd(const RtfParaFormat& format) {
    // This must come before m_inCell is cleared, or the cell's last paragraph would lose its
    // coordinates. An empty cell still stores one empty paragraph.
    paragraphEnd(format);
    m_inCell = false;
}

void RtfPlainModel::rowEnd() {
    // The row number moves on only when another cell starts, so the end of a last row adds no row.
    m_rowEnded = true;
}

void RtfPlainModel::tableEnd() {
    m_table = -1;
    m_rowEnded = false;
}

void RtfPlainModel::finish(const RtfParaFormat& format) {
    // Text after the last paragraph end becomes a paragraph of its own; with nothing pending no
    // empty one is added.
    if (!m_current.runs.isEmpty())
        paragraphEnd(format);
}
