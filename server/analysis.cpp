#include "server/analysis.h"

#include <QFileInfo>

std::shared_ptr<Analysis> analyse(const QByteArray& text, const QString& path,
                                  IncludeFiles* includes, const ListedClasses* lists,
                                  const Cancellation& cancellation) {
    auto analysis = std::make_shared<Analysis>();
    analysis->parsed = parseConfig(text, path, includes, cancellation);
    analysis->faults = checkConfig(analysis->parsed, lists, cancellation);
    const SyntaxTree& tree = analysis->parsed.tree;
    for (int file = 1; file < tree.fileCount(); ++file)
        analysis->includedFiles.append(tree.file(file).path);
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        const SyntaxTree::Node& node = tree.node(i);
        if (node.kind != SyntaxTree::Kind::Include || node.link != SyntaxTree::kNoFile)
            continue;
        const QString awaited =
            Includes::resolve(tree.file(tree.fileOf(i)).path, QString::fromUtf8(tree.name(i)));
        if (!awaited.isEmpty())
            analysis->awaitedFolders.append(QFileInfo(awaited).absolutePath());
    }
    analysis->awaitedFolders.removeDuplicates();
    return analysis;
}

ClassFacts classFactsOf(const Analysis& analysis, const Cancellation& cancellation) {
    return {includedClasses(analysis.tree(), cancellation),
            propertyNames(analysis.tree(), cancellation)};
}
