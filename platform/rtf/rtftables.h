#pragma once

#include "platform/rtf/rtfkeywords.h"
#include "platform/rtf/rtfoutput.h"

#include <QColor>

#include <vector>

class RtfColourTable;

// Where content stands in a table: the row being defined (its columns and cell shading),
// whether a table and a cell are open, and which cell of the row comes next. Opens and
// closes cells, rows and tables on the output.
class RtfTables {
public:
    explicit RtfTables(RtfOutput& output)
        : m_out(output) {}

    // The row definition words: \trowd, \cellx and the shading of the cell being defined.
    void word(RtfKeyword keyword, int param, const RtfColourTable& colours);

    // True when content of a paragraph in a table (or not) must first open a cell (or
    // leave the table); moveContent() does that. Asked for every run of text.
    bool contentMoves(bool inTable) const { return !m_inCell && (inTable || m_tableOpen); }
    void moveContent(bool inTable);

    // \cell: ends the cell, opening it first when it has had no content.
    void endCell(const RtfParaFormat& format);
    // Ends the open cell, if any; true when there was one.
    bool closeCell(const RtfParaFormat& format);
    // \row: ends the open cell and the row; true when a cell was open.
    bool endRow(const RtfParaFormat& format);

private:
    void openCell();
    // How many of the first row's cells the row's cell `column` reaches across.
    int span(size_t column) const;

    // The shading of the cell being defined, up to its \cellx.
    struct CellShading {
        QColor background;
        QColor pattern;
        int amount = 0;
        bool mergedAbove = false;
    };

    RtfOutput& m_out;
    bool m_inCell = false;
    bool m_tableOpen = false;
    int m_columns = 0;
    std::vector<QColor> m_cellShades; // of the row's cells, by column
    std::vector<int> m_rightEdges;    // of the row's cells, in twips
    std::vector<bool> m_mergedAbove;  // of the row's cells: each continues the cell above
    std::vector<int> m_grid;          // the right edges of the table's first row
    CellShading m_defining;
    size_t m_cellNumber = 0; // of the next cell in the row
};
