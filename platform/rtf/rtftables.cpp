/*
 * Turns row definitions and cell content into calls that open and close cells, rows and tables on
 * the output. The definition words fill per-column lists, which openCell() reads by the number of
 * the cell it opens. A cell opens only when content or a cell end needs it, and the first one
 * opened also opens the table and fixes the grid by which later rows' spans are counted.
 */
#include "platform/rtf/rtftables.h"

#include "platform/rtf/rtfcolourtable.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kMaxColumns = 64;

// Right edges closer than this are the same edge: writers round their widths.
constexpr int kEdgeTolerance = 20;

} // namespace

void RtfTables::word(RtfKeyword keyword, int param, const RtfColourTable& colours) {
    switch (keyword) {
    case RtfKeyword::RowDefaults:
        // Clears the row's definition but not m_grid, which must last until the table is left.
        m_columns = 0;
        m_cellShades.clear();
        m_rightEdges.clear();
        m_mergedAbove.clear();
        m_defining = CellShading();
        break;
    case RtfKeyword::CellRight:
        m_columns = std::min(m_columns + 1, kMaxColumns);
        // The three lists grow together, so one index serves the same column in each.
        if (m_cellShades.size() < static_cast<size_t>(kMaxColumns)) {
            m_cellShades.push_back(
                rtfShadingColour(m_defining.background, m_defining.pattern, m_defining.amount));
            m_rightEdges.push_back(param);
            m_mergedAbove.push_back(m_defining.mergedAbove);
        }
        // Shading and merge words come before the \cellx they belong to; the next cell starts
        // without them.
        m_defining = CellShading();
        break;
    case RtfKeyword::CellShadingBackground:
        m_defining.background = colours.colour(param);
        break;
    case RtfKeyword::CellShadingPattern:
        m_defining.pattern = colours.colour(param);
        break;
    case RtfKeyword::CellMergedAbove:
        m_defining.mergedAbove = true;
        break;
    case RtfKeyword::CellShading:
        m_defining.amount = std::clamp(param, 0, 10000);
        break;
    default:
        break;
    }
}

void RtfTables::moveContent(bool inTable) {
    if (inTable) {
        openCell();
    } else {
        m_out.tableEnd();
        m_tableOpen = false;
        // The next table takes its grid from its own first row.
        m_grid.clear();
        m_cellNumber = 0;
    }
}

void RtfTables::endCell(const RtfParaFormat& format) {
    // A cell without content is still opened, or the cells after it would move one column to the
    // left.
    if (!m_inCell)
        openCell();
    m_out.cellEnd(format);
    m_inCell = false;
}

bool RtfTables::closeCell(const RtfParaFormat& format) {
    if (!m_inCell)
        return false;
    m_out.cellEnd(format);
    m_inCell = false;
    return true;
}

bool RtfTables::endRow(const RtfParaFormat& format) {
    const bool closed = closeCell(format);
    if (m_tableOpen)
        m_out.rowEnd();
    m_cellNumber = 0;
    return closed;
}

void RtfTables::openCell() {
    // Copied before m_tableOpen is set below, so this happens once for each table.
    if (!m_tableOpen)
        m_grid = m_rightEdges;
    const size_t column = m_cellNumber++;
    // The left edge is the right edge of the cell before. A first cell, or one past the defined
    // edges, reports -1.
    const bool edgeKnown = column > 0 && column - 1 < m_rightEdges.size();
    m_out.cellStart(m_columns, edgeKnown ? m_rightEdges[column - 1] : -1);
    if (const int columns = span(column); columns > 1)
        m_out.cellSpan(columns);
    if (column < m_mergedAbove.size() && m_mergedAbove[column])
        m_out.cellMergedAbove();
    if (column < m_cellShades.size() && m_cellShades[column].isValid())
        m_out.cellShading(m_cellShades[column]);
    m_inCell = true;
    m_tableOpen = true;
}

// With a grid of 2000, 4000 and 6000 and a row with edges 4000 and 6000, column 0 covers 2000 and
// 4000 and spans 2, while column 1 covers only 6000 and spans 1.
int RtfTables::span(size_t column) const {
    if (column >= m_rightEdges.size())
        return 1;
    const int left = column > 0 ? m_rightEdges[column - 1] : INT_MIN;
    const int right = m_rightEdges[column];
    // The first row's edges that fall inside this cell: each ends a column it covers.
    const auto covered = std::count_if(m_grid.begin(), m_grid.end(), [&](int edge) {
        // The tolerance is added on both sides, so an edge near a boundary counts for one cell
        // only: with a boundary at 3990, a grid edge at 4000 goes to the left cell. The sums are
        // 64-bit because an edge may be as large as an int holds.
        return edge > qint64(left) + kEdgeTolerance && edge <= qint64(right) + kEdgeTolerance;
    });
    return std::max<int>(1, static_cast<int>(covered));
}
