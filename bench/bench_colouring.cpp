// Colouring config text in the shown editor, beside a plain scan of the same bytes
// (std::count over the editor's own buffer), timed in turn within each iteration.
//
// Colourise/<MB>/<first>: the whole document through Scintilla's own styling request.
//   first = 1: the styles were cleared before (as after a load); 0: styled again.
// EndAfterEditAtTop/<MB>/<coloured>: an edit at the top, then Ctrl+End: the paint of the
//   last page styles everything before it, as the user waits for it.
// TypeInMiddle/<MB>/<coloured>: one character typed in the middle of the document and the
//   page repainted.
// coloured = 0 is the same editor without the lexer: the difference is the colouring's.
//
// PaneJumpToEnd/<KB>: the program's editing pane holding a document just under the size
// it colours, an edit at the top, then Ctrl+End as a key: the time until the last page is
// painted, beside the same jump in the same pane uncoloured (floor_ms). until_coloured_ms
// is how long after the key the last page has its colours.

#include "benchkeys.h"
#include "platform/editor/configlexer.h"
#include "platform/editor/editoraccessibility.h"
#include "platform/editor/plaintextpane.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using Sci = QsciScintillaBase;

namespace {

// About `bytes` of config text: class blocks with bases, properties, strings with
// backslashes and doubled quotes, numbers, arrays, comments and preprocessor lines.
QByteArray configText(qsizetype bytes) {
    QByteArray text;
    text.reserve(bytes + 2048);
    text += "#include \"\\addon\\cfgBase.hpp\"\r\n#define SCOPE_PUBLIC 2\r\n";
    for (int i = 0; text.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "/* Vehicle " + n + "\r\n   generated block */\r\n";
        text += "class CfgVehicle" + n + " : VehicleBase {\r\n";
        text += "    scope = SCOPE_PUBLIC; // visible in the editor\r\n";
        text += "    displayName = \"Vehicle \"\"" + n + "\"\"\";\r\n";
        text += "    model = \"\\addon\\data\\vehicle" + n + ".p3d\";\r\n";
        text += "    armor = " + QByteArray::number(i % 113) + ".5;\r\n";
        text += "    maxSpeed = 1.2e3;\r\n";
        text += "    hiddenSelections[] = {\"camo1\", \"camo2\"};\r\n";
        text += "    weights[] = {0.5, -1, 0x1F, 250};\r\n";
        text += "    class Turret : MainTurret {\r\n        gunner = 1;\r\n    };\r\n";
        text += "};\r\n";
    }
    return text;
}

// A shown, laid-out editor holding `megabytes` of config text, coloured by the lexer or
// (for comparison) plain.
struct Shown {
    QsciScintilla editor;
    qsizetype length = 0;

    Shown(int megabytes, bool coloured) {
        editor.setUtf8(true);
        EditorAccessibility::attach(&editor); // as in the program
        if (coloured)
            editor.setLexer(new ConfigLexer(&editor));
        editor.resize(700, 500);
        editor.show();
        const QByteArray text = configText(qsizetype(megabytes) * 1024 * 1024);
        length = text.size();
        editor.SendScintilla(Sci::SCI_SETTEXT, text.constData());
        QApplication::processEvents();
    }
    long endStyled() const { return editor.SendScintilla(Sci::SCI_GETENDSTYLED); }
    void paint() { editor.viewport()->repaint(); }
};

// One large document at a time, dropped before the application ends.
std::unique_ptr<Shown> current;

Shown& shown(int megabytes, bool coloured = true) {
    static int size = 0;
    static bool colouredNow = false;
    if (!current || size != megabytes || colouredNow != coloured) {
        current.reset();
        current = std::make_unique<Shown>(megabytes, coloured);
        size = megabytes;
        colouredNow = coloured;
    }
    return *current;
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The floor: one plain pass over the editor's bytes.
double floorScan(const Shown& s) {
    const auto t = Clock::now();
    const auto* bytes =
        static_cast<const char*>(s.editor.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    benchmark::DoNotOptimize(std::count(bytes, bytes + s.length, '\n'));
    return since(t);
}

void report(benchmark::State& state, const Shown& s, double scenarioSeconds, double floorSeconds) {
    const double iterations = double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * s.length);
    state.counters["floor_ms"] = floorSeconds * 1000 / iterations;
    state.counters["ratio"] = scenarioSeconds / floorSeconds;
}

void Colourise(benchmark::State& state) {
    Shown& s = shown(int(state.range(0)));
    const bool first = state.range(1) != 0;
    double floorSeconds = 0;
    double scenarioSeconds = 0;
    for (auto _ : state) {
        if (first)
            s.editor.SendScintilla(Sci::SCI_CLEARDOCUMENTSTYLE);
        floorSeconds += floorScan(s);
        const auto t = Clock::now();
        s.editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
        const double seconds = since(t);
        scenarioSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    if (s.endStyled() != s.length)
        state.SkipWithError("document not styled to its end");
    report(state, s, scenarioSeconds, floorSeconds);
}

void EndAfterEditAtTop(benchmark::State& state) {
    const bool coloured = state.range(1) != 0;
    Shown& s = shown(int(state.range(0)), coloured);
    double floorSeconds = 0;
    double scenarioSeconds = 0;
    for (auto _ : state) {
        s.editor.SendScintilla(Sci::SCI_DOCUMENTSTART);
        s.editor.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "x");
        s.editor.SendScintilla(Sci::SCI_DELETEBACK);
        s.paint();
        floorSeconds += floorScan(s);
        const auto t = Clock::now();
        s.editor.SendScintilla(Sci::SCI_DOCUMENTEND);
        s.paint();
        const double seconds = since(t);
        scenarioSeconds += seconds;
        state.SetIterationTime(seconds);
        if (coloured && s.endStyled() != s.length)
            state.SkipWithError("the last page was not styled");
    }
    report(state, s, scenarioSeconds, floorSeconds);
}

void TypeInMiddle(benchmark::State& state) {
    const bool coloured = state.range(1) != 0;
    Shown& s = shown(int(state.range(0)), coloured);
    const long middle = s.editor.SendScintilla(Sci::SCI_GETLINECOUNT) / 2;
    s.editor.SendScintilla(Sci::SCI_GOTOLINE, middle);
    s.paint();
    double floorSeconds = 0;
    double scenarioSeconds = 0;
    for (auto _ : state) {
        floorSeconds += floorScan(s);
        const auto t = Clock::now();
        s.editor.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "x");
        s.paint();
        const double seconds = since(t);
        scenarioSeconds += seconds;
        state.SetIterationTime(seconds);
        s.editor.SendScintilla(Sci::SCI_DELETEBACK);
        s.paint();
    }
    report(state, s, scenarioSeconds, floorSeconds);
}

void PaneJumpToEnd(benchmark::State& state) {
    current.reset();
    PlainTextPane pane;
    pane.setSyntaxLexer(new ConfigLexer);
    pane.resize(700, 500);
    pane.show();
    DocumentText document;
    document.utf8 = configText(qsizetype(state.range(0)) * 1024).replace("\r\n", "\n");
    pane.setDocument(document);
    if (!pane.isColoured())
        state.SkipWithError("the document is too large to be coloured");
    QsciScintilla* editor = pane.codeEditor();
    QApplication::processEvents();
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    QsciLexer* lexer = editor->lexer();

    // From the top, after an edit there, to the last page painted; then, when coloured,
    // on until that page has its colours.
    auto jump = [&](bool coloured, double& untilColoured) {
        editor->setLexer(coloured ? lexer : nullptr);
        sendKey(editor, Qt::Key_Home, Qt::ControlModifier);
        sendKey(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        sendKey(editor, Qt::Key_Backspace, Qt::NoModifier);
        editor->viewport()->repaint();
        const auto t = Clock::now();
        sendKey(editor, Qt::Key_End, Qt::ControlModifier);
        editor->viewport()->repaint();
        const double seconds = since(t);
        while (coloured && editor->SendScintilla(Sci::SCI_GETENDSTYLED) < length)
            QApplication::processEvents();
        untilColoured += since(t);
        return seconds;
    };
    double floorSeconds = 0;
    double scenarioSeconds = 0;
    double untilColoured = 0;
    for (auto _ : state) {
        double ignored = 0;
        floorSeconds += jump(false, ignored);
        const double seconds = jump(true, untilColoured);
        scenarioSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    editor->setLexer(lexer);
    const double iterations = double(state.iterations());
    state.counters["floor_ms"] = floorSeconds * 1000 / iterations;
    state.counters["ratio"] = scenarioSeconds / floorSeconds;
    state.counters["until_coloured_ms"] = untilColoured * 1000 / iterations;
}

} // namespace

BENCHMARK(PaneJumpToEnd)
    ->Arg(1024)
    ->Arg(int(PlainTextPane::kColouringLimit / 1024) - 64)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Colourise)
    ->ArgsProduct({{2, 8, 32}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EndAfterEditAtTop)
    ->ArgsProduct({{2, 8, 32}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TypeInMiddle)
    ->ArgsProduct({{32}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
