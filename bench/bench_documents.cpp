// Open and Save of a 50 MB document beside the floor: reading and writing the same bytes
// with QFile.

#include "platform/documentfile.h"
#include "platform/textpane.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kDocumentSize = 50 * 1000 * 1000;

// A document of short lines, as a configuration file has, with CR LF line ends.
QByteArray makeDocument() {
    const QByteArray line("    class Something : Base { scope = 2; model = \"x.p3d\"; };\r\n");
    return line.repeated(kDocumentSize / line.size() + 1).left(kDocumentSize);
}

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Config.cpp"));
    QByteArray bytes = makeDocument();
    Fixture() {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the document");
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void OpenFloor(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(fixture().path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}

void OpenDocument(benchmark::State& state) {
    PlainTextPane pane;
    for (auto _ : state) {
        pane.setDocument(readDocument(fixture().path));
    }
}

void SaveFloor(benchmark::State& state) {
    const QString target = fixture().dir.filePath(QStringLiteral("floor.cpp"));
    for (auto _ : state) {
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        file.write(fixture().bytes);
    }
}

// The same bytes through QSaveFile (temporary file, flush to disk, rename): what a safe save
// costs before any text is converted.
void SaveFloorSafe(benchmark::State& state) {
    const QString target = fixture().dir.filePath(QStringLiteral("safe.cpp"));
    for (auto _ : state) {
        QSaveFile file(target);
        file.open(QIODevice::WriteOnly);
        file.write(fixture().bytes);
        file.commit();
    }
}

void SaveDocument(benchmark::State& state) {
    PlainTextPane pane;
    const DocumentText document = readDocument(fixture().path);
    pane.setDocument(document);
    const QString target = fixture().dir.filePath(QStringLiteral("saved.cpp"));
    for (auto _ : state)
        writeDocument(target, pane.text(), document.encoding); // replaced below
}

} // namespace

BENCHMARK(OpenFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SaveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFloorSafe)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDocument)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
