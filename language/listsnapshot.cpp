#include "language/listsnapshot.h"

#include <algorithm>

std::optional<ListedClasses::Listing> ListSnapshot::find(QByteArrayView name) const {
    const QString wanted = QString::fromLatin1(name);
    std::optional<Listing> other; // a name the lists write in another case
    for (size_t list = 0; list < m_lists.size(); ++list) {
        const auto& entries = m_lists[list];
        if (!entries)
            continue;
        // Names whose capitals begin with the name's lie together; the one as long is it.
        auto at =
            std::partition_point(entries->order().begin(), entries->order().end(), [&](qint32 e) {
                return compareClassPrefix(entries->nameOf(e), wanted) < 0;
            });
        for (;
             at != entries->order().end() && compareClassPrefix(entries->nameOf(*at), wanted) == 0;
             ++at) {
            const QStringView listed = entries->nameOf(*at);
            if (listed.size() != wanted.size())
                continue;
            const QString listName = m_names.value(qsizetype(list));
            if (listed == wanted)
                return Listing{listed.toLatin1(), listName};
            if (!other)
                other = Listing{listed.toLatin1(), listName};
        }
    }
    return other;
}
