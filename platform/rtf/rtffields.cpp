/*
 * Collects the instruction text of nested fields byte by byte and turns a HYPERLINK instruction
 * into an index into the list of link targets. Open hands out a one-based depth that the other two
 * calls take; the target is parsed when a result first asks for its link, so the instruction must
 * be complete by then.
 */
#include "platform/rtf/rtffields.h"

#include "platform/rtf/rtfcodepages.h"

#include <QStringList>

namespace {

constexpr int kMaxFields = 64;

// The target of a HYPERLINK field instruction, or an empty string.
QString hyperlinkTarget(const QString& instruction) {
    // Quotes group a token and are dropped: HYPERLINK "a.htm" \l "top" gives a.htm#top.
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype n = instruction.size();
    while (i < n) {
        while (i < n && instruction.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        QString token;
        if (instruction.at(i) == u'"') {
            ++i;
            while (i < n && instruction.at(i) != u'"')
                token.append(instruction.at(i++));
            // An unclosed quote leaves i at n + 1, which the i < n and i >= n tests tolerate.
            ++i;
        } else {
            while (i < n && !instruction.at(i).isSpace())
                token.append(instruction.at(i++));
        }
        tokens.append(token);
    }
    if (tokens.isEmpty() || tokens.first().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return {};
    QString url;
    QString anchor;
    for (qsizetype t = 1; t < tokens.size(); ++t) {
        const QString& token = tokens.at(t);
        if (token.startsWith(u'\\') && token.size() == 2) {
            const QChar sw = token.at(1).toLower();
            if (sw == u'l' && t + 1 < tokens.size())
                anchor = tokens.at(++t);
            else if ((sw == u'o' || sw == u't') && t + 1 < tokens.size())
                ++t;
            continue;
        }
        if (url.isEmpty())
            url = token;
    }
    if (!anchor.isEmpty())
        url += u'#' + anchor;
    return url;
}

} // namespace

quint32 RtfFields::open() {
    // Depth 0 stands for no field: its bytes are dropped and its link is 0.
    if (m_open.size() >= static_cast<size_t>(kMaxFields))
        return 0;
    m_open.emplace_back();
    return static_cast<quint32>(m_open.size());
}

void RtfFields::instructionByte(quint32 depth, char byte, int codePage) {
    if (depth > 0)
        m_decoder.decode(QByteArray(1, byte), codePage, m_open[depth - 1].instruction);
}

int RtfFields::resultLink(quint32 depth) {
    if (depth == 0 || depth > m_open.size())
        return 0;
    Field& field = m_open[depth - 1];
    // Negative means not parsed yet; 0 caches the lack of a target.
    if (field.link < 0) {
        const QString target = hyperlinkTarget(field.instruction);
        if (target.isEmpty()) {
            field.link = 0;
        } else {
            m_links.push_back(target);
            field.link = static_cast<int>(m_links.size() - 1);
        }
    }
    return field.link;
}
