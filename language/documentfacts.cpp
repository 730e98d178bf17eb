/*
 * Boils a parsed syntax tree down to plain lists that hold their own copies of names, paths and
 * lines, so they outlive the tree. Each pass walks the tree's nodes once by index, keeps the kinds
 * it wants and turns them into results. File 0 is the document itself and higher numbers are what
 * its includes brought in, which decides what a pass skips. The passes share no state and can run
 * in any order.
 */
#include "language/documentfacts.h"

#include "language/includes.h"
#include "language/lineindex.h"
#include "language/names.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <unordered_map>

using Kind = SyntaxTree::Kind;

IncludedPaths includedPathsOf(const SyntaxTree& tree) {
    IncludedPaths paths;
    for (int file = 1; file < tree.fileCount(); ++file)
        paths.files.append(tree.file(file).path);
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        const SyntaxTree::Node& node = tree.node(i);
        if (node.kind != Kind::Include || node.link != SyntaxTree::kNoFile)
            continue;
        // Resolved against the file that holds the include, not the document, so a nested include
        // is looked for from its own place.
        const QString awaited =
            Includes::resolve(tree.file(tree.fileOf(i)).path, QString::fromUtf8(tree.name(i)));
        if (!awaited.isEmpty())
            paths.awaitedFolders.append(QFileInfo(awaited).absolutePath());
    }
    paths.awaitedFolders.removeDuplicates();
    return paths;
}

QString shownLine(QByteArrayView line) {
    constexpr qsizetype kLongest = 200;
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    line = line.trimmed();
    if (line.size() <= kLongest)
        return QString::fromUtf8(line);
    qsizetype cut = kLongest;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character fills bytes
    // 199 to 201, line[200] continues it, so the cut steps back to 199 and the whole character is
    // dropped. Reading line[cut] is in range because the line is longer than 200 here.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(line.first(cut)) + QStringLiteral("\u2026");
}

std::vector<IncludedClass> includedClasses(const SyntaxTree& tree,
                                           const Cancellation& cancellation) {
    std::vector<IncludedClass> found;
    if (tree.fileCount() <= 1)
        return found;
    // One slot per file, filled when the first class of that file turns up, so files that declare
    // none are never indexed.
    std::vector<std::unique_ptr<LineIndex>> lines(size_t(tree.fileCount()));
    CancellationCheck<> often(cancellation);
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        often.step();
        const SyntaxTree::Node& node = tree.node(i);
        if (node.kind != Kind::Class && node.kind != Kind::Forward)
            continue;
        const int file = tree.fileOf(i);
        if (file == 0)
            continue;
        const QByteArrayView name = tree.name(i);
        if (!Names::isName(name))
            continue;
        auto& index = lines[size_t(file)];
        if (!index)
            index = std::make_unique<LineIndex>(tree.text(file), cancellation);
        const QByteArray& text = tree.text(file);
        const qsizetype position = tree.namePosition(i);
        const qsizetype line = index->lineOf(position);
        const qsizetype lineStart = index->lineStart(line);
        // To the next line's start: shownLine leaves the line end out.
        const qsizetype lineEnd =
            line + 1 < index->lineCount() ? index->lineStart(line + 1) : text.size();
        IncludedClass included;
        included.name = name.toByteArray();
        included.file = tree.file(file).shown;
        included.path = tree.file(file).path;
        included.line = int(line) + 1;
        // With a line starting at byte 120 and the name at 126, the column is 6.
        included.column = int(position - lineStart);
        included.defined = node.kind == Kind::Class;
        included.declaration =
            shownLine(QByteArrayView(text).sliced(lineStart, lineEnd - lineStart));
        found.push_back(std::move(included));
    }
    return found;
}

std::vector<QByteArray> propertyNames(const SyntaxTree& tree, const Cancellation& cancellation) {
    struct Use {
        QByteArray name;
        int count = 0;
    };
    std::vector<Use> uses;
    // Maps a name's hash to its place in `uses`. Different names may share a hash, so each
    // candidate is still compared; places are kept rather than pointers because `uses` moves as it
    // grows.
    std::unordered_multimap<std::uint32_t, size_t> byHash;
    CancellationCheck<> often(cancellation);
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        often.step();
        const Kind kind = tree.node(i).kind;
        if (kind != Kind::Property && kind != Kind::Array && kind != Kind::ArrayAppend)
            continue;
        const QByteArrayView name = tree.name(i);
        if (!Names::isName(name))
            continue;
        const std::uint32_t hash = Names::hash(name);
        bool counted = false;
        const auto [first, last] = byHash.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (Names::same(uses[it->second].name, name)) {
                ++uses[it->second].count;
                counted = true;
                break;
            }
        }
        if (!counted) {
            byHash.emplace(hash, uses.size());
            uses.push_back({name.toByteArray(), 1});
        }
    }
    // Counts of 2, 5 and 2 come out as 5, 2, 2, the equal pair ordered by name without regard to
    // case.
    std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    std::vector<QByteArray> names;
    names.reserve(uses.size());
    for (Use& use : uses)
        names.push_back(std::move(use.name));
    return names;
}
