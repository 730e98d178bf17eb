#include "language/listsnapshot.h"

#include <algorithm>

bool ListSnapshot::has(QByteArrayView name) const {
    const QString wanted = QString::fromLatin1(name);
    return std::any_of(m_lists.begin(), m_lists.end(),
                       [&](const auto& list) { return list && list->has(wanted); });
}

QByteArray ListSnapshot::sameButCase(QByteArrayView name) const {
    const QString wanted = QString::fromLatin1(name);
    for (const auto& list : m_lists) {
        if (!list)
            continue;
        // Names whose capitals begin with the name's lie together; the one as long is it.
        auto at = std::partition_point(list->order().begin(), list->order().end(), [&](qint32 e) {
            return compareClassPrefix(list->nameOf(e), wanted) < 0;
        });
        for (; at != list->order().end() && compareClassPrefix(list->nameOf(*at), wanted) == 0;
             ++at)
            if (list->nameOf(*at).size() == wanted.size())
                return list->nameOf(*at).toLatin1();
    }
    return QByteArray();
}
