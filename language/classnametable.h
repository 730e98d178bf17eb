#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <vector>

// The class names a document declares, each with how often it is declared with a block and
// with `class Name;`, in the order of the completion list: letters compared as capitals,
// then the shorter first, then as written. Compact, as a big document declares hundreds of
// thousands of names: about 33 bytes a name, the names' bytes in one array.
//
// A name is found by a hash of its bytes. A name added that the table does not have yet
// waits, unsorted, beside the sorted ones; the waiting names are sorted in when the order is
// next asked for, or when they are many.
class ClassNameTable {
public:
    struct Counts {
        std::int32_t defined = 0;
        std::int32_t forward = 0;
    };

    void add(QByteArrayView name, bool forward);
    void remove(QByteArrayView name, bool forward);
    void clear();
    // The counts of exactly `name`, or null when no count is above zero.
    const Counts* find(QByteArrayView name) const;
    // Names with a count above zero.
    size_t size() const;

    // The names in order from the first whose capitals do not sort before `prefix`'s.
    class Cursor {
    public:
        bool atEnd() const { return m_at >= m_table->m_sorted.size(); }
        QByteArrayView name() const { return m_table->nameOf(m_table->m_sorted[m_at]); }
        const Counts& counts() const { return m_table->m_items[m_table->m_sorted[m_at]].counts; }
        void next();

    private:
        friend class ClassNameTable;
        void skipEmpty();
        const ClassNameTable* m_table = nullptr;
        size_t m_at = 0;
    };
    Cursor from(QByteArrayView prefix) const;

    // Names in order, letters compared as capitals, then the shorter, then as written.
    static bool before(QByteArrayView a, QByteArrayView b);

private:
    struct Item {
        std::uint32_t offset; // of the name in m_bytes
        std::uint32_t length;
        Counts counts;
    };
    // Waiting names are sorted in once there are this many.
    static constexpr size_t kWaitingLimit = 65536;

    QByteArrayView nameOf(std::uint32_t item) const {
        return QByteArrayView(m_bytes.data() + m_items[item].offset,
                              qsizetype(m_items[item].length));
    }
    // The item of exactly `name`, sorted or waiting, or -1.
    std::int64_t itemOf(QByteArrayView name) const;
    void index(std::uint32_t item) const;
    void rehash() const;
    // Sorts the waiting names in, and drops names no longer declared when they are many.
    void settle() const;

    // Mutable: the order is settled when it is read.
    mutable std::vector<char> m_bytes;
    mutable std::vector<Item> m_items;
    mutable std::vector<std::uint32_t> m_sorted;  // items in order
    mutable std::vector<std::uint32_t> m_waiting; // items not yet in order
    mutable size_t m_empty = 0;                   // items whose counts are both zero
    // Items + 1 by the hash of their names, at least half of the cells empty.
    mutable std::vector<std::uint32_t> m_hash;
};
