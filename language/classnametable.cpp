#include "language/classnametable.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace {

unsigned char capital(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// Compares the capitals of `a` and `b` for `length` letters.
int compareCapitals(const char* a, const char* b, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char x = capital(static_cast<unsigned char>(a[i]));
        const unsigned char y = capital(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool isEmpty(const ClassNameTable::Counts& counts) {
    return counts.defined <= 0 && counts.forward <= 0;
}

} // namespace

bool ClassNameTable::before(QByteArrayView a, QByteArrayView b) {
    const qsizetype common = std::min(a.size(), b.size());
    if (const int c = compareCapitals(a.data(), b.data(), common); c != 0)
        return c < 0;
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), size_t(a.size())) < 0;
}

namespace {

std::uint32_t hashOf(QByteArrayView name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

} // namespace

std::int64_t ClassNameTable::itemOf(QByteArrayView name) const {
    if (m_hash.empty())
        return -1;
    const std::uint32_t mask = std::uint32_t(m_hash.size()) - 1;
    for (std::uint32_t slot = hashOf(name) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t at = m_hash[slot];
        if (at == 0)
            return -1;
        if (nameOf(at - 1) == name)
            return at - 1;
    }
}

void ClassNameTable::index(std::uint32_t item) const {
    const std::uint32_t mask = std::uint32_t(m_hash.size()) - 1;
    std::uint32_t slot = hashOf(nameOf(item)) & mask;
    while (m_hash[slot] != 0)
        slot = (slot + 1) & mask;
    m_hash[slot] = item + 1;
}

void ClassNameTable::rehash() const {
    size_t size = 64;
    while (size < m_items.size() * 2)
        size *= 2;
    m_hash.assign(size, 0);
    for (std::uint32_t item = 0; item < m_items.size(); ++item)
        index(item);
}

void ClassNameTable::add(QByteArrayView name, bool forward) {
    std::int64_t item = itemOf(name);
    if (item < 0) {
        item = std::int64_t(m_items.size());
        m_items.push_back({std::uint32_t(m_bytes.size()), std::uint32_t(name.size()), {}});
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
        m_waiting.push_back(std::uint32_t(item));
        ++m_empty;
        if (m_hash.size() < m_items.size() * 2)
            rehash();
        else
            index(std::uint32_t(item));
    }
    Counts& counts = m_items[size_t(item)].counts;
    if (isEmpty(counts))
        --m_empty;
    (forward ? counts.forward : counts.defined) += 1;
    if (m_waiting.size() >= kWaitingLimit)
        settle();
}

void ClassNameTable::remove(QByteArrayView name, bool forward) {
    const std::int64_t item = itemOf(name);
    if (item < 0)
        return;
    Counts& counts = m_items[size_t(item)].counts;
    if (isEmpty(counts))
        return;
    (forward ? counts.forward : counts.defined) -= 1;
    if (isEmpty(counts))
        ++m_empty;
}

void ClassNameTable::clear() {
    m_bytes.clear();
    m_items.clear();
    m_sorted.clear();
    m_waiting.clear();
    m_empty = 0;
    m_hash.clear();
}

const ClassNameTable::Counts* ClassNameTable::find(QByteArrayView name) const {
    const std::int64_t item = itemOf(name);
    if (item < 0 || isEmpty(m_items[size_t(item)].counts))
        return nullptr;
    return &m_items[size_t(item)].counts;
}

size_t ClassNameTable::size() const {
    return m_items.size() - m_empty;
}

void ClassNameTable::settle() const {
    if (m_waiting.empty() && m_empty * 2 <= m_items.size())
        return;
    auto order = [this](std::uint32_t a, std::uint32_t b) { return before(nameOf(a), nameOf(b)); };
    std::sort(m_waiting.begin(), m_waiting.end(), order);
    std::vector<std::uint32_t> merged;
    merged.reserve(m_sorted.size() + m_waiting.size());
    std::merge(m_sorted.begin(), m_sorted.end(), m_waiting.begin(), m_waiting.end(),
               std::back_inserter(merged), order);
    m_waiting.clear();
    if (m_empty * 2 <= m_items.size()) {
        m_sorted.swap(merged);
        return;
    }
    // Most names are no longer declared: the table is made again with the others alone.
    std::vector<char> bytes;
    std::vector<Item> items;
    std::vector<std::uint32_t> sorted;
    for (const std::uint32_t item : merged) {
        const Item& old = m_items[item];
        if (isEmpty(old.counts))
            continue;
        sorted.push_back(std::uint32_t(items.size()));
        items.push_back({std::uint32_t(bytes.size()), old.length, old.counts});
        bytes.insert(bytes.end(), m_bytes.begin() + old.offset,
                     m_bytes.begin() + old.offset + old.length);
    }
    m_bytes.swap(bytes);
    m_items.swap(items);
    m_sorted.swap(sorted);
    m_empty = 0;
    rehash();
}

ClassNameTable::Cursor ClassNameTable::from(QByteArrayView prefix) const {
    settle();
    // In capitals, the prefix sorts before every name that begins with it.
    QByteArray key = prefix.toByteArray();
    for (char& c : key)
        c = char(capital(static_cast<unsigned char>(c)));
    Cursor cursor;
    cursor.m_table = this;
    cursor.m_at = size_t(std::lower_bound(m_sorted.begin(), m_sorted.end(), QByteArrayView(key),
                                          [this](std::uint32_t item, QByteArrayView n) {
                                              return before(nameOf(item), n);
                                          }) -
                         m_sorted.begin());
    cursor.skipEmpty();
    return cursor;
}

void ClassNameTable::Cursor::next() {
    ++m_at;
    skipEmpty();
}

void ClassNameTable::Cursor::skipEmpty() {
    while (!atEnd() && isEmpty(counts()))
        ++m_at;
}
