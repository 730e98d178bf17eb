#include "language/scopes.h"

#include "language/names.h"

#include <algorithm>
#include <cstring>

namespace {

// Sorts keys by their hashes, and keys of one hash in the order they came (by `entry`), in
// place: the keys go to their buckets of the hash's top eleven bits, each bucket is then
// sorted on its own. No second array of them is needed, which for the outermost block of a
// big document is megabytes.
template <typename Keyed> void sortByHash(LargeMemory::Vector<Keyed>& keys) {
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    auto bucketOf = [](const Keyed& k) { return size_t(k.hash >> (32 - kBits)); };
    size_t starts[kBuckets + 1] = {};
    for (const Keyed& key : keys)
        ++starts[bucketOf(key) + 1];
    for (size_t b = 1; b <= kBuckets; ++b)
        starts[b] += starts[b - 1];
    size_t next[kBuckets];
    std::copy(starts, starts + kBuckets, next);
    // Each key swapped into the bucket it belongs to until the one in its place belongs
    // there too.
    for (size_t b = 0; b < kBuckets; ++b) {
        while (next[b] < starts[b + 1]) {
            Keyed key = keys[next[b]];
            size_t home = bucketOf(key);
            while (home != b) {
                std::swap(key, keys[next[home]++]);
                home = bucketOf(key);
            }
            keys[next[b]++] = key;
        }
    }
    for (size_t b = 0; b < kBuckets; ++b)
        std::sort(keys.begin() + qsizetype(starts[b]), keys.begin() + qsizetype(starts[b + 1]),
                  [](const Keyed& x, const Keyed& y) {
                      return x.hash != y.hash ? x.hash < y.hash : x.entry < y.entry;
                  });
}

} // namespace

Scopes::Scopes(const SyntaxTree& tree, const Cancellation& cancellation)
    : m_tree(tree)
    , m_cancellation(cancellation) {
    m_blocks.push_back({0, false, false, false, nullptr, {}});
}

Scopes::~Scopes() = default;

void Scopes::open(bool inherits) {
    const Block& around = m_blocks.back();
    m_blocks.push_back(
        {m_entries.size(), around.inherits || inherits, around.uncertain, false, nullptr, {}});
}

std::uint32_t Scopes::Asked::slotOf(const Question& question) const {
    const std::uint32_t mask = std::uint32_t(headsByName.size()) - 1;
    std::uint32_t slot = (question.hash ^ (question.sure ? 0x9E3779B9u : 0u)) & mask;
    for (;;) {
        const std::uint32_t at = headsByName[slot];
        if (at == 0)
            return slot;
        const Question& head = heads[at - 1];
        if (head.hash == question.hash && head.length == question.length &&
            head.sure == question.sure &&
            std::memcmp(head.name, question.name, question.length) == 0)
            return slot;
        slot = (slot + 1) & mask;
    }
}

void Scopes::Asked::add(const Question& question) {
    if (!headsByName.empty()) {
        if (const std::uint32_t at = headsByName[slotOf(question)]) {
            followers.push_back({question.node, question.before, at - 1});
            return;
        }
    }
    const std::uint32_t head = heads.push_back(question);
    if (size_t(heads.size()) * 2 > headsByName.size()) {
        headsByName.assign(std::max<size_t>(64, headsByName.size() * 2), 0);
        for (std::uint32_t h = 0; h < heads.size(); ++h)
            headsByName[slotOf(heads[h])] = h + 1;
    } else {
        headsByName[slotOf(question)] = head + 1;
    }
}

Scopes::Question Scopes::Asked::questionOf(const Follower& follower) const {
    Question question = heads[follower.head];
    question.node = follower.node;
    question.before = follower.before;
    question.answered = false;
    return question;
}

template <typename Each> void Scopes::eachQuestion(const Asked& asked, Each&& each) {
    for (std::uint32_t h = 0; h < asked.heads.size(); ++h) {
        if (!asked.heads[h].answered)
            each(asked.heads[h]);
    }
    for (std::uint32_t f = 0; f < asked.followers.size(); ++f)
        each(asked.questionOf(asked.followers[f]));
}

void Scopes::close() {
    if (m_blocks.size() <= 1)
        return;
    Block& block = m_blocks.back();
    if (block.large)
        settle(block, m_entries.size());
    m_entries.shrink(block.firstEntry);
    const std::uint32_t begun = block.firstEntry;
    std::unique_ptr<Asked> asked = std::move(block.asked);
    m_blocks.pop_back();
    // What this block did not have, the blocks around it may: before where it began.
    if (asked) {
        eachQuestion(*asked, [&](Question question) {
            question.before = begun;
            ask(m_blocks.size() - 1, question);
        });
    }
}

void Scopes::finish() {
    while (m_blocks.size() > 1)
        close();
    Block& root = m_blocks.back();
    if (root.large)
        settle(root, m_entries.size());
    if (root.asked) {
        unfound.reserve(unfound.size() + root.asked->heads.size() + root.asked->followers.size());
        eachQuestion(*root.asked, [&](const Question& question) {
            unfound.push_back({question.node, question.sure});
        });
        root.asked.reset();
    }
}

void Scopes::setUncertain() {
    m_blocks.back().uncertain = true;
}

bool Scopes::mayHaveUnseen() const {
    return m_blocks.back().inherits || m_blocks.back().uncertain;
}

std::uint32_t Scopes::findClass(std::uint32_t from, std::uint32_t to, QByteArrayView name,
                                std::uint32_t hash) const {
    for (std::uint32_t e = from; e < to; ++e) {
        const Entry& candidate = entry(e);
        if (candidate.hash == hash && candidate.what != What::Property &&
            Names::same(nameOf(candidate), name))
            return e;
    }
    return kNone;
}

void Scopes::declare(QByteArrayView name, What what, std::uint32_t node) {
    Block& block = m_blocks.back();
    const std::uint32_t hash = Names::hash(name);
    if (!block.large) {
        // A second definition of a small block is found at once.
        if (what != What::Forward) {
            for (std::uint32_t e = block.firstEntry; e < m_entries.size(); ++e) {
                const Entry& earlier = entry(e);
                if (earlier.hash == hash && earlier.what == what &&
                    Names::same(nameOf(earlier), name)) {
                    definedTwice.push_back({node, earlier.node});
                    break;
                }
            }
        }
        if (m_entries.size() - block.firstEntry >= kLinearLimit)
            block.large = true;
    }
    m_entries.push_back({hash, node, what});
}

void Scopes::lookUp(QByteArrayView name, std::uint32_t node) {
    const Block& block = m_blocks.back();
    ask(m_blocks.size() - 1, {name.data(), std::uint32_t(name.size()), Names::hash(name), node,
                              m_entries.size(), !block.inherits && !block.uncertain, false});
}

QByteArrayView Scopes::viewOf(const Question& question) {
    return QByteArrayView(question.name, qsizetype(question.length));
}

void Scopes::answer(const Question& question, std::uint32_t found, QByteArrayView declaredAs) {
    const Entry& declaration = entry(found);
    if (declaredAs.isNull())
        declaredAs = nameOf(declaration);
    // Found as written: nothing to tell.
    if (declaredAs == viewOf(question))
        return;
    writtenOtherwise.push_back({question.node, declaration.node, viewOf(question), declaredAs});
}

void Scopes::noteFound(Block& block, std::uint32_t found, QByteArrayView name) {
    FoundNames& table = block.foundNames;
    if (table.count >= kFoundLimit)
        return;
    if ((table.count + 1) * 2 > table.cells.size()) {
        std::vector<FoundNames::Cell> old;
        old.swap(table.cells);
        table.cells.assign(std::max<size_t>(16, old.size() * 2), {});
        table.count = 0;
        for (const FoundNames::Cell& cell : old)
            if (cell.entry != 0)
                noteFound(block, cell.entry - 1, cell.name);
    }
    const std::uint32_t hash = entry(found).hash;
    const std::uint32_t mask = std::uint32_t(table.cells.size()) - 1;
    for (std::uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
        FoundNames::Cell& cell = table.cells[slot];
        if (cell.entry == 0) {
            cell = {found + 1, name};
            ++table.count;
            return;
        }
        if (entry(cell.entry - 1).hash == hash && Names::same(cell.name, name))
            return; // the first found stays
    }
}

const Scopes::FoundNames::Cell* Scopes::foundBefore(const Block& block,
                                                    const Question& question) const {
    const FoundNames& table = block.foundNames;
    if (table.count == 0)
        return nullptr;
    const std::uint32_t mask = std::uint32_t(table.cells.size()) - 1;
    for (std::uint32_t slot = question.hash & mask;; slot = (slot + 1) & mask) {
        const FoundNames::Cell& cell = table.cells[slot];
        if (cell.entry == 0)
            return nullptr;
        if (entry(cell.entry - 1).hash == question.hash && Names::same(cell.name, viewOf(question)))
            return cell.entry - 1 < question.before ? &cell : nullptr;
    }
}

void Scopes::ask(size_t k, Question question) {
    // Block k's entries before question.before count; then each block around it, up to where
    // the block inside it began.
    for (;;) {
        Block& block = m_blocks[k];
        if (const FoundNames::Cell* found = foundBefore(block, question)) {
            answer(question, found->entry - 1, found->name);
            return;
        }
        if (block.large) {
            if (!block.asked)
                block.asked = std::make_unique<Asked>();
            block.asked->add(question);
            return;
        }
        const QByteArrayView name(question.name, qsizetype(question.length));
        const std::uint32_t found =
            findClass(block.firstEntry, question.before, name, question.hash);
        if (found != kNone) {
            const QByteArrayView declaredAs = nameOf(entry(found));
            answer(question, found, declaredAs);
            noteFound(block, found, declaredAs);
            return;
        }
        if (k == 0) {
            unfound.push_back({question.node, question.sure});
            return;
        }
        question.before = block.firstEntry;
        --k;
    }
}

void Scopes::settle(Block& block, std::uint32_t end) {
    // The block's entries, the first ones before the later ones for each hash.
    struct Keyed {
        std::uint32_t hash;
        std::uint32_t entry;
    };
    LargeMemory::Vector<Keyed> names;
    names.reserve(end - block.firstEntry);
    for (std::uint32_t e = block.firstEntry; e < end; ++e)
        names.push_back({entry(e).hash, e});
    sortByHash(names);

    // Names defined twice: a later definition of the same kind as the first, unless both
    // were among the names found at once while the block was small.
    CancellationCheck<> often(m_cancellation);
    const std::uint32_t checkedAtOnce = block.firstEntry + kLinearLimit;
    std::vector<std::uint32_t> firsts; // of the hash read: each name and kind's first entry
    for (size_t i = 0; i < names.size();) {
        size_t j = i + 1;
        while (j < names.size() && names[j].hash == names[i].hash)
            ++j;
        firsts.clear();
        for (size_t a = i; a < j; ++a) {
            often.step();
            const Entry& later = entry(names[a].entry);
            if (later.what == What::Forward)
                continue;
            // Most hashes have one name: its name is read only when there is another to
            // compare it with.
            QByteArrayView name;
            const auto first = std::find_if(firsts.begin(), firsts.end(), [&](std::uint32_t f) {
                const Entry& e = entry(f);
                if (e.what != later.what)
                    return false;
                if (name.isNull())
                    name = nameOf(later);
                return Names::same(nameOf(e), name);
            });
            if (first == firsts.end())
                firsts.push_back(names[a].entry);
            else if (names[a].entry >= checkedAtOnce)
                definedTwice.push_back({later.node, entry(*first).node});
        }
        i = j;
    }

    // Each name asked about: its first class in the block, found by its hash in one pass
    // over the heads in the order of their hashes (a key each is sorted, not the question).
    if (!block.asked)
        return;
    Asked& asked = *block.asked;
    LargeMemory::ChunkedArray<Question>& heads = asked.heads;
    LargeMemory::Vector<Keyed> order;
    order.reserve(heads.size());
    for (std::uint32_t h = 0; h < heads.size(); ++h)
        order.push_back({heads[h].hash, h});
    sortByHash(order);
    LargeMemory::Vector<std::uint32_t> first(heads.size(), kNone);
    size_t at = 0;
    for (const Keyed& key : order) {
        often.step();
        const Question& head = heads[key.entry];
        while (at < names.size() && names[at].hash < head.hash)
            ++at;
        const QByteArrayView name(head.name, qsizetype(head.length));
        for (size_t i = at; i < names.size() && names[i].hash == head.hash; ++i) {
            const Entry& candidate = entry(names[i].entry);
            if (candidate.what != What::Property && Names::same(nameOf(candidate), name)) {
                first[key.entry] = names[i].entry;
                break;
            }
        }
    }
    order = {};
    names = {};
    // A question is answered when the first class came before it. The rest stay, in place,
    // for the blocks around to be asked when this one closes; a head answered stays too,
    // for its followers' name.
    bool left = false;
    for (std::uint32_t h = 0; h < heads.size(); ++h) {
        often.step();
        Question& head = heads[h];
        if (first[h] != kNone && first[h] < head.before) {
            answer(head, first[h]);
            head.answered = true;
        } else {
            left = true;
        }
    }
    LargeMemory::ChunkedArray<Follower>& followers = asked.followers;
    std::uint32_t kept = 0;
    for (std::uint32_t f = 0; f < followers.size(); ++f) {
        often.step();
        const Follower follower = followers[f];
        const std::uint32_t found = first[follower.head];
        if (found != kNone && found < follower.before)
            answer(asked.questionOf(follower), found);
        else
            followers[kept++] = follower;
    }
    followers.shrink(kept);
    if (!left && kept == 0)
        block.asked.reset();
}
