#include "server/analysis.h"

std::shared_ptr<Analysis> analyse(const QByteArray& text, const QString& path,
                                  IncludeFiles* includes, const ListedClasses* lists,
                                  const Cancellation& cancellation) {
    auto analysis = std::make_shared<Analysis>();
    analysis->parsed = parseConfig(text, path, includes, cancellation);
    analysis->faults = checkConfig(analysis->parsed, lists, cancellation);
    IncludedPaths paths = includedPathsOf(analysis->parsed.tree);
    analysis->includedFiles = std::move(paths.files);
    analysis->awaitedFolders = std::move(paths.awaitedFolders);
    return analysis;
}

ClassFacts classFactsOf(const Analysis& analysis, const Cancellation& cancellation) {
    return {includedClasses(analysis.tree(), cancellation),
            propertyNames(analysis.tree(), cancellation)};
}
