// Open and Save of a 50 MB document of 450,000 lines on the program's own path, each beside
// its floor: reading and decoding the same bytes, writing them through QSaveFile. Then the
// peak memory of that document in the editing pane, measured in child processes.

#include "benchedits.h"
#include "benchratios.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"
#include "platform/files/documentfile.h"
#include "platform/memory/allocator.h"
#include "tests/support/windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <cstdio>

namespace {

constexpr qsizetype kDocumentSize = 50 * 1000 * 1000;
constexpr qsizetype kLineLength = 111; // 450,000 lines

// Class lines of a config file with CR LF line ends, each of the same length.
QByteArray makeDocument() {
    QByteArray bytes;
    bytes.reserve(kDocumentSize);
    for (int i = 0; bytes.size() < kDocumentSize; ++i) {
        QByteArray line = QStringLiteral("    class Vehicle_%1 : Base_%2 { scope = 2; model = "
                                         "\"\\addon\\data\\v%1.p3d\"; armor = %3; };")
                              .arg(i)
                              .arg(i % 97)
                              .arg(i % 113)
                              .toUtf8();
        line = line.leftJustified(kLineLength - 2, ' ', true) + "\r\n";
        bytes += line;
    }
    bytes.truncate(kDocumentSize);
    return bytes;
}

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Config.cpp"));
    QByteArray bytes = makeDocument();
    TKYVProgram* window = nullptr;
    PlainTextPane* pane = nullptr;

    Fixture() {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the document");
        window = new TKYVProgram;
        window->show();
        pane = control<PlainTextPane>(window, "editingtext");
        QApplication::processEvents();
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// What Open does once the file is chosen, then the user's Ctrl+End: the end of the document
// in view, laid out and drawn.
void openInPane(PlainTextPane* pane, const QString& path) {
    pane->setDocument(readDocument(path));
    pane->setSelStart(int(pane->textLength()));
    pane->editor()->viewport()->repaint();
}

void OpenFloor(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(fixture().path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        benchmark::DoNotOptimize(QString::fromUtf8(file.readAll()));
    }
}

// Each time into a pane holding a small document, as after start-up.
void Open(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.pane->setText(QStringLiteral("class A {\n};\n"));
        QApplication::processEvents();
        state.ResumeTiming();
        openInPane(f.pane, f.path);
    }
    if (f.pane->textLength() != kDocumentSize - kDocumentSize / kLineLength)
        state.SkipWithError("the document was not loaded whole");
}

void SaveFloor(benchmark::State& state) {
    const QString target = fixture().dir.filePath(QStringLiteral("floor.cpp"));
    for (auto _ : state) {
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(fixture().bytes) != kDocumentSize ||
            !file.commit())
            state.SkipWithError("cannot write");
    }
}

// Save after an edit in the middle of the document: the editor's buffer has its gap there.
void Save(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.pane->textLength() < kDocumentSize / 2)
        openInPane(f.pane, f.path);
    const QString target = f.dir.filePath(QStringLiteral("saved.cpp"));
    control<QLineEdit>(f.window, "saveloadbox")->setText(target);
    MiddleEdit edit(f.pane->codeEditor(), "x");
    for (auto _ : state) {
        state.PauseTiming();
        edit.step();
        state.ResumeTiming();
        f.window->Save1Click();
    }
    if (QFileInfo(target).size() < kDocumentSize)
        state.SkipWithError("the document was not saved whole");
}

BENCHMARK(OpenFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Open)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SaveFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Peak resident memory of this process in kilobytes.
qint64 peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// In a child process: the shown workspace window, with the document opened when a path
// is given. Prints the peak memory.
int memoryChild(const QString& path) {
    // As the program's main() does.
    setUpAllocator();
    auto* window = new TKYVProgram;
    window->show();
    QApplication::processEvents();
    if (!path.isEmpty()) {
        openInPane(control<PlainTextPane>(window, "editingtext"), path);
        // The document's classes are read while the program is idle, and the document is
        // checked in a worker: they count too.
        const auto* classIndex = control<EditorClassIndex>(window, "classIndex");
        const auto* checks = control<CodeChecks>(window, "codeChecks");
        while (!classIndex->index().document().isCurrent() || !checks->isIdle())
            QApplication::processEvents();
    }
    std::printf("%lld\n", static_cast<long long>(peakKilobytes()));
    return 0;
}

qint64 childPeak(const QString& program, const QString& path) {
    QProcess child;
    QStringList arguments{QStringLiteral("--memory-child")};
    if (!path.isEmpty())
        arguments << path;
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toLongLong();
}

void reportMemory(const QString& program) {
    const qint64 empty = childPeak(program, QString());
    const qint64 loaded = childPeak(program, fixture().path);
    const double fileMb = kDocumentSize / 1e6;
    const double aboveMb = (loaded - empty) * 1024 / 1e6;
    std::printf("\nPeak memory: empty program %.1f MB, with the %.0f MB document %.1f MB: "
                "%.1f MB above = %.2fx the file size\n",
                empty * 1024 / 1e6, fileMb, loaded * 1024 / 1e6, aboveMb, aboveMb / fileMb);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == QLatin1String("--memory-child"))
        return memoryChild(arguments.value(2));

    runWithRatios(argc, argv, {{"Open", "OpenFloor"}, {"Save", "SaveFloor"}});
    reportMemory(QApplication::applicationFilePath());
    benchmark::Shutdown();
    return 0;
}
