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
        const QString awaited =
            Includes::resolve(tree.file(tree.fileOf(i)).path, QString::fromUtf8(tree.name(i)));
        if (!awaited.isEmpty())
            paths.awaitedFolders.append(QFileInfo(awaited).absolutePath());
    }
    paths.awaitedFolders.removeDuplicates();
    return paths;
}

std::vector<IncludedClass> includedClasses(const SyntaxTree& tree,
                                           const Cancellation& cancellation) {
    std::vector<IncludedClass> found;
    if (tree.fileCount() <= 1)
        return found;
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
        found.push_back({name.toByteArray(), tree.file(file).shown,
                         int(index->lineOf(tree.namePosition(i))) + 1, node.kind == Kind::Class});
    }
    return found;
}

std::vector<QByteArray> propertyNames(const SyntaxTree& tree, const Cancellation& cancellation) {
    struct Use {
        QByteArray name;
        int count = 0;
    };
    std::vector<Use> uses;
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

std::vector<OutlineClass> outlineOf(const SyntaxTree& tree, const Cancellation& cancellation) {
    std::vector<OutlineClass> outline;
    // The classes whose bodies hold the node read: their tree nodes and outline entries.
    std::vector<std::pair<std::uint32_t, std::int32_t>> open;
    CancellationCheck<> often(cancellation);
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        often.step();
        while (!open.empty() && i >= tree.next(open.back().first))
            open.pop_back();
        const SyntaxTree::Node& node = tree.node(i);
        if (node.kind != Kind::Class || tree.fileOf(i) != 0 ||
            (node.flags &
             (SyntaxTree::FromMacro | SyntaxTree::MacroName | SyntaxTree::UnknownName)))
            continue;
        OutlineClass entry;
        entry.name = tree.namePosition(i);
        entry.length = std::uint32_t(tree.name(i).size());
        if ((node.flags & SyntaxTree::HasBase) &&
            !(node.flags & (SyntaxTree::MacroBase | SyntaxTree::UnknownBase))) {
            entry.base = tree.basePosition(i);
            entry.baseLength = std::uint32_t(tree.base(i).size());
        }
        entry.parent = open.empty() ? -1 : open.back().second;
        open.emplace_back(i, std::int32_t(outline.size()));
        outline.push_back(entry);
    }
    return outline;
}

QString pathOf(const std::vector<OutlineClass>& outline, size_t entry, QByteArrayView text) {
    auto slice = [&](std::uint32_t at, std::uint32_t length) {
        if (qsizetype(at) + qsizetype(length) > text.size())
            return QString();
        return QString::fromUtf8(text.sliced(at, length));
    };
    const OutlineClass& own = outline[entry];
    QString path = slice(own.name, own.length);
    if (own.baseLength > 0)
        path += QStringLiteral(" : ") + slice(own.base, own.baseLength);
    for (std::int32_t p = own.parent; p >= 0; p = outline[size_t(p)].parent)
        path = slice(outline[size_t(p)].name, outline[size_t(p)].length) +
               QStringLiteral(" \u203A ") + path;
    return path;
}
