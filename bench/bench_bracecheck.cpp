// The brace check of a 50 MB document in the shown workspace window, the first after the
// document was loaded, the first after an edit and repeated, beside std::count over the
// same text; and the information message alone.

#include "benchedits.h"
#include "benchratios.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"
#include "platform/widgets/messageboxes.h"
#include "tests/support/windowcontrols.h"
#include "workspace/bracecount.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {

// About 50 MB of class blocks, with braces in strings and comments too.
DocumentText bigDocument() {
    DocumentText document;
    const qsizetype target = 50 * 1000 * 1000;
    document.utf8.reserve(target + 256);
    for (int i = 0; document.utf8.size() < target; ++i)
        document.utf8 +=
            QStringLiteral("class Vehicle%1 : Base {\n    name = \"Vehicle %1\"; // {\n"
                           "    armor = %2;\n};\n")
                .arg(i)
                .arg(i % 113)
                .toUtf8();
    return document;
}

struct Fixture {
    DocumentText document = bigDocument();
    TKYVProgram* window = nullptr;
    PlainTextPane* pane = nullptr;
    EditorClassIndex* classIndex = nullptr;

    Fixture() {
        window = new TKYVProgram;
        window->show();
        pane = control<PlainTextPane>(window, "editingtext");
        classIndex = control<EditorClassIndex>(window, "classIndex");
        pane->setDocument(document);
        settle();
    }
    // Events handled until the document's classes are read, as they are while the program
    // is idle after a load: the check is timed, not the reading that goes on beside it in
    // steps of a few milliseconds.
    void settle() {
        QApplication::processEvents();
        while (!classIndex->index().document().isCurrent())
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
void check(benchmark::State& state) {
    // The window first: building it runs the event loop, which would take the answer early
    // and leave the message waiting.
    Fixture& f = fixture();
    answerNextMessage();
    f.window->Checkinclasses1Click();
    // The pane painted with its new selection, as the user sees it.
    QApplication::processEvents();
    if (f.pane->selLength() != 1)
        state.SkipWithError("last character not selected");
}

void BraceCheckAfterLoad(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.pane->setDocument(f.document);
        f.settle();
        state.ResumeTiming();
        check(state);
    }
}

// After typing in the middle of the document: the editor's buffer has its gap there.
void BraceCheckAfterEdit(benchmark::State& state) {
    Fixture& f = fixture();
    MiddleEdit edit(f.pane->codeEditor(), "{");
    for (auto _ : state) {
        state.PauseTiming();
        edit.step();
        f.settle();
        state.ResumeTiming();
        check(state);
    }
}

void BraceCheckRepeated(benchmark::State& state) {
    for (auto _ : state)
        check(state);
}

// The floor: std::count of one character over the same text, in one piece.
void StdCountFloor(benchmark::State& state) {
    const QByteArray& text = fixture().document.utf8;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(text.cbegin(), text.cend(), '{'));
}

// The counting alone, over the editor's buffer.
void CountBraces(benchmark::State& state) {
    for (auto _ : state) {
        const auto [first, second] = fixture().pane->utf8Pieces();
        benchmark::DoNotOptimize(countBraces(first));
        benchmark::DoNotOptimize(countBraces(second));
    }
}

// The information message alone, shown and answered: part of every check.
void MessageAlone(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        answerNextMessage();
        showInformation(QStringLiteral("You have 1 opening brackets for 1 closing brackets."));
    }
}

BENCHMARK(BraceCheckAfterLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BraceCheckAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BraceCheckRepeated)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(StdCountFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CountBraces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(MessageAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runWithRatios(argc, argv,
                  {{"BraceCheckAfterLoad", "StdCountFloor"},
                   {"BraceCheckAfterEdit", "StdCountFloor"},
                   {"BraceCheckRepeated", "StdCountFloor"},
                   {"CountBraces", "StdCountFloor"},
                   {"MessageAlone", "StdCountFloor"}});
    benchmark::Shutdown();
    return 0;
}
