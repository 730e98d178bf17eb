// The language server, kyvwendrake-ls, as a client meets it: the real server in a process of
// its own, spoken to through its standard input and output.
// - a one-character change in a 5 MB document, to its diagnostics published, less the pause
//   the server waits after a change, beside the library's check of the same text alone (the
//   parse and every check, in this process);
// - a completion reply with 200,000 class names in the lists, beside the same with 100;
// - the start of a server process to its reply to initialize, beside the start of the same
//   program to its answer to --version;
// then, measured once: the resident memory of the server holding seven 2 MB reference lists
// and a 5 MB document, beside the bytes of those files.

#include "benchdocuments.h"
#include "benchlists.h"
#include "benchratios.h"
#include "language/configchecks.h"
#include "language/parser.h"
#include "lspclient.h"
#include "platform/files/includecache.h"
#include "program/listfolder.h"
#include "server/opendocuments.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <memory>

namespace {

// The pause the server waits after a change before it checks, as it names it.
constexpr int kPauseMs = DocumentReadings::kPause;

const char* const kListFiles[] = {"ammos.kyv", "weps.kyv",  "highs.kyv", "lands.kyv",
                                  "airs.kyv",  "ships.kyv", "miscs.kyv"};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(path));
}

QProcessEnvironment quietEnvironment(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    return environment;
}

// A server started with the lists of `lists`, initialized, with `text` open; its first
// diagnostics read.
std::unique_ptr<LspClient> startServer(const QString& lists, const QString& home,
                                       const QString& uri, const QString& text) {
    auto client = std::make_unique<LspClient>(QStringLiteral(KYV_SERVER),
                                              QStringList{QStringLiteral("--lists"), lists},
                                              quietEnvironment(home));
    client->initialize();
    client->notify(QStringLiteral("textDocument/didOpen"), LspJson::openParams(uri, text));
    if (client->diagnostics(uri, 120000).isEmpty())
        qFatal("the server published no diagnostics: %s", client->errors().constData());
    return client;
}

// ---------- diagnostics after a change ----------

struct ChangeFixture {
    QTemporaryDir dir;
    QString lists;
    QString uri;
    QByteArray text;
    std::unique_ptr<LspClient> server;
    ListFolder folder; // the same lists, for the floor
    int version = 1;
    int lastLine = 0;
    ChangeFixture() {
        lists = dir.filePath(QStringLiteral("lists"));
        QDir().mkpath(lists);
        for (const char* name : kListFiles)
            writeFile(lists + QLatin1Char('/') + QLatin1String(name), "RifleBase\r\n");
        writeFile(lists + QStringLiteral("/highs.kyv"),
                  "VehicleBase\r\nTankBase : VehicleBase\r\n");
        text = validClasses(5 * 1000 * 1000);
        lastLine = int(text.count('\n'));
        const QString path = dir.filePath(QStringLiteral("Config.cpp"));
        uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        server = startServer(lists, dir.path(), uri, QString::fromUtf8(text));
        folder = readListFolder(lists);
    }
};

ChangeFixture& changeFixture() {
    static ChangeFixture* f = new ChangeFixture;
    return *f;
}

// A space put in at the start of the last class's line and taken out again, in turn: each
// change timed to its diagnostics, less the pause.
void DiagnosticsAfterChange5MB(benchmark::State& state) {
    ChangeFixture& f = changeFixture();
    bool inserted = false;
    const int line = f.lastLine - 4;
    int marks = 0;
    for (auto _ : state) {
        const int version = ++f.version;
        QElapsedTimer timer;
        timer.start();
        f.server->notify(QStringLiteral("textDocument/didChange"),
                         LspJson::changeParams(
                             f.uri, version,
                             {inserted ? LspJson::change(line, 0, line, 1, QString())
                                       : LspJson::change(line, 0, line, 0, QStringLiteral(" "))}));
        const QJsonObject published = f.server->waitFor(
            [&](const QJsonObject& message) {
                const QJsonObject params = message.value(QLatin1String("params")).toObject();
                return message.value(QLatin1String("method")).toString() ==
                           QLatin1String("textDocument/publishDiagnostics") &&
                       params.value(QLatin1String("version")).toInt() == version;
            },
            120000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(std::max(0.0, seconds - kPauseMs / 1000.0));
        if (published.isEmpty()) {
            state.SkipWithError("no diagnostics came");
            break;
        }
        marks += published.value(QLatin1String("params"))
                     .toObject()
                     .value(QLatin1String("diagnostics"))
                     .toArray()
                     .size();
        inserted = !inserted;
    }
    if (marks != 0)
        state.SkipWithError("the document is not valid to the checks");
}

// The library's parse and every check of the same text with the same lists, as the server
// reads it: the text shared, not copied; its includes through a cache.
void LibraryCheck5MBFloor(benchmark::State& state) {
    ChangeFixture& f = changeFixture();
    IncludeCache includes;
    size_t faults = 0;
    for (auto _ : state) {
        ParsedConfig parsed =
            parseConfig(f.text, f.dir.filePath(QStringLiteral("Config.cpp")), &includes);
        faults += checkConfig(parsed, &*f.folder.lists).size();
    }
    if (faults != 0)
        state.SkipWithError("the document is not valid to the checks");
}

// ---------- completion ----------

// Names spread over the alphabet by their first two letters, so that "Bu" begins one in
// 676, as the class index benchmark has them.
QString spreadName(int i) {
    const int letters = i % 676;
    return QString(QChar(u'A' + letters / 26)) + QChar(u'a' + letters % 26) +
           QStringLiteral("Class%1").arg(i);
}

struct CompletionFixture {
    QTemporaryDir dir;
    QString uri;
    std::unique_ptr<LspClient> many;
    std::unique_ptr<LspClient> few;
    CompletionFixture() {
        const QString manyLists = dir.filePath(QStringLiteral("many"));
        const QString fewLists = dir.filePath(QStringLiteral("few"));
        QDir().mkpath(manyLists);
        QDir().mkpath(fewLists);
        for (int list = 0; list < 7; ++list) {
            QByteArray text;
            for (int i = list * 28572; i < (list + 1) * 28572; ++i)
                text += spreadName(i).toLatin1() + " : BaseClass\n";
            writeFile(manyLists + QLatin1Char('/') + QLatin1String(kListFiles[list]), text);
            QByteArray small;
            for (int i = 0; list == 0 && i < 100; ++i)
                small += "BuClass" + QByteArray::number(i) + " : BaseClass\n";
            writeFile(fewLists + QLatin1Char('/') + QLatin1String(kListFiles[list]),
                      list == 0 ? small : QByteArray("\n"));
        }
        uri = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Config.cpp")))
                  .toString(QUrl::FullyEncoded);
        const QString text = QStringLiteral("class Mine {};\nx = Bu\n");
        many = startServer(manyLists, dir.path(), uri, text);
        few = startServer(fewLists, dir.path(), uri, text);
    }
};

CompletionFixture& completionFixture() {
    static CompletionFixture* f = new CompletionFixture;
    return *f;
}

// The completion after "x = Bu": request to reply.
void complete(benchmark::State& state, LspClient& server) {
    const QString& uri = completionFixture().uri;
    int items = 0;
    for (auto _ : state) {
        const int id = server.request(QStringLiteral("textDocument/completion"),
                                      LspJson::atPosition(uri, 1, 6));
        const QJsonValue result = server.result(id);
        items = int(result.toObject().value(QLatin1String("items")).toArray().size());
    }
    if (items != 100)
        state.SkipWithError("the reply does not hold 100 names");
}

void CompletionWith200000Names(benchmark::State& state) {
    complete(state, *completionFixture().many);
}
void CompletionWith100NamesFloor(benchmark::State& state) {
    complete(state, *completionFixture().few);
}

// ---------- start-up ----------

struct StartFixture {
    QTemporaryDir dir;
};

StartFixture& startFixture() {
    static StartFixture* f = new StartFixture;
    return *f;
}

// A fresh server with the bundled lists, from its start to its reply to initialize.
void StartToInitializeReply(benchmark::State& state) {
    const QString home = startFixture().dir.path();
    for (auto _ : state) {
        LspClient client(QStringLiteral(KYV_SERVER),
                         QStringList{QStringLiteral("--lists"), QStringLiteral(KYV_DATA_DIR)},
                         quietEnvironment(home));
        const int id = client.request(QStringLiteral("initialize"),
                                      QJsonObject{{QStringLiteral("processId"), QJsonValue()},
                                                  {QStringLiteral("rootUri"), QJsonValue()},
                                                  {QStringLiteral("capabilities"), QJsonObject()}});
        if (!client.result(id).isObject()) {
            state.SkipWithError("no reply to initialize");
            break;
        }
        state.PauseTiming();
        client.shutdownAndExit();
        state.ResumeTiming();
    }
}

// The same program started to print its version, and ended.
void StartToVersionFloor(benchmark::State& state) {
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(KYV_SERVER), {QStringLiteral("--version")});
        if (!process.waitForFinished(20000) || process.exitCode() != 0) {
            state.SkipWithError("--version failed");
            break;
        }
    }
}

// Each of these lasts about a millisecond or a few dozen, where a busy moment of the machine
// swings one repetition's median by a third: more repetitions than the default, of scenario and
// floor alike.
BENCHMARK(DiagnosticsAfterChange5MB)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8)
    ->Repetitions(9);
BENCHMARK(LibraryCheck5MBFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8)
    ->Repetitions(9);
BENCHMARK(CompletionWith200000Names)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50)
    ->Repetitions(15);
BENCHMARK(CompletionWith100NamesFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50)
    ->Repetitions(15);
BENCHMARK(StartToInitializeReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(StartToVersionFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// ---------- memory ----------

// A field of /proc/PID/status in bytes ("VmRSS", "VmHWM"), or -1.
qint64 statusBytes(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(field))
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        return words.size() >= 2 ? words[1].toLongLong() * 1024 : -1;
    }
    return -1;
}

// The server holding seven 2 MB RTF lists and a 5 MB document, checked, a completion and the
// document's symbols answered: its resident memory now and at its peak.
void reportMemory() {
    QTemporaryDir dir;
    const QString lists = dir.filePath(QStringLiteral("lists"));
    QDir().mkpath(lists);
    const char* stems[] = {"Ammo", "Weapon", "High", "Land", "Air", "Sea", "Misc"};
    qint64 bytes = 0;
    int entries = 0;
    for (int list = 0; list < 7; ++list) {
        int n = 0;
        const QByteArray rtf = rtfList(stems[list], 2 * 1024 * 1024, &n);
        entries += n;
        bytes += rtf.size();
        writeFile(lists + QLatin1Char('/') + QLatin1String(kListFiles[list]), rtf);
    }
    // The document's classes derive from VehicleBase: it is declared at the top.
    const QByteArray text = validClasses(5 * 1000 * 1000);
    bytes += text.size();
    const QString uri = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Config.cpp")))
                            .toString(QUrl::FullyEncoded);
    std::unique_ptr<LspClient> server =
        startServer(lists, dir.path(), uri, QString::fromUtf8(text));
    server->result(server->request(QStringLiteral("textDocument/completion"),
                                   LspJson::atPosition(uri, 1, 20)));
    server->readFor(1000);
    const qint64 holding = statusBytes(server->pid(), "VmRSS");
    const qint64 peakHolding = statusBytes(server->pid(), "VmHWM");
    server->result(
        server->request(QStringLiteral("textDocument/documentSymbol"), LspJson::document(uri)),
        120000);
    server->readFor(1000);
    const qint64 afterSymbols = statusBytes(server->pid(), "VmRSS");
    const qint64 peak = statusBytes(server->pid(), "VmHWM");
    std::printf("\nThe server holding seven 2 MB RTF lists (%d entries) and a 5 MB document "
                "(checked, a completion answered), %.1f MB of files:\n"
                "  resident %.1f MB = %.2fx the files (peak so far %.1f MB = %.2fx)\n"
                "  after the document's symbols: resident %.1f MB = %.2fx, peak %.1f MB = %.2fx\n",
                entries, bytes / 1e6, holding / 1e6, double(holding) / bytes, peakHolding / 1e6,
                double(peakHolding) / bytes, afterSymbols / 1e6, double(afterSymbols) / bytes,
                peak / 1e6, double(peak) / bytes);
    server->shutdownAndExit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    runWithRatios(argc, argv,
                  {{"DiagnosticsAfterChange5MB", "LibraryCheck5MBFloor"},
                   {"CompletionWith200000Names", "CompletionWith100NamesFloor"},
                   {"StartToInitializeReply", "StartToVersionFloor"}});
    std::printf("(DiagnosticsAfterChange5MB is timed less the pause of %d ms after a change.)\n",
                kPauseMs);
    reportMemory();
    benchmark::Shutdown();
    return 0;
}
