// Find Next over a reference pane of 20 MB whose only match is at its end, beside
// QString::indexOf over the same text.

#include "platform/richtext/richtextpane.h"
#include "platform/widgets/finddialog.h"
#include "tests/support/windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString kNeedle = QStringLiteral("class LastOfAll");

// About 20 MB of class lines with the needle only on the last line.
QString bigReferenceText() {
    QString text;
    const qsizetype target = 20 * 1024 * 1024;
    text.reserve(target + 64);
    for (int i = 0; text.size() < target; ++i)
        text += QStringLiteral("class Ammo%1 : BulletBase { hit = %2; };\n").arg(i).arg(i % 97);
    text += kNeedle + QStringLiteral(" : BulletBase {};\n");
    return text;
}

struct Fixture {
    TKYVProgram* window = nullptr;
    RichTextPane* pane = nullptr;

    Fixture() {
        window = new TKYVProgram;
        window->show();
        pane = control<RichTextPane>(window, "ammobox");
        pane->setText(bigReferenceText());
        control<QAction>(window, "Ammo1")->trigger();
        control<FindDialog>(window, "FindDialog1")->setFindText(kNeedle);
        QApplication::processEvents();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Find Next from the start of the pane: the whole text is searched.
void FindNextAtEnd(benchmark::State& state) {
    Fixture& f = fixture();
    const int expected = int(f.pane->text().lastIndexOf(kNeedle));
    for (auto _ : state) {
        state.PauseTiming();
        f.pane->setSelStart(0);
        state.ResumeTiming();
        f.window->FindDialog1Find();
    }
    if (f.pane->selStart() != expected)
        state.SkipWithError("match not selected");
}

// The floor: the same search by QString::indexOf alone.
void IndexOfFloor(benchmark::State& state) {
    const QString text = fixture().pane->text();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(kNeedle, 0, Qt::CaseSensitive));
}

BENCHMARK(FindNextAtEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexOfFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The first Find Next after loading: the pane's text is not held yet and the
    // pane has not been laid out as far as the match.
    {
        QElapsedTimer clock;
        clock.start();
        Fixture& f = fixture();
        const qint64 load = clock.restart();
        f.pane->cachedText();
        const qint64 text = clock.restart();
        // Let the pane lay itself out in the background, as it does after start-up.
        qreal height = -1;
        int still = 0;
        while (still < 20) {
            QApplication::processEvents();
            const qreal now = f.pane->document()->documentLayout()->documentSize().height();
            still = now == height ? still + 1 : 0;
            height = now;
        }
        const qint64 layout = clock.restart();
        f.window->FindDialog1Find();
        std::printf("load %lld ms, text %lld ms, background layout %lld ms, first Find Next "
                    "%lld ms\n",
                    static_cast<long long>(load), static_cast<long long>(text),
                    static_cast<long long>(layout), static_cast<long long>(clock.elapsed()));
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
