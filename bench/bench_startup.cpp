// Start-up with big reference lists, as the user waits for it on a real X server. Every
// run starts the program in a fresh process (the probe, startupprobe.cpp) in a data folder
// of its own: the bundled data, and the same with each of the seven reference lists
// replaced by a 2 MB list, runs of the two interleaved (bundled, big, bundled, big, ...),
// medians reported:
// - the window shown: from QProcess::start here to the window painted. The time is taken
//   here, when the probe's line telling of the paint arrives: the probe writes it
//   unbuffered the moment the paint is done. The aim: big at most 2x bundled + 100 ms;
// - idle: from the window shown to the end of the last handling of an event that took the
//   program over 2 ms, and the longest such handling (the longest the program answers no
//   input), watched for at least 4 s;
// - memory once idle, then after each reference pane has been brought to the front with a
//   click on its tab, with the time from each click to the pane painted, and the memory
//   an entry of the lists takes;
// - with the big lists, the first Find Next right after start-up, the name typed as a fast
//   typist types (and, harder, with no time between the keys, or with no event handled
//   between the Search menu item and Find Next), to the pane painted with the name
//   selected; the same search again from the start; and their floor, QString::indexOf
//   of the name in the pane's text.
// Needs an X display: bench/run_startup.sh starts Xvfb where there is none. Runs of each
// kind: KYV_STARTUP_RUNS (default 5).

#include "benchlists.h"
#include "benchratios.h"
#include "workspace/panetable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(path));
}

void copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        qFatal("cannot make %s", qPrintable(to));
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            qFatal("cannot copy %s", qPrintable(source.filePath(name)));
}

// The two data folders, made once: a copy of the bundled data, and the same with each
// reference list 2 MB (about 15,000 entries).
struct DataFolders {
    QTemporaryDir dir;
    QString bundled = dir.filePath(QStringLiteral("bundled"));
    QString big = dir.filePath(QStringLiteral("big"));
    int bigEntries = 0;
    QString findName; // a name near the end of the big Ammo list
    DataFolders() {
        copyFolder(QStringLiteral(KYV_DATA_DIR), bundled);
        copyFolder(QStringLiteral(KYV_DATA_DIR), big);
        for (const PaneRow& row : kPaneTable) {
            if (!row.dataFile)
                continue;
            int entries = 0;
            const QByteArray stem(row.tabCaption);
            writeFile(QDir(big).filePath(QString::fromLatin1(row.dataFile)),
                      rtfList(stem, 2 * 1024 * 1024, &entries));
            bigEntries += entries;
            if (row.tab == 0)
                findName = QString::fromLatin1(stem + QByteArray::number(entries - 5));
        }
    }
};

DataFolders& folders() {
    static DataFolders* f = new DataFolders;
    return *f;
}

// What one run of the probe reported.
struct ProbeRun {
    bool ok = false;
    std::map<std::string, double> values;
    std::map<std::string, double> arrivals; // from QProcess::start to each line's arrival
    std::string longestEvent;
    QString failure;

    double value(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? -1 : found->second;
    }
    double arrival(const std::string& key) const {
        const auto found = arrivals.find(key);
        return found == arrivals.end() ? -1 : found->second;
    }
};

// Starts the probe in `data`, its configuration, data and state folders fresh ones, so that
// no file of the user's is read or written, and reads its lines as they come.
ProbeRun runProbe(const QString& data, const QStringList& args) {
    ProbeRun run;
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    // Window size code 1 (800 x 575) and the template as start document, as tools/start.sh
    // writes the preferences for a first start.
    writeFile(QDir(config).filePath(QStringLiteral("kyvwendrake.cfg")), "1\r\nTEMPLATE");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(data);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(KYV_STARTUP_PROBE), args);
    while (clock.elapsed() < 300'000) {
        const bool arrived = process.waitForReadyRead(1000);
        const double at = clock.nsecsElapsed() / 1e6;
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            const qsizetype space = line.indexOf(' ');
            const std::string key = line.left(space).toStdString();
            const QByteArray value = line.mid(space + 1);
            run.arrivals[key] = at;
            if (key == "longest_event")
                run.longestEvent = value.toStdString();
            else
                run.values[key] = value.toDouble();
        }
        if (!arrived && process.state() == QProcess::NotRunning)
            break;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        run.failure = QStringLiteral("the probe did not finish in 300 s");
    } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        run.failure = QStringLiteral("the probe failed: ") +
                      QString::fromLocal8Bit(process.readAllStandardError().right(2000));
    } else if (run.arrival("shown") < 0) {
        run.failure = QStringLiteral("the probe reported no window shown");
    } else {
        run.ok = true;
    }
    return run;
}

double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The samples of one kind of start-up run, one a run.
struct StartupSamples {
    std::vector<double> shown, listShown, application, program, idle, longest, rssShown, rssIdle,
        rssPanes, paneMax, paneMedian;
    std::array<std::vector<double>, 7> pane;
    std::map<std::string, int> longestEvents;

    void add(const ProbeRun& run) {
        shown.push_back(run.arrival("shown"));
        listShown.push_back(run.arrival("list_shown"));
        application.push_back(run.value("application_ms"));
        program.push_back(run.value("program_ms"));
        rssShown.push_back(run.value("rss_shown_kb"));
        idle.push_back(run.value("idle_ms"));
        longest.push_back(run.value("longest_ms"));
        rssIdle.push_back(run.value("rss_idle_kb"));
        rssPanes.push_back(run.value("rss_panes_kb"));
        std::vector<double> panes;
        for (int tab = 0; tab < 7; ++tab) {
            panes.push_back(run.value("pane" + std::to_string(tab) + "_ms"));
            pane[size_t(tab)].push_back(panes.back());
        }
        paneMax.push_back(*std::max_element(panes.begin(), panes.end()));
        paneMedian.push_back(median(panes));
        ++longestEvents[run.longestEvent];
    }
};

StartupSamples g_bundled;
StartupSamples g_big;

struct FindSamples {
    std::vector<double> typing, first, repeated, floor;
};

FindSamples g_paced;
FindSamples g_typed;
FindSamples g_untyped;

// The program started over the bundled data and over the big lists by turns.
void BM_Startup(benchmark::State& state) {
    DataFolders& f = folders();
    for (auto _ : state) {
        for (const bool big : {false, true}) {
            const ProbeRun run = runProbe(big ? f.big : f.bundled, {});
            bool panesPainted = run.arrival("list_shown") >= 0;
            for (int tab = 0; tab < 7; ++tab)
                panesPainted = panesPainted && run.value("pane" + std::to_string(tab) + "_ms") >= 0;
            if (!run.ok || !panesPainted) {
                state.SkipWithError(run.ok ? "a reference pane was not painted with its list"
                                           : qPrintable(run.failure));
                return;
            }
            (big ? g_big : g_bundled).add(run);
            if (big)
                state.SetIterationTime(run.arrival("shown") / 1000);
        }
    }
    state.counters["shown_big_ms"] = median(g_big.shown);
    state.counters["shown_bundled_ms"] = median(g_bundled.shown);
    state.counters["idle_big_ms"] = median(g_big.idle);
    state.counters["longest_big_ms"] = median(g_big.longest);
}

// The first Find Next with the big lists, each way of typing by turns.
void BM_FirstFindNext(benchmark::State& state) {
    DataFolders& f = folders();
    const std::pair<QString, FindSamples*> typings[] = {{QStringLiteral("paced"), &g_paced},
                                                        {QStringLiteral("typed"), &g_typed},
                                                        {QStringLiteral("untyped"), &g_untyped}};
    for (auto _ : state) {
        for (const auto& [typing, samples] : typings) {
            const ProbeRun run = runProbe(f.big, {QStringLiteral("--find"), typing, f.findName});
            if (!run.ok || run.value("find_selected") != 1 || run.value("find_first_ms") < 0 ||
                run.value("find_repeated_ms") < 0) {
                state.SkipWithError(run.ok ? "Find Next did not select the name"
                                           : qPrintable(run.failure));
                return;
            }
            samples->typing.push_back(run.value("find_typing_ms"));
            samples->first.push_back(run.value("find_first_ms"));
            samples->repeated.push_back(run.value("find_repeated_ms"));
            samples->floor.push_back(run.value("find_floor_ms"));
            if (samples == &g_paced)
                state.SetIterationTime(run.value("find_first_ms") / 1000);
        }
    }
    state.counters["first_paced_ms"] = median(g_paced.first);
    state.counters["first_typed_ms"] = median(g_typed.first);
    state.counters["first_untyped_ms"] = median(g_untyped.first);
    state.counters["repeated_ms"] = median(g_typed.repeated);
    state.counters["floor_ms"] = median(g_typed.floor);
}

std::string loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readAll().split(' ').mid(0, 3).join(' ').toStdString();
}

std::string mostCommon(const std::map<std::string, int>& counts) {
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    return most == counts.end() ? "none" : most->first;
}

void printStartup(int runs) {
    if (g_big.shown.empty() || g_bundled.shown.empty())
        return;
    const DataFolders& f = folders();
    std::printf("\nStart-up, medians of %d runs over each data folder, interleaved:\n", runs);
    const double big = median(g_big.shown);
    const double bundled = median(g_bundled.shown);
    printRatio("WindowShownBigLists", big, "WindowShownBundled", bundled);
    std::printf("  the list on top shown with it: big %.1f ms, bundled %.1f ms\n",
                median(g_big.listShown), median(g_bundled.listShown));
    std::printf("  of which, in the probe: main() to the application made big %.1f ms, bundled "
                "%.1f ms; startProgram() big %.1f ms, bundled %.1f ms\n",
                median(g_big.application), median(g_bundled.application), median(g_big.program),
                median(g_bundled.program));
    const double aim = 2 * bundled + 100;
    std::printf("  aim, window shown with the big lists at most 2x bundled + 100 ms = %.1f ms: "
                "%s\n",
                aim, big <= aim ? "PASS" : "FAIL");
    std::printf("  idle, from the window shown to the end of the last handling over 2 ms: "
                "big %.1f ms, bundled %.1f ms\n",
                median(g_big.idle), median(g_bundled.idle));
    std::printf("  longest handling meanwhile: big %.1f ms (most often %s), bundled %.1f ms\n",
                median(g_big.longest), mostCommon(g_big.longestEvents).c_str(),
                median(g_bundled.longest));
    const double rssBundled = median(g_bundled.rssIdle);
    const double rssPanes = median(g_big.rssPanes);
    std::printf("  resident memory at the window shown: big %.1f MB, bundled %.1f MB\n",
                median(g_big.rssShown) / 1024, median(g_bundled.rssShown) / 1024);
    std::printf("  resident memory once idle: big %.1f MB, bundled %.1f MB\n",
                median(g_big.rssIdle) / 1024, rssBundled / 1024);
    std::printf("  after each reference pane brought to the front: big %.1f MB, bundled %.1f "
                "MB\n",
                rssPanes / 1024, median(g_bundled.rssPanes) / 1024);
    std::printf("  an entry of the lists: (%.1f MB - %.1f MB bundled once idle) / %d entries = "
                "%.0f bytes\n",
                rssPanes / 1024, rssBundled / 1024, f.bigEntries,
                (rssPanes - rssBundled) * 1024 / f.bigEntries);
    std::printf("  a pane brought to the front for the first time, click to painted "
                "(per run, over the seven panes):\n");
    printRatio("PaneFirstPaintBigMax", median(g_big.paneMax), "PaneFirstPaintBundledMax",
               median(g_bundled.paneMax));
    printRatio("PaneFirstPaintBigMedian", median(g_big.paneMedian), "PaneFirstPaintBundledMedian",
               median(g_bundled.paneMedian));
    std::printf("  each pane, big (bundled), ms:");
    for (const PaneRow& row : kPaneTable)
        if (row.dataFile)
            std::printf(" %s %.1f (%.1f)", row.tabCaption, median(g_big.pane[size_t(row.tab)]),
                        median(g_bundled.pane[size_t(row.tab)]));
    std::printf("\n  (the misc pane lies on top at start: it is brought back last)\n");
}

void printFind(int runs) {
    if (g_paced.first.empty() || g_typed.first.empty() || g_untyped.first.empty())
        return;
    std::printf("\nFirst Find Next of \"%s\" in the big Ammo list right after start-up, to the "
                "pane painted with it selected, medians of %d runs each:\n",
                qPrintable(folders().findName), runs);
    const double floor = median(g_typed.floor);
    printRatio("FirstFindNextPaced", median(g_paced.first), "IndexOfFloor", floor);
    std::printf("  aim, the first Find Next at most 150 ms: %s\n",
                median(g_paced.first) <= 150 ? "PASS" : "FAIL");
    printRatio("FirstFindNextTyped", median(g_typed.first), "IndexOfFloor", floor);
    printRatio("RepeatedFindNext", median(g_typed.repeated), "IndexOfFloor", floor);
    printRatio("FirstFindNextUntyped", median(g_untyped.first), "IndexOfFloor", floor);
    std::printf("  the floor, QString::indexOf of the name in the pane's text: %.3f ms\n", floor);
    std::printf("  the name typed at a key every 120 ms in %.1f ms; with no time between the "
                "keys (each key's events handled before the next) in %.1f ms; untyped in "
                "%.1f ms\n",
                median(g_paced.typing), median(g_typed.typing), median(g_untyped.typing));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X display; bench/run_startup.sh starts a "
                             "virtual one (Xvfb) where there is none\n");
        return 1;
    }
    bool runsSet = false;
    const int runsAsked = qEnvironmentVariableIntValue("KYV_STARTUP_RUNS", &runsSet);
    const int runs = runsSet && runsAsked > 0 ? runsAsked : 5;
    benchmark::RegisterBenchmark("Startup", BM_Startup)
        ->Iterations(runs)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstFindNext", BM_FirstFindNext)
        ->Iterations(runs)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("Load average before: %s\n", loadAverage().c_str());
    benchmark::RunSpecifiedBenchmarks();
    printStartup(runs);
    printFind(runs);
    std::printf("\nLoad average after: %s\n", loadAverage().c_str());
    benchmark::Shutdown();
    return 0;
}
