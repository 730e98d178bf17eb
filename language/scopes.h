#pragma once

#include "language/cancellation.h"
#include "language/largememory.h"
#include "language/syntaxtree.h"

#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <vector>

// What each block declares as the parser reads it top to bottom, as the game keeps it: the
// classes (defined, `class Name;` or imported) and the properties of the block and of the
// blocks around it, names compared without regard to letter case. A base is looked up among
// the classes declared before it here and around; a second definition in a block is a
// fault.
//
// A small block answers at once, by looking through its few names. A large one (the
// outermost block of a big document holds hundreds of thousands) keeps its names in the
// order they come and answers when it closes, in one pass over its names and its questions
// sorted alike: a table read at random places would cost a wait on memory for each name.
// So the answers come in lists, in no particular order, once finish() is called.
class Scopes {
public:
    enum class What : std::uint8_t { Class, Forward, Property };
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // Names are read from `tree`, where the parser has put each node's name before it is
    // declared.
    explicit Scopes(const SyntaxTree& tree, const Cancellation& cancellation = {});
    ~Scopes();

    // A class body begins; `inherits`: its class has a base, so that members it does not
    // declare may come from that base.
    void open(bool inherits);
    // The innermost block ends: its questions are answered.
    void close();
    // The text ends: every block still open is closed.
    void finish();

    // Declares `name`, the name of `node`, in the innermost block.
    void declare(QByteArrayView name, What what, std::uint32_t node);
    // Looks up the base `name` of the class `node` where the class stands.
    void lookUp(QByteArrayView name, std::uint32_t node);

    // Something the parser could not read may declare anything in the innermost block (an
    // #include not read, a macro not expanded).
    void setUncertain();
    // A name not found may yet be there: a block around may inherit it, or declare what
    // could not be read.
    bool mayHaveUnseen() const;

    // The answers: names defined twice, and the bases not found or found written in
    // another case.
    struct Defined {
        std::uint32_t node;    // defined a second time in its block
        std::uint32_t earlier; // the first definition
    };
    LargeMemory::Vector<Defined> definedTwice;
    struct Base {
        std::uint32_t node;        // the class whose base it is
        std::uint32_t declared;    // the first declaration found
        QByteArrayView written;    // the base as the class writes it
        QByteArrayView declaredAs; // the name as the declaration writes it
    };
    LargeMemory::Vector<Base> writtenOtherwise; // bases found, in another case
    struct Unfound {
        std::uint32_t node; // the class whose base it is
        bool sure;          // nothing unseen may declare it
    };
    LargeMemory::Vector<Unfound> unfound;

private:
    // A name declared: its node, whose name the tree holds. Twelve bytes: the outermost
    // block of a big document holds hundreds of thousands.
    struct Entry {
        std::uint32_t hash;
        std::uint32_t node;
        What what;
    };
    struct Question {
        const char* name;
        std::uint32_t length;
        std::uint32_t hash;
        std::uint32_t node;
        std::uint32_t before; // entries of the block before this one count
        bool sure;            // nothing unseen may declare it
        bool answered;        // found when its block closed: kept for its followers' name
    };
    // A question asked again with the same name (most classes of a big block derive from a
    // few bases) is kept as a follower of the first: its class and where it was asked.
    struct Follower {
        std::uint32_t node;
        std::uint32_t before;
        std::uint32_t head; // the first question with its name
    };
    // A large block's questions, kept in chunks, never copied as they grow: a head for each
    // name asked (as written, sure or not), the rest followers of their head.
    struct Asked {
        LargeMemory::ChunkedArray<Question> heads;
        LargeMemory::ChunkedArray<Follower> followers;
        std::vector<std::uint32_t> headsByName; // a head + 1, or 0; at most half are used
        void add(const Question& question);
        std::uint32_t slotOf(const Question& question) const;
        // A follower as a question of its own, not yet answered.
        Question questionOf(const Follower& follower) const;
    };
    // The classes of a block found for questions already (the first class of each name in
    // the block): a later question of a name found before is answered at once, even in a
    // large block. Most classes of a big block derive from a few bases, so this stays
    // small; it takes no more than kFoundLimit names.
    struct FoundNames {
        struct Cell {
            std::uint32_t entry = 0; // + 1; 0: empty
            QByteArrayView name;     // the entry's, read once
        };
        std::vector<Cell> cells; // at most half are used
        std::uint32_t count = 0;
    };
    static constexpr std::uint32_t kFoundLimit = 1024;
    struct Block {
        std::uint32_t firstEntry;
        bool inherits;                // this block or one around has a base
        bool uncertain;               // this block or one around may declare what was not read
        bool large;                   // answers when it closes
        std::unique_ptr<Asked> asked; // made with the first question
        FoundNames foundNames;
    };
    // Names of a block looked through one by one; with more, it answers when it closes.
    static constexpr std::uint32_t kLinearLimit = 12;

    Entry& entry(std::uint32_t e) { return m_entries[e]; }
    const Entry& entry(std::uint32_t e) const { return m_entries[e]; }
    QByteArrayView nameOf(const Entry& entry) const { return m_tree.name(entry.node); }
    // The first class declared as `name` among entries [from, to), or kNone.
    std::uint32_t findClass(std::uint32_t from, std::uint32_t to, QByteArrayView name,
                            std::uint32_t hash) const;
    // Carries `question` on from block `k` outwards, the entries of block k before
    // `question.before` seen already.
    void ask(size_t k, Question question);
    // Calls `each` with every question of `asked`, the followers as questions of their own.
    template <typename Each> static void eachQuestion(const Asked& asked, Each&& each);
    // Answers a large block's questions and finds its names defined twice.
    void settle(Block& block, std::uint32_t end);
    // `question` is answered by the declaration of entry `found`, whose name is `declaredAs`
    // (read from the tree when not given).
    void answer(const Question& question, std::uint32_t found, QByteArrayView declaredAs = {});
    // Notes that entry `found` of `block` answered a question of its name.
    void noteFound(Block& block, std::uint32_t found, QByteArrayView name);
    // The entry a question of `question`'s name found before in `block`, or nothing.
    const FoundNames::Cell* foundBefore(const Block& block, const Question& question) const;
    static QByteArrayView viewOf(const Question& question);

    const SyntaxTree& m_tree;
    LargeMemory::ChunkedArray<Entry> m_entries;
    std::vector<Block> m_blocks;
    Cancellation m_cancellation;
};
