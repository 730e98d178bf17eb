#include "language/scopes.h"

#include "language/names.h"

#include <algorithm>
#include <cstring>

namespace {

bool sameName(const char* a, std::uint32_t length, QByteArrayView b) {
    return Names::same(QByteArrayView(a, qsizetype(length)), b);
}

// Sorts items by their 32-bit hashes, keeping the order of equal ones: three passes of
// counting eleven bits at a time, each reading and writing the items in order.
template <typename T, typename Hash>
void sortByHash(LargeMemory::Vector<T>& items, LargeMemory::Vector<T>& other, Hash&& hashOf) {
    other.resize(items.size());
    for (int shift = 0; shift < 33; shift += 11) {
        size_t counts[2049] = {};
        for (const T& item : items)
            ++counts[((hashOf(item) >> shift) & 2047) + 1];
        for (size_t b = 1; b < 2049; ++b)
            counts[b] += counts[b - 1];
        for (const T& item : items)
            other[counts[(hashOf(item) >> shift) & 2047]++] = item;
        items.swap(other);
    }
}

} // namespace

Scopes::Scopes(const Cancellation& cancellation)
    : m_cancellation(cancellation) {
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
            sameName(candidate.name, candidate.length, name))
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
                    sameName(earlier.name, earlier.length, name)) {
                    definedTwice.push_back({node, earlier.node});
                    break;
                }
            }
        }
        if (m_entries.size() - block.firstEntry >= kLinearLimit)
            block.large = true;
    }
    m_entries.push_back({name.data(), std::uint32_t(name.size()), hash, node, what});
}

void Scopes::lookUp(QByteArrayView name, std::uint32_t node) {
    const Block& block = m_blocks.back();
    ask(m_blocks.size() - 1, {name.data(), std::uint32_t(name.size()), Names::hash(name), node,
                              m_entries.size(), !block.inherits && !block.uncertain, false});
}

QByteArrayView Scopes::viewOf(const Question& question) {
    return QByteArrayView(question.name, qsizetype(question.length));
}

void Scopes::answer(const Question& question, std::uint32_t found) {
    // Found as written: nothing to tell.
    const Entry& declaration = entry(found);
    const QByteArrayView declaredAs(declaration.name, qsizetype(declaration.length));
    if (declaredAs == viewOf(question))
        return;
    writtenOtherwise.push_back({question.node, declaration.node, viewOf(question), declaredAs});
}

void Scopes::noteFound(Block& block, std::uint32_t found) {
    FoundNames& table = block.foundNames;
    if (table.count >= kFoundLimit)
        return;
    if ((table.count + 1) * 2 > table.cells.size()) {
        std::vector<std::uint32_t> old;
        old.swap(table.cells);
        table.cells.assign(std::max<size_t>(16, old.size() * 2), 0);
        table.count = 0;
        for (const std::uint32_t e : old)
            if (e != 0)
                noteFound(block, e - 1);
    }
    const Entry& own = entry(found);
    const std::uint32_t mask = std::uint32_t(table.cells.size()) - 1;
    for (std::uint32_t slot = own.hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t at = table.cells[slot];
        if (at == 0) {
            table.cells[slot] = found + 1;
            ++table.count;
            return;
        }
        const Entry& other = entry(at - 1);
        if (other.hash == own.hash &&
            sameName(other.name, other.length, QByteArrayView(own.name, qsizetype(own.length))))
            return; // the first found stays
    }
}

std::uint32_t Scopes::foundBefore(const Block& block, const Question& question) const {
    const FoundNames& table = block.foundNames;
    if (table.count == 0)
        return kNone;
    const std::uint32_t mask = std::uint32_t(table.cells.size()) - 1;
    for (std::uint32_t slot = question.hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t at = table.cells[slot];
        if (at == 0)
            return kNone;
        const Entry& candidate = entry(at - 1);
        if (candidate.hash == question.hash &&
            sameName(candidate.name, candidate.length, viewOf(question)))
            return at - 1 < question.before ? at - 1 : kNone;
    }
}

void Scopes::ask(size_t k, Question question) {
    // Block k's entries before question.before count; then each block around it, up to where
    // the block inside it began.
    for (;;) {
        Block& block = m_blocks[k];
        if (const std::uint32_t found = foundBefore(block, question); found != kNone) {
            answer(question, found);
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
            answer(question, found);
            noteFound(block, found);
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
    LargeMemory::Vector<Keyed> scratch;
    sortByHash(names, scratch, [](const Keyed& k) { return k.hash; });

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
            const QByteArrayView name(later.name, qsizetype(later.length));
            const auto first = std::find_if(firsts.begin(), firsts.end(), [&](std::uint32_t f) {
                const Entry& e = entry(f);
                return e.what == later.what && sameName(e.name, e.length, name);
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
    sortByHash(order, scratch, [](const Keyed& k) { return k.hash; });
    scratch = {};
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
            if (candidate.what != What::Property &&
                sameName(candidate.name, candidate.length, name)) {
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
