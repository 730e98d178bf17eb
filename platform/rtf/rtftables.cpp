#include "platform/rtf/rtftables.h"

#include "platform/rtf/rtfcolourtable.h"

#include <algorithm>

namespace {

constexpr int kMaxColumns = 64;

} // namespace

void RtfTables::word(RtfKeyword keyword, int param, const RtfColourTable& colours) {
    switch (keyword) {
    case RtfKeyword::RowDefaults:
        m_columns = 0;
        m_cellShades.clear();
        m_defining = CellShading();
        break;
    case RtfKeyword::CellRight:
        m_columns = std::min(m_columns + 1, kMaxColumns);
        if (m_cellShades.size() < static_cast<size_t>(kMaxColumns))
            m_cellShades.push_back(
                rtfShadingColour(m_defining.background, m_defining.pattern, m_defining.amount));
        m_defining = CellShading();
        break;
    case RtfKeyword::CellShadingBackground:
        m_defining.background = colours.colour(param);
        break;
    case RtfKeyword::CellShadingPattern:
        m_defining.pattern = colours.colour(param);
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
        m_cellNumber = 0;
    }
}

void RtfTables::endCell(const RtfParaFormat& format) {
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
    m_out.cellStart(m_columns);
    const size_t column = m_cellNumber++;
    if (column < m_cellShades.size() && m_cellShades[column].isValid())
        m_out.cellShading(m_cellShades[column]);
    m_inCell = true;
    m_tableOpen = true;
}
