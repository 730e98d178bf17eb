// The brace check of a 50 MB document, beside std::count over the same text.

#include "platform/textpane.h"
#include "workspace/bracecount.h"
#include "workspace/sorrelby.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// About 50 MB of class blocks.
QString bigDocument() {
    QString text;
    const qsizetype target = 50 * 1024 * 1024;
    text.reserve(target + 256);
    for (int i = 0; text.size() < target; ++i)
        text += QStringLiteral("class Vehicle%1 : Base {\n    name = \"Vehicle %1\"; // {\n"
                               "    armor = %2;\n};\n")
                    .arg(i)
                    .arg(i % 113);
    return text;
}

struct Fixture {
    TKYVProgram* window = nullptr;
    TextPane* pane = nullptr;

    Fixture() {
        window = new TKYVProgram;
        window->show();
        pane = window->ui.editingtext;
        pane->setText(bigDocument());
        QApplication::processEvents();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Closes the information message as soon as it is up.
void answerNextMessage() {
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
}

// The whole command as the user runs it, the message answered at once.
void BraceCheck(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        answerNextMessage();
        f.window->Checkinclasses1Click();
    }
    if (f.pane->selLength() != 1)
        state.SkipWithError("last character not selected");
}

// The counting alone.
void CountBraces(benchmark::State& state) {
    const QString text = fixture().pane->text();
    for (auto _ : state)
        benchmark::DoNotOptimize(countBraces(text));
}

// The floor: std::count of one character over the same text.
void StdCountFloor(benchmark::State& state) {
    const QString text = fixture().pane->text();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(text.cbegin(), text.cend(), QLatin1Char('{')));
}

BENCHMARK(BraceCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(CountBraces)->Unit(benchmark::kMillisecond);
BENCHMARK(StdCountFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The first check after the document was loaded or edited also builds the pane's
    // text.
    {
        QElapsedTimer clock;
        clock.start();
        Fixture& f = fixture();
        const qint64 load = clock.restart();
        answerNextMessage();
        f.window->Checkinclasses1Click();
        std::printf("load %lld ms, first check %lld ms\n", static_cast<long long>(load),
                    static_cast<long long>(clock.elapsed()));
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
