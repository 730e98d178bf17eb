#pragma once

#include "language/classindex.h"
#include "language/configchecks.h"

#include <QStringList>

// The reference lists as the class index has them at one moment, for the checks: the
// lists themselves are never changed, so a worker thread can read them while the index
// takes newer ones.
class ListSnapshot : public ListedClasses {
public:
    ListSnapshot(ClassIndex::Lists lists, QStringList names)
        : m_lists(std::move(lists))
        , m_names(std::move(names)) {}

    std::optional<Listing> find(QByteArrayView name) const override;

private:
    ClassIndex::Lists m_lists;
    QStringList m_names;
};
