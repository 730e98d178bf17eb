#pragma once

#include <QString>

#include <vector>

class RtfTextDecoder;

// The fields being read, innermost last, and the link targets their instructions name. A
// group's state knows its field by depth: the number of fields open around it.
class RtfFields {
public:
    explicit RtfFields(RtfTextDecoder& decoder)
        : m_decoder(decoder) {}

    // Opens a field inside those open; returns its depth, or 0 when too many are open.
    quint32 open();
    // Closes the fields deeper than `depth`, as the group that opened them has ended.
    void closeTo(quint32 depth) {
        if (m_open.size() > depth)
            m_open.resize(depth);
    }
    void closeAll() { m_open.clear(); }

    // Text of the instruction of the field at `depth` (none when 0): characters, and a
    // byte escaped in the document's code page.
    template <typename Text> void instructionText(quint32 depth, Text text) {
        if (depth > 0)
            m_open[depth - 1].instruction.append(text);
    }
    void instructionByte(quint32 depth, char byte, int codePage);

    // The result of the field at `depth` begins: the link its runs carry, or 0 when the
    // field is not a hyperlink.
    int resultLink(quint32 depth);
    // The target of a link that resultLink() gave; empty for 0.
    QString linkTarget(int link) const {
        if (link > 0 && static_cast<size_t>(link) < m_links.size())
            return m_links[static_cast<size_t>(link)];
        return {};
    }

private:
    struct Field {
        QString instruction;
        int link = -1; // -1: not looked at yet; 0: not a link
    };

    RtfTextDecoder& m_decoder;
    std::vector<Field> m_open;
    std::vector<QString> m_links{QString()};
};
