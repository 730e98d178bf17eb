#pragma once

#include "platform/rtf/rtfkeywords.h"

#include <QColor>

#include <vector>

// The document's colour table: entries of \red, \green and \blue, each ended by ';'. An
// entry that gives no component is the automatic colour, as index 0 usually is.
class RtfColourTable {
public:
    // A new table replaces the one read before.
    void start();
    void word(RtfKeyword keyword, int param);
    void text(const char* data, int size);

    // The colour at `index`; invalid for the automatic colour and past the table's end.
    QColor colour(int index) const {
        if (index > 0 && static_cast<size_t>(index) < m_colours.size())
            return m_colours[static_cast<size_t>(index)];
        return {};
    }

private:
    void commit();

    std::vector<QColor> m_colours;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
};
