#pragma once

#include "language/largememory.h"
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

// What each block declares as the parser reads it top to bottom, as the game keeps it:
// the classes (defined, `class Name;` or imported) and the properties of the block and
// of the blocks around it, names compared without regard to letter case. A base is looked
// up among the classes declared before it here and around; a second definition in a
// block is found at once.
class Scopes {
public:
    enum class What : std::uint8_t { Class, Forward, Property };
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // `expectedNames`: about how many names the outermost block may declare, so that its
    // table is made large enough once (it is made when the block first grows large).
    explicit Scopes(size_t expectedNames = 0);

    // A class body begins; `inherits`: its class has a base, so that members it does not
    // declare may come from that base.
    void open(bool inherits);
    void close();

    // Declares a name in the innermost block. Returns the node of an earlier definition of
    // the same kind there (a class or a property defined twice), or kNone.
    std::uint32_t declare(QByteArrayView name, What what, std::uint32_t node);
    // The class named `name` declared here or in a block around: its node (kNone when
    // there is none) and its name as declared.
    struct Found {
        std::uint32_t node = kNone;
        QByteArrayView name;
    };
    Found lookUp(QByteArrayView name) const;

    // Something the parser could not read may declare anything in the innermost block (an
    // #include not read, a macro not expanded).
    void setUncertain();
    // A name not found by lookUp may yet be there: a block around may inherit it, or
    // declare what could not be read.
    bool mayHaveUnseen() const;
    int depth() const { return int(m_blocks.size()) - 1; }

private:
    // A name a block declares, once however often: the first node of each kind.
    struct Entry {
        const char* name;
        std::uint32_t length;
        std::uint32_t hash;
        std::uint32_t classNode;
        std::uint32_t forwardNode;
        std::uint32_t propertyNode;
    };
    struct Block {
        std::uint32_t firstEntry;
        std::uint32_t table; // its table in m_tables, or kNone while it is small
        bool inherits;       // this block or one around has a base
        bool uncertain;      // this block or one around may declare what was not read
    };
    // Entries of a block looked through one by one; more get a table.
    static constexpr std::uint32_t kLinearLimit = 12;
    static constexpr int kChunkBits = 16; // 2 MB of entries a chunk
    static constexpr std::uint32_t kChunkMask = (1u << kChunkBits) - 1;

    Entry& entry(std::uint32_t e) { return m_chunks[e >> kChunkBits][e & kChunkMask]; }
    const Entry& entry(std::uint32_t e) const { return m_chunks[e >> kChunkBits][e & kChunkMask]; }
    std::uint32_t addEntry(const Entry& entry);
    // The entry of `name` in block `b`, whose entries end at `end`, or kNone.
    std::uint32_t find(const Block& b, std::uint32_t end, QByteArrayView name,
                       std::uint32_t hash) const;
    // A table of hash << 32 | entry number + 1 by hash, at least half of its cells empty:
    // a probe compares hashes without reading the entries.
    struct Table {
        LargeMemory::Array<std::uint64_t> cells;
        std::uint32_t mask = 0;
    };
    void index(Table& table, std::uint32_t hash, std::uint32_t entry);
    void rebuild(Block& b, std::uint32_t end, size_t atLeast);

    // Entries in chunks, so that a growing block never copies what it has.
    std::vector<LargeMemory::Array<Entry>> m_chunks;
    std::uint32_t m_entryCount = 0;
    std::vector<Block> m_blocks;
    std::vector<Table> m_tables; // of the large blocks open
    size_t m_expectedNames;
};
