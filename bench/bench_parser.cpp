// The language library alone on a 50 MB document of valid classes: parsed into its tree
// and every check done, beside a bare pass of the tokenizer's styling over the same bytes
// (in the pieces the lexer styles). Also the tree's memory beside the text's size.

#include "benchdocuments.h"
#include "benchratios.h"
#include "language/configchecks.h"
#include "language/configsyntax.h"

#include <QCoreApplication>
#include <cstring>
#include <vector>

namespace {

constexpr qsizetype kPieceBytes = 256 * 1024;

// Lists that have the base every class derives from.
class Lists : public ListedClasses {
public:
    std::optional<Listing> find(QByteArrayView name) const override {
        if (name.compare(QByteArrayView("VehicleBase"), Qt::CaseInsensitive) == 0)
            return Listing{"VehicleBase", QStringLiteral("High")};
        return std::nullopt;
    }
};

const QByteArray& document() {
    static const QByteArray text = validClasses(50 * 1000 * 1000);
    return text;
}

void ScannerFloor(benchmark::State& state) {
    const QByteArray& text = document();
    std::vector<char> styles;
    for (auto _ : state) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
        const qsizetype size = text.size();
        int scanState = 0;
        for (qsizetype start = 0; start < size;) {
            qsizetype end = std::min(size, start + kPieceBytes);
            if (end < size) {
                const void* lineEnd = std::memchr(bytes + end, '\n', size_t(size - end));
                end = lineEnd ? static_cast<const unsigned char*>(lineEnd) - bytes + 1 : size;
            }
            if (styles.size() < size_t(end - start))
                styles.resize(size_t(end - start));
            scanState = ConfigSyntax::scanConfig(bytes + start, size_t(end - start), scanState,
                                                 styles.data(), [](int, size_t) {});
            start = end;
        }
        benchmark::DoNotOptimize(scanState);
        benchmark::DoNotOptimize(styles.data());
    }
}

void ParseAndCheck(benchmark::State& state) {
    const Lists lists;
    size_t faults = 0;
    size_t treeBytes = 0;
    for (auto _ : state) {
        ParsedConfig parsed = parseConfig(document(), QString(), nullptr);
        faults = checkConfig(parsed, &lists).size();
        state.PauseTiming();
        treeBytes = parsed.tree.memoryUse();
        parsed = ParsedConfig();
        state.ResumeTiming();
    }
    if (faults != 0)
        state.SkipWithError("the valid document was marked");
    state.counters["tree_per_text"] = double(treeBytes) / double(document().size());
}

BENCHMARK(ScannerFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ParseAndCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    document();
    runWithRatios(argc, argv, {{"ParseAndCheck", "ScannerFloor"}});
    benchmark::Shutdown();
    return 0;
}
