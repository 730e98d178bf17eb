/*
 * Builds the table as tokens arrive: word() sets components, and each ';' seen by text() closes an
 * entry, with -1 marking a component not given.
 */
#include "platform/rtf/rtfcolourtable.h"

#include <algorithm>

void RtfColourTable::start() {
    m_colours.clear();
    m_red = m_green = m_blue = -1;
}

void RtfColourTable::word(RtfKeyword keyword, int param) {
    const int component = std::clamp(param, 0, 255);
    if (keyword == RtfKeyword::Red)
        m_red = component;
    else if (keyword == RtfKeyword::Green)
        m_green = component;
    else if (keyword == RtfKeyword::Blue)
        m_blue = component;
}

void RtfColourTable::text(const char* data, int size) {
    for (int i = 0; i < size; ++i)
        if (data[i] == ';')
            commit();
}

// \red255 alone gives (255, 0, 0); an entry without components stores an invalid colour, keeping
// later indexes in step.
void RtfColourTable::commit() {
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colours.emplace_back();
    else
        m_colours.emplace_back(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0));
    m_red = m_green = m_blue = -1;
}
