#include "language/scopes.h"

#include "language/names.h"

#include <algorithm>

namespace {

bool sameName(const char* a, std::uint32_t length, QByteArrayView b) {
    return Names::same(QByteArrayView(a, qsizetype(length)), b);
}

} // namespace

Scopes::Scopes(size_t expectedNames)
    : m_expectedNames(expectedNames) {
    m_blocks.push_back({0, kNone, false, false});
}

std::uint32_t Scopes::addEntry(const Entry& e) {
    if ((m_entryCount & kChunkMask) == 0 && (m_entryCount >> kChunkBits) == m_chunks.size())
        m_chunks.push_back(LargeMemory::array<Entry>(size_t(kChunkMask) + 1));
    entry(m_entryCount) = e;
    return m_entryCount++;
}

void Scopes::open(bool inherits) {
    const Block& around = m_blocks.back();
    m_blocks.push_back({m_entryCount, kNone, around.inherits || inherits, around.uncertain});
}

void Scopes::close() {
    if (m_blocks.size() <= 1)
        return;
    const Block& b = m_blocks.back();
    m_entryCount = b.firstEntry;
    if (b.table != kNone)
        m_tables.pop_back();
    m_blocks.pop_back();
}

void Scopes::setUncertain() {
    m_blocks.back().uncertain = true;
}

bool Scopes::mayHaveUnseen() const {
    return m_blocks.back().inherits || m_blocks.back().uncertain;
}

std::uint32_t Scopes::find(const Block& b, std::uint32_t end, QByteArrayView name,
                           std::uint32_t hash) const {
    if (b.table == kNone) {
        for (std::uint32_t e = b.firstEntry; e < end; ++e) {
            const Entry& candidate = entry(e);
            if (candidate.hash == hash && sameName(candidate.name, candidate.length, name))
                return e;
        }
        return kNone;
    }
    const Table& table = m_tables[b.table];
    for (std::uint32_t slot = hash & table.mask;; slot = (slot + 1) & table.mask) {
        const std::uint64_t at = table.cells[slot];
        if (at == 0)
            return kNone;
        if (std::uint32_t(at >> 32) != hash)
            continue;
        const Entry& candidate = entry(std::uint32_t(at) - 1);
        if (sameName(candidate.name, candidate.length, name))
            return std::uint32_t(at) - 1;
    }
}

void Scopes::index(Table& table, std::uint32_t hash, std::uint32_t e) {
    std::uint32_t slot = hash & table.mask;
    while (table.cells[slot] != 0)
        slot = (slot + 1) & table.mask;
    table.cells[slot] = std::uint64_t(hash) << 32 | (e + 1);
}

void Scopes::rebuild(Block& b, std::uint32_t end, size_t atLeast) {
    if (b.table == kNone) {
        b.table = std::uint32_t(m_tables.size());
        m_tables.emplace_back();
    }
    Table& table = m_tables[b.table];
    size_t size = 64;
    while (size < std::max(size_t(end - b.firstEntry), atLeast) * 2)
        size *= 2;
    table.cells = LargeMemory::array<std::uint64_t>(size);
    table.mask = std::uint32_t(size - 1);
    for (std::uint32_t e = b.firstEntry; e < end; ++e)
        index(table, entry(e).hash, e);
}

std::uint32_t Scopes::declare(QByteArrayView name, What what, std::uint32_t node) {
    Block& b = m_blocks.back();
    const std::uint32_t hash = Names::hash(name);
    const std::uint32_t end = m_entryCount;
    const std::uint32_t e = find(b, end, name, hash);
    if (e != kNone) {
        Entry& found = entry(e);
        std::uint32_t& first = what == What::Class     ? found.classNode
                               : what == What::Forward ? found.forwardNode
                                                       : found.propertyNode;
        if (first == kNone) {
            first = node;
            return kNone;
        }
        return what == What::Forward ? kNone : first;
    }
    Entry added{name.data(), std::uint32_t(name.size()), hash, kNone, kNone, kNone};
    (what == What::Class     ? added.classNode
     : what == What::Forward ? added.forwardNode
                             : added.propertyNode) = node;
    addEntry(added);
    const std::uint32_t count = end + 1 - b.firstEntry;
    if (count > kLinearLimit) {
        if (b.table == kNone) {
            // The outermost block gets room for the names the whole text may declare.
            rebuild(b, end + 1, m_blocks.size() == 1 ? m_expectedNames : 0);
        } else if (size_t(m_tables[b.table].mask) + 1 < size_t(count) * 2) {
            rebuild(b, end + 1, 0);
        } else {
            index(m_tables[b.table], hash, end);
        }
    }
    return kNone;
}

Scopes::Found Scopes::lookUp(QByteArrayView name) const {
    const std::uint32_t hash = Names::hash(name);
    std::uint32_t end = m_entryCount;
    for (size_t k = m_blocks.size(); k-- > 0;) {
        const Block& b = m_blocks[k];
        const std::uint32_t e = find(b, end, name, hash);
        if (e != kNone) {
            const Entry& found = entry(e);
            // The first declaration, with a block or without.
            const std::uint32_t node = std::min(found.classNode, found.forwardNode);
            if (node != kNone)
                return {node, QByteArrayView(found.name, found.length)};
        }
        end = b.firstEntry;
    }
    return {};
}
