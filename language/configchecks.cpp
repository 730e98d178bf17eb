#include "language/configchecks.h"

#include "language/configsyntax.h"
#include "language/lineindex.h"
#include "language/names.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

using Kind = SyntaxTree::Kind;
using namespace ConfigSyntax;

constexpr std::uint32_t kRoot = 0xFFFFFFFF;

QString shown(QByteArrayView name) {
    return QString::fromUtf8(name);
}

// The names the lists might have meant: one character away, letter case not counted.
QByteArray listedNear(QByteArrayView name, const ListedClasses& lists) {
    static const QByteArray letters = "abcdefghijklmnopqrstuvwxyz0123456789_";
    QByteArray variant;
    auto found = [&](const QByteArray& v) -> QByteArray {
        if (v.isEmpty() || Names::same(v, name))
            return QByteArray();
        const auto listing = lists.find(v);
        return listing ? listing->name : QByteArray();
    };
    for (qsizetype i = 0; i <= name.size(); ++i) {
        for (const char c : letters) {
            variant = name.toByteArray();
            variant.insert(i, c);
            if (QByteArray hit = found(variant); !hit.isEmpty())
                return hit;
        }
        if (i == name.size())
            break;
        variant = name.toByteArray();
        variant.remove(i, 1);
        if (QByteArray hit = found(variant); !hit.isEmpty())
            return hit;
        for (const char c : letters) {
            variant = name.toByteArray();
            variant[i] = c;
            if (QByteArray hit = found(variant); !hit.isEmpty())
                return hit;
        }
    }
    return QByteArray();
}

bool declares(Kind kind) {
    return kind == Kind::Class || kind == Kind::Forward || kind == Kind::Import;
}

class NameChecks {
public:
    NameChecks(ParsedConfig& parsed, const ListedClasses& lists, const Cancellation& cancellation)
        : m_parsed(parsed)
        , m_tree(parsed.tree)
        , m_lists(lists)
        , m_cancellation(cancellation) {}

    void run() {
        bases();
        forwards();
    }

private:
    // A name the checks ask about, and every node that declares it.
    struct Wanted {
        QByteArray name;
        std::vector<std::uint32_t> declarations; // in the order of the text
        bool listingRead = false;
        std::optional<ListedClasses::Listing> listing;
        bool meantRead = false;
        QByteArray meant;
        QByteArray near; // a class of the document a character away, found on the way
        QString message; // shared by every place the name stands
    };

    void bases();
    void forwards();
    Wanted& want(QByteArrayView name);
    Wanted* wanted(QByteArrayView name);
    // Reads every node once: its parent, and the declarations of the names wanted.
    void readDeclarations();
    const std::optional<ListedClasses::Listing>& listing(Wanted& w);
    const QByteArray& meant(Wanted& w);
    // Whether `node` stands in the body of `block` (kRoot: everywhere).
    bool holds(std::uint32_t block, std::uint32_t node) const {
        return block == kRoot || (block < node && node < m_tree.next(block));
    }
    QuickFix declareAbove(std::uint32_t node, QByteArrayView base);
    // Where `class Name;` goes at the top of a block: `before` + the name + `after`.
    struct PlaceAbove {
        qsizetype position = -1;
        QByteArray before;
        QByteArray after;
    };
    PlaceAbove placeAbove(std::uint32_t parent);
    qsizetype lineOf(int file, std::uint32_t position);
    QString where(std::uint32_t node);
    void add(ConfigFault::Kind kind, std::uint32_t position, qsizetype length,
             const QString& message, QuickFix fix = {}) {
        m_parsed.faults.push_back({kind, qsizetype(position), length, message, std::move(fix)});
    }

    ParsedConfig& m_parsed;
    SyntaxTree& m_tree;
    const ListedClasses& m_lists;
    std::vector<Wanted> m_wanted;
    std::unordered_multimap<std::uint32_t, size_t> m_wantedByHash;
    std::vector<std::uint32_t> m_parents; // of every node, once read
    std::unordered_map<std::uint32_t, PlaceAbove> m_placesAbove;
    // Up to this many names wanted, the declarations are read for each in turn, and the
    // classes a character away from them noted as they go.
    static constexpr size_t kFewWanted = 16;
    bool m_nearRead = false; // the classes a character away were noted
    // Every declared name's hash and node, sorted, for the names meant: made when needed.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_declaredByHash;
    std::vector<std::unique_ptr<LineIndex>> m_lines;
    Cancellation m_cancellation;
};

NameChecks::Wanted& NameChecks::want(QByteArrayView name) {
    if (Wanted* w = wanted(name))
        return *w;
    m_wantedByHash.emplace(Names::hash(name), m_wanted.size());
    m_wanted.push_back({});
    m_wanted.back().name = name.toByteArray();
    return m_wanted.back();
}

NameChecks::Wanted* NameChecks::wanted(QByteArrayView name) {
    const auto [first, last] = m_wantedByHash.equal_range(Names::hash(name));
    for (auto it = first; it != last; ++it)
        if (Names::same(m_wanted[it->second].name, name))
            return &m_wanted[it->second];
    return nullptr;
}

qsizetype NameChecks::lineOf(int file, std::uint32_t position) {
    if (m_lines.size() <= size_t(file))
        m_lines.resize(size_t(file) + 1);
    if (!m_lines[size_t(file)])
        m_lines[size_t(file)] = std::make_unique<LineIndex>(m_tree.text(file), m_cancellation);
    return m_lines[size_t(file)]->lineOf(position);
}

QString NameChecks::where(std::uint32_t node) {
    const int file = m_tree.fileOf(node);
    const qsizetype line = lineOf(file, m_tree.namePosition(node)) + 1;
    if (file == 0)
        return QStringLiteral("on line %1").arg(line);
    return QStringLiteral("in %1, line %2").arg(m_tree.file(file).shown).arg(line);
}

void NameChecks::readDeclarations() {
    m_parents.assign(m_tree.size(), kRoot);
    std::vector<std::uint32_t> open; // classes whose bodies hold the node read
    CancellationCheck<> often(m_cancellation);
    for (std::uint32_t i = 0; i < m_tree.size(); ++i) {
        often.step();
        while (!open.empty() && i >= m_tree.next(open.back()))
            open.pop_back();
        m_parents[i] = open.empty() ? kRoot : open.back();
        const SyntaxTree::Node& node = m_tree.node(i);
        if (node.kind == Kind::Class && m_tree.next(i) > i + 1)
            open.push_back(i);
        if (!declares(node.kind))
            continue;
        const QByteArrayView name = m_tree.name(i);
        if (name.isEmpty())
            continue;
        if (m_wanted.size() > kFewWanted) {
            if (Wanted* w = wanted(name))
                w->declarations.push_back(i);
            continue;
        }
        // A few names wanted: each looked at in turn, and a class a character away from
        // one noted on the way, for the name it may mean.
        for (Wanted& w : m_wanted) {
            const qsizetype apart = name.size() - w.name.size();
            if (apart == 0 && Names::same(name, w.name))
                w.declarations.push_back(i);
            else if (w.near.isEmpty() && apart >= -1 && apart <= 1 &&
                     Names::oneCharacterApart(name, w.name))
                w.near = name.toByteArray();
        }
    }
    m_nearRead = m_wanted.size() <= kFewWanted;
}

const std::optional<ListedClasses::Listing>& NameChecks::listing(Wanted& w) {
    if (!w.listingRead) {
        w.listing = m_lists.find(w.name);
        w.listingRead = true;
    }
    return w.listing;
}

const QByteArray& NameChecks::meant(Wanted& w) {
    if (w.meantRead)
        return w.meant;
    w.meantRead = true;
    // Read with the declarations already, where the names wanted were few.
    if (m_nearRead) {
        w.meant = w.near.isEmpty() ? listedNear(w.name, m_lists) : w.near;
        return w.meant;
    }
    if (m_declaredByHash.empty()) {
        CancellationCheck<> often(m_cancellation);
        for (std::uint32_t i = 0; i < m_tree.size(); ++i) {
            often.step();
            if (declares(m_tree.node(i).kind) && !m_tree.name(i).isEmpty())
                m_declaredByHash.emplace_back(Names::hash(m_tree.name(i)), i);
        }
        std::sort(m_declaredByHash.begin(), m_declaredByHash.end());
    }
    // A class of the document one character away, else one of the lists.
    static const QByteArray letters = "abcdefghijklmnopqrstuvwxyz0123456789_";
    const QByteArray& name = w.name;
    auto declared = [&](const QByteArray& variant) -> bool {
        const std::uint32_t h = Names::hash(variant);
        auto it = std::lower_bound(m_declaredByHash.begin(), m_declaredByHash.end(),
                                   std::pair<std::uint32_t, std::uint32_t>(h, 0));
        for (; it != m_declaredByHash.end() && it->first == h; ++it) {
            if (Names::same(m_tree.name(it->second), variant)) {
                w.meant = m_tree.name(it->second).toByteArray();
                return true;
            }
        }
        return false;
    };
    QByteArray variant;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        for (const char c : letters) {
            variant = name;
            variant.insert(i, c);
            if (declared(variant))
                return w.meant;
        }
        if (i == name.size())
            break;
        variant = name;
        variant.remove(i, 1);
        if (!variant.isEmpty() && declared(variant))
            return w.meant;
        for (const char c : letters) {
            variant = name;
            variant[i] = c;
            if (!Names::same(variant, name) && declared(variant))
                return w.meant;
        }
    }
    w.meant = listedNear(name, m_lists);
    return w.meant;
}

// `class Base;` at the top of the block that holds `node`, found once for each block.
QuickFix NameChecks::declareAbove(std::uint32_t node, QByteArrayView base) {
    const std::uint32_t parent = m_parents[node];
    auto it = m_placesAbove.find(parent);
    if (it == m_placesAbove.end())
        it = m_placesAbove.emplace(parent, placeAbove(parent)).first;
    const PlaceAbove& place = it->second;
    QuickFix fix;
    if (place.position < 0)
        return fix;
    fix.title = QStringLiteral("Add class %1; above").arg(shown(base));
    fix.position = place.position;
    fix.inserted = place.before + base.toByteArray() + place.after;
    return fix;
}

// Where a declaration goes at the top of `parent`: on a line of its own, indented as the
// block's first line, or right after the brace when something follows it on its line.
NameChecks::PlaceAbove NameChecks::placeAbove(std::uint32_t parent) {
    PlaceAbove place;
    const QByteArray& text = m_tree.text(0);
    const auto* s = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = text.size();
    qsizetype at = -1; // where the block's first line begins
    if (parent == kRoot) {
        // Before the first statement of the document.
        for (std::uint32_t i = 0; i < m_tree.size(); i = m_tree.next(i)) {
            const SyntaxTree::Node& n = m_tree.node(i);
            if (m_tree.fileOf(i) != 0 || n.kind == Kind::Include || n.kind == Kind::Define ||
                n.kind == Kind::Undef || n.kind == Kind::Condition)
                continue;
            at = n.start;
            break;
        }
        if (at < 0)
            return place;
        while (at > 0 && s[at - 1] != '\n' && s[at - 1] != '\r')
            --at;
    } else {
        if (m_tree.fileOf(parent) != 0 || (m_tree.node(parent).flags & SyntaxTree::FromMacro))
            return place;
        // The parent's brace, after its name.
        const std::uint32_t from = m_tree.namePosition(parent);
        Tokenizer tokens(s + from, size_t(size) - from);
        Token t;
        qsizetype brace = -1;
        while (tokens.next(t)) {
            if (t.kind == TokenKind::Punct && s[from + t.start] == '{') {
                brace = qsizetype(from + t.start);
                break;
            }
        }
        if (brace < 0)
            return place;
        qsizetype after = brace + 1;
        while (after < size && (s[after] == ' ' || s[after] == '\t'))
            ++after;
        if (after < size && s[after] != '\n' && s[after] != '\r') {
            // Something follows the brace on its line: the declaration goes right after it.
            place.position = brace + 1;
            place.before = " class ";
            place.after = ";";
            return place;
        }
        if (after < size && s[after] == '\r')
            ++after;
        if (after < size && s[after] == '\n')
            ++after;
        at = after;
    }
    // Indented as the block's first line with text.
    qsizetype line = at;
    while (line < size) {
        qsizetype k = line;
        while (k < size && (s[k] == ' ' || s[k] == '\t'))
            ++k;
        if (k < size && s[k] != '\n' && s[k] != '\r')
            break;
        while (k < size && s[k] != '\n')
            ++k;
        line = k + 1;
    }
    qsizetype indentEnd = std::min(line, size);
    while (indentEnd < size && (s[indentEnd] == ' ' || s[indentEnd] == '\t'))
        ++indentEnd;
    place.position = at;
    place.before = (line < size ? text.mid(line, indentEnd - line) : QByteArray()) + "class ";
    place.after = ";\n";
    return place;
}

void NameChecks::bases() {
    std::vector<std::uint32_t> sure;
    for (const auto& b : m_parsed.unresolvedBases)
        if (b.sure && m_tree.fileOf(b.node) == 0 &&
            !(m_tree.node(b.node).flags & SyntaxTree::FromMacro))
            sure.push_back(b.node);
    if (sure.empty())
        return;
    for (const std::uint32_t node : sure)
        want(m_tree.base(node));
    readDeclarations();

    // Declarations below a class looked at for it, at most: a bound for hostile documents.
    constexpr int kLookBelow = 1000;
    for (const std::uint32_t node : sure) {
        const QByteArrayView base = m_tree.base(node);
        Wanted& w = *wanted(base);
        const std::uint32_t position = m_tree.basePosition(node);
        const qsizetype length = base.size();
        m_cancellation.check();
        // Declared below, in the class's block or one around it.
        std::uint32_t below = kRoot;
        auto it = std::upper_bound(w.declarations.begin(), w.declarations.end(), node);
        for (int looked = 0; it != w.declarations.end() && looked < kLookBelow; ++it, ++looked) {
            if (holds(m_parents[*it], node)) {
                below = *it;
                break;
            }
        }
        if (below != kRoot) {
            add(ConfigFault::Kind::Error, position, length,
                QStringLiteral("%1 is declared below, %2: a base class is declared above the "
                               "class that uses it.")
                    .arg(shown(base), where(below)));
            continue;
        }
        if (listing(w)) {
            if (w.message.isEmpty())
                w.message = QStringLiteral("%1 is not declared here: add class %1; above.")
                                .arg(shown(base));
            add(ConfigFault::Kind::Error, position, length, w.message, declareAbove(node, base));
            continue;
        }
        // Declared elsewhere: by a class other than the one whose base it is.
        const auto other = std::find_if(w.declarations.begin(), w.declarations.end(),
                                        [node](std::uint32_t d) { return d != node; });
        if (other != w.declarations.end()) {
            add(ConfigFault::Kind::Error, position, length,
                QStringLiteral("%1 is not declared here: the class %2 is in another block.")
                    .arg(shown(base), where(*other)));
            continue;
        }
        // Neither in the document nor in the lists: the name meant, one character away. With
        // none, the name may be a macro that a file the program cannot see defines.
        const QByteArray& near = meant(w);
        const bool mayBeMacro = near.isEmpty() && !base.isEmpty() &&
                                classOf(static_cast<unsigned char>(base[0])) == Word;
        if (w.message.isEmpty()) {
            if (mayBeMacro) {
                w.message = QStringLiteral("%1 is no macro defined here, nor a class of this "
                                           "document or of the reference lists.")
                                .arg(shown(base));
            } else {
                w.message =
                    QStringLiteral("%1 is not a class of this document nor of the reference lists.")
                        .arg(shown(base));
                if (!near.isEmpty())
                    w.message += QStringLiteral(" Did you mean %1?").arg(shown(near));
            }
        }
        QuickFix fix;
        if (!near.isEmpty()) {
            fix.title = QStringLiteral("Change to %1").arg(shown(near));
            fix.position = position;
            fix.removed = length;
            fix.inserted = near;
        }
        add(mayBeMacro ? ConfigFault::Kind::Warning : ConfigFault::Kind::Error, position, length,
            w.message, fix);
    }
}

void NameChecks::forwards() {
    std::vector<std::uint32_t> unlisted;
    CancellationCheck<> often(m_cancellation);
    for (std::uint32_t i = 0; i < m_tree.size(); ++i) {
        often.step();
        const SyntaxTree::Node& n = m_tree.node(i);
        if (n.kind != Kind::Forward || m_tree.fileOf(i) != 0 ||
            (n.flags & (SyntaxTree::FromMacro | SyntaxTree::Unended)))
            continue;
        const QByteArrayView name = m_tree.name(i);
        if (!Names::isName(name))
            continue;
        Wanted& w = want(name);
        const auto& found = listing(w);
        if (!found) {
            unlisted.push_back(i);
        } else if (found->name != name) {
            add(ConfigFault::Kind::Warning, m_tree.namePosition(i), name.size(),
                QStringLiteral("Written %1 in the %2 list.").arg(shown(found->name), found->list));
        }
    }
    if (unlisted.empty())
        return;
    if (m_parents.empty()) {
        readDeclarations();
    } else {
        // Read already for the bases, before these names were wanted.
        for (Wanted& w : m_wanted)
            w.declarations.clear();
        readDeclarations();
    }
    for (const std::uint32_t i : unlisted) {
        const QByteArrayView name = m_tree.name(i);
        const Wanted& w = *wanted(name);
        const bool defined =
            std::any_of(w.declarations.begin(), w.declarations.end(),
                        [&](std::uint32_t d) { return m_tree.node(d).kind == Kind::Class; });
        if (defined)
            continue;
        add(ConfigFault::Kind::Warning, m_tree.namePosition(i), name.size(),
            QStringLiteral("%1 is declared as a class of the game, but no reference list has it.")
                .arg(shown(name)));
    }
}

} // namespace

std::vector<ConfigFault> checkConfig(ParsedConfig& parsed, const ListedClasses* lists,
                                     const Cancellation& cancellation) {
    if (lists && !parsed.tooLarge)
        NameChecks(parsed, *lists, cancellation).run();
    std::vector<ConfigFault> faults = std::move(parsed.faults);
    parsed.faults.clear();
    std::stable_sort(faults.begin(), faults.end(), [](const ConfigFault& a, const ConfigFault& b) {
        return a.position < b.position;
    });
    return faults;
}
