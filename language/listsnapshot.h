#pragma once

#include "language/classindex.h"
#include "language/configchecks.h"

// The reference lists as the class index has them at one moment, for the checks: the
// lists themselves are never changed, so a worker thread can read them while the index
// takes newer ones.
class ListSnapshot : public ListedClasses {
public:
    explicit ListSnapshot(ClassIndex::Lists lists)
        : m_lists(std::move(lists)) {}

    bool has(QByteArrayView name) const override;
    QByteArray sameButCase(QByteArrayView name) const override;

private:
    ClassIndex::Lists m_lists;
};
