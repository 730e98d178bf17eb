#pragma once

// Shared by the benchmarks: every scenario runs beside its floor in the same process,
// repeated and in random order, and each scenario's median is reported as a ratio to its
// floor's median.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One line of the ratios: "scenario  s ms / floor  f ms = s/f x".
inline void printRatio(const std::string& scenario, double s, const std::string& floor, double f) {
    std::printf("  %-28s %9.1f ms / %-22s %9.1f ms = %5.2fx\n", scenario.c_str(), s, floor.c_str(),
                f, s / f);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // Prints "scenario / floor" for each pair measured.
    void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        std::printf("\nMedians, real time:\n");
        for (const auto& [scenario, floor] : pairs) {
            const auto s = m_medians.find(scenario);
            const auto f = m_medians.find(floor);
            if (s == m_medians.end() || f == m_medians.end() || f->second <= 0)
                continue;
            printRatio(scenario, s->second, floor, f->second);
        }
    }

private:
    std::map<std::string, double> m_medians; // in each benchmark's own time unit
};

// The program's arguments with the defaults of these benchmarks put first: repetitions in
// random order, aggregates only. Arguments given on the command line win.
inline std::vector<char*> withBenchDefaults(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args{argv[0], repetitions, interleaving, aggregates};
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

// Runs the benchmarks chosen on the command line with the defaults above, then prints the
// ratio of each scenario to its floor. benchmark::Shutdown() is left to the caller.
inline void runWithRatios(int argc, char** argv,
                          const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<char*> args = withBenchDefaults(argc, argv);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(pairs);
}
