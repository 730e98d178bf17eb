// Find and replace in a 50 MB document in the shown workspace window, each beside its floor:
// the count of every match of a word, as the find bar shows it, beside memmem in a loop over
// the same text; the same for regular expressions; Replace All of 100,000 matches, painted,
// beside building the replaced text with std::string alone; Go to Line 1,000,000, painted,
// beside painting the pane where it is. Then the longest time the program is busy at a
// stretch while every match of a common word is counted and those in view marked.

#include "benchedits.h"
#include "benchratios.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/documentfind.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/findbar.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/textfinder.h"
#include "platform/editor/textreplacement.h"
#include "platform/widgets/gotolinedialog.h"
#include "tests/support/windowcontrols.h"
#include "workspace/documentrecovery.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Sci = QsciScintillaBase;

constexpr int kTargets = 100000;
const QByteArray kWord("Target");      // 100,000 times
const QByteArray kCommon("armor");     // in every class
const QByteArray kReplacement("Goal"); // shorter, so that the text moves
constexpr long kLine = 1000000;        // counted from 1

// About 50 MB of class blocks, `Target` in 100,000 of them, spread evenly.
DocumentText document() {
    DocumentText document;
    const qsizetype target = 50 * 1000 * 1000;
    document.utf8.reserve(target + 256);
    int targets = 0;
    for (int i = 0; document.utf8.size() < target; ++i) {
        document.utf8 += QStringLiteral("class Vehicle%1 : Base {\n    name = \"Vehicle %1\";\n"
                                        "    armor = %2;\n")
                             .arg(i)
                             .arg(i % 113)
                             .toUtf8();
        if (i % 6 == 0 && targets < kTargets) {
            document.utf8 += "    hint = \"Target\";\n";
            ++targets;
        }
        document.utf8 += "};\n";
    }
    return document;
}

struct Fixture {
    DocumentText text = document();
    TKYVProgram* window = nullptr;
    PlainTextPane* pane = nullptr;
    QsciScintilla* editor = nullptr;
    FindBar* bar = nullptr;
    DocumentFind* find = nullptr;
    EditorClassIndex* classIndex = nullptr;
    CodeChecks* checks = nullptr;
    DocumentRecovery* recovery = nullptr;

    Fixture() {
        window = new TKYVProgram;
        window->show();
        pane = control<PlainTextPane>(window, "editingtext");
        editor = pane->codeEditor();
        bar = control<FindBar>(window, "findBar");
        find = bar->documentFind();
        classIndex = control<EditorClassIndex>(window, "classIndex");
        checks = control<CodeChecks>(window, "codeChecks");
        recovery = control<DocumentRecovery>(window, "documentRecovery");
        pane->setDocument(text);
        settle();
    }
    // Events handled until the document's classes are read and its check is done, as they
    // are while the program is idle after a load or an edit.
    void settle() {
        QApplication::processEvents();
        while (!classIndex->index().document().isCurrent() || !checks->isIdle())
            QApplication::processEvents();
        // The text taken as saved: the rolling recovery copy of an edited text, made some
        // seconds later on the program's own thread, falls in no measured stretch.
        if (pane->isModified())
            recovery->textIsClean();
    }
    QLineEdit* findText() const { return bar->findChild<QLineEdit*>(QStringLiteral("findText")); }
    void setPattern(bool on) {
        bar->findChild<QCheckBox*>(QStringLiteral("regularExpression"))->setChecked(on);
    }
    // The find text typed into the open bar, as the author does; the time stops once the bar
    // shows the count and the pane is painted.
    void countShown(const QString& what) {
        findText()->setText(what);
        while (!find->isCounted())
            QApplication::processEvents();
        editor->viewport()->repaint();
    }
};

Fixture& fixture() {
    // Kept to the end of the process: windows cannot outlive the application object.
    static Fixture* f = new Fixture;
    return *f;
}

void openBar(Fixture& f, bool pattern) {
    if (!f.bar->isVisible())
        f.window->Find1Click();
    f.setPattern(pattern);
    f.findText()->clear();
    QApplication::processEvents();
}

void count(benchmark::State& state, const QString& what, bool pattern, qsizetype expected) {
    Fixture& f = fixture();
    openBar(f, pattern);
    for (auto _ : state) {
        state.PauseTiming();
        f.findText()->clear();
        QApplication::processEvents();
        state.ResumeTiming();
        f.countShown(what);
    }
    if (f.find->matchCount() != expected)
        state.SkipWithError("a wrong count");
}

void CountWord50MB(benchmark::State& state) {
    count(state, QString::fromLatin1(kWord), false, kTargets);
}

// The first count after typing in the middle of the text: the buffer's gap lies there.
void CountWordAfterEdit50MB(benchmark::State& state) {
    Fixture& f = fixture();
    openBar(f, false);
    MiddleEdit edit(f.editor, " ");
    for (auto _ : state) {
        state.PauseTiming();
        f.findText()->clear();
        edit.step();
        f.settle();
        state.ResumeTiming();
        f.countShown(QString::fromLatin1(kWord));
    }
    if (f.find->matchCount() != kTargets)
        state.SkipWithError("a wrong count");
    if (f.editor->SendScintilla(Sci::SCI_GETLENGTH) != f.text.utf8.size()) {
        edit.step();
        f.settle();
    }
}

void CountCommonWord50MB(benchmark::State& state) {
    count(state, QString::fromLatin1(kCommon), false, fixture().text.utf8.count(kCommon));
}

void CountPattern50MB(benchmark::State& state) {
    count(state, QString::fromLatin1(kWord), true, kTargets);
}

void CountCommonPattern50MB(benchmark::State& state) {
    count(state, QStringLiteral("armor = \\d+;"), true, fixture().text.utf8.count(kCommon));
}

// The finder's count alone, over the editor's buffer: the part of the count that is not
// the find bar's.
void FinderCountAlone(benchmark::State& state) {
    Fixture& f = fixture();
    // Either case, as the find bar looks by default.
    const auto finder = TextFinder::make(QString::fromLatin1(kWord), {});
    for (auto _ : state) {
        const auto [first, second] = f.pane->utf8Pieces();
        benchmark::DoNotOptimize(finder->count(SplitText(first, second)));
    }
}

// The floor: memmem in a loop over the same text, in one piece.
qsizetype memmemCount(const QByteArray& text, const QByteArray& word) {
    qsizetype found = 0;
    const char* at = text.constData();
    const char* end = at + text.size();
    while ((at = static_cast<const char*>(
                memmem(at, size_t(end - at), word.constData(), size_t(word.size()))))) {
        ++found;
        at += word.size();
    }
    return found;
}

void MemmemWordFloor(benchmark::State& state) {
    const QByteArray& text = fixture().text.utf8;
    for (auto _ : state)
        benchmark::DoNotOptimize(memmemCount(text, kWord));
}

void MemmemCommonWordFloor(benchmark::State& state) {
    const QByteArray& text = fixture().text.utf8;
    for (auto _ : state)
        benchmark::DoNotOptimize(memmemCount(text, kCommon));
}

// Replace All from the bar, with the count shown, as the author presses it; the time stops
// once the pane is painted. Undone (one step) before the next run, untimed.
void ReplaceAll100k50MB(benchmark::State& state) {
    Fixture& f = fixture();
    openBar(f, false);
    f.window->Replace1Click();
    f.bar->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(kReplacement);
    auto* replaceAll = f.bar->findChild<QPushButton*>(QStringLiteral("replaceAll"));
    const long length = f.editor->SendScintilla(Sci::SCI_GETLENGTH);
    bool restored = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Only this run's step in the undo history: it must take one undo to go.
        f.editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
        f.countShown(QString::fromLatin1(kWord));
        f.settle();
        state.ResumeTiming();
        replaceAll->click();
        f.editor->viewport()->repaint();
        state.PauseTiming();
        restored = restored && f.editor->SendScintilla(Sci::SCI_GETLENGTH) ==
                                   length - kTargets * (kWord.size() - kReplacement.size());
        f.editor->SendScintilla(Sci::SCI_UNDO);
        restored = restored && f.editor->SendScintilla(Sci::SCI_GETLENGTH) == length &&
                   !f.editor->SendScintilla(Sci::SCI_CANUNDO);
        f.findText()->clear();
        f.settle();
        state.ResumeTiming();
    }
    if (!restored)
        state.SkipWithError("not replaced, or not undone in one step");
}

// The floor: the replaced text built with std::string alone, from memmem in a loop.
void StdStringReplaceFloor(benchmark::State& state) {
    const QByteArray& text = fixture().text.utf8;
    for (auto _ : state) {
        std::string out;
        out.reserve(size_t(text.size()));
        const char* from = text.constData();
        const char* end = from + text.size();
        while (const auto* at = static_cast<const char*>(
                   memmem(from, size_t(end - from), kWord.constData(), size_t(kWord.size())))) {
            out.append(from, at);
            out.append(kReplacement.constData(), size_t(kReplacement.size()));
            from = at + kWord.size();
        }
        out.append(from, end);
        benchmark::DoNotOptimize(out.data());
    }
}

// The matches and their replacements alone, from the editor's buffer: what Replace All
// lists before it puts them in place.
void ReplacementsAlone(benchmark::State& state) {
    Fixture& f = fixture();
    const auto finder = TextFinder::make(QString::fromLatin1(kWord), {true, false, false});
    const Replacement replacement(QString::fromLatin1(kReplacement), false);
    for (auto _ : state) {
        const auto [first, second] = f.pane->utf8Pieces();
        const Replacements all = replacementsOf(SplitText(first, second), *finder, replacement);
        benchmark::DoNotOptimize(all.bytes.data());
    }
}

// Go to Line, from the box's OK to the line shown at the top of a painted pane; the caret
// taken back to the start between runs, untimed.
void GoToLine1M50MB(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.bar->isVisible())
        f.bar->closeBar();
    const long start =
        f.editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(kLine - 1));
    for (auto _ : state) {
        state.PauseTiming();
        f.pane->selectBytes(0, 0);
        f.editor->viewport()->repaint();
        state.ResumeTiming();
        // What GoToLine1Click does once the box is answered.
        f.pane->selectBytes(start, start);
        f.pane->setFocus();
        f.editor->viewport()->repaint();
    }
    if (f.editor->SendScintilla(Sci::SCI_GETCURRENTPOS) != start)
        state.SkipWithError("the caret is not at the line's start");
}

// The whole command, the box answered as soon as it shows.
void GoToLineCommand1M50MB(benchmark::State& state) {
    Fixture& f = fixture();
    const long start =
        f.editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(kLine - 1));
    for (auto _ : state) {
        state.PauseTiming();
        f.pane->selectBytes(0, 0);
        f.editor->viewport()->repaint();
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<GoToLineDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            box->findChild<QLineEdit*>(QStringLiteral("lineNumber"))
                ->setText(QString::number(kLine));
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        state.ResumeTiming();
        f.window->GoToLine1Click();
        f.editor->viewport()->repaint();
    }
    if (f.editor->SendScintilla(Sci::SCI_GETCURRENTPOS) != start)
        state.SkipWithError("the caret is not at the line's start");
}

// The floor: the pane painted where it is.
void PaneRepaintFloor(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.editor->viewport()->repaint();
}

BENCHMARK(CountWord50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CountWordAfterEdit50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CountCommonWord50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CountPattern50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CountCommonPattern50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(FinderCountAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(MemmemWordFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(MemmemCommonWordFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ReplaceAll100k50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(StdStringReplaceFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReplacementsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GoToLine1M50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(GoToLineCommand1M50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(PaneRepaintFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The longest time the program is busy at a stretch from the find text typed to every match
// of a common word counted and marked; and whether the matches in view are marked before the
// program is first back in its event loop.
void longestPause() {
    Fixture& f = fixture();
    openBar(f, false);
    f.pane->selectBytes(f.text.utf8.size() / 2, f.text.utf8.size() / 2);
    f.editor->viewport()->repaint();
    f.settle();
    QElapsedTimer clock;
    clock.start();
    f.findText()->setText(QString::fromLatin1(kCommon));
    const qint64 typed = clock.nsecsElapsed();
    qint64 longest = typed;
    const long firstInView = f.editor->SendScintilla(
        Sci::SCI_POSITIONFROMLINE,
        static_cast<unsigned long>(f.editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
    const qsizetype inView = f.text.utf8.indexOf(kCommon, firstInView);
    const bool markedAtOnce =
        f.editor->SendScintilla(Sci::SCI_INDICATORVALUEAT,
                                static_cast<unsigned long>(DocumentFind::kIndicator),
                                long(inView)) != 0;
    qint64 counted = 0;
    while (!f.find->isDone()) {
        QElapsedTimer pass;
        pass.start();
        QApplication::processEvents();
        longest = std::max(longest, pass.nsecsElapsed());
        if (!counted && f.find->isCounted())
            counted = clock.elapsed();
    }
    std::printf("\n%lld matches of \"%s\": counted after %lld ms, done after %lld ms; a "
                "match in view marked before the first pass of the event loop: %s\n",
                static_cast<long long>(f.find->matchCount()), kCommon.constData(),
                static_cast<long long>(counted), static_cast<long long>(clock.elapsed()),
                markedAtOnce ? "yes" : "NO");
    std::printf("Longest time the program was busy at a stretch meanwhile: %.1f ms (the find "
                "text typed: %.1f ms before the event loop)\n",
                longest / 1e6, typed / 1e6);
    // A letter more typed with every match marked: the marks go, and the count begins again.
    clock.restart();
    f.findText()->setText(QString::fromLatin1(kCommon) + QLatin1Char('='));
    std::printf("A letter typed with them all marked: %.1f ms before the event loop\n",
                clock.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runWithRatios(argc, argv,
                  {{"CountWord50MB", "MemmemWordFloor"},
                   {"FinderCountAlone", "MemmemWordFloor"},
                   {"CountWordAfterEdit50MB", "MemmemWordFloor"},
                   {"CountCommonWord50MB", "MemmemCommonWordFloor"},
                   {"CountPattern50MB", "MemmemWordFloor"},
                   {"CountCommonPattern50MB", "MemmemCommonWordFloor"},
                   {"ReplaceAll100k50MB", "StdStringReplaceFloor"},
                   {"ReplacementsAlone", "StdStringReplaceFloor"},
                   {"GoToLine1M50MB", "PaneRepaintFloor"},
                   {"GoToLineCommand1M50MB", "PaneRepaintFloor"}});
    longestPause();
    benchmark::Shutdown();
    return 0;
}
