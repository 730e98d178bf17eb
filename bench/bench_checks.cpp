// The checks of a 50 MB document of valid classes in the shown workspace window: a full
// check, from its start to its marks in place, beside the lexer's own styling of the whole
// document; the marks of a one-line edit that makes a fault, from the end of the pause to
// the mark in place; and the longest time the program is busy at a stretch during a check.

#include "benchdocuments.h"
#include "benchratios.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/configlexer.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "tests/support/windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <Qsci/qsciscintilla.h>
#include <cstdio>

namespace {

using Sci = QsciScintillaBase;

// A 50 MB document of class blocks, each derived from a class the lists have.
DocumentText validDocument() {
    DocumentText document;
    document.utf8 = validClasses(50 * 1000 * 1000);
    return document;
}

struct Fixture {
    TKYVProgram* window = nullptr;
    PlainTextPane* editing = nullptr;
    CodeChecks* codeChecks = nullptr;
    EditorClassIndex* classIndex = nullptr;
    QsciScintilla* styled = nullptr; // the same text in an editor that the lexer styles
    qint64 longestPause = 0;

    Fixture() {
        const DocumentText document = validDocument();
        window = new TKYVProgram;
        window->paneByTabIndex(0)->setText(QStringLiteral("VehicleBase\nTankBase : VehicleBase\n"));
        window->show();
        editing = control<PlainTextPane>(window, "editingtext");
        codeChecks = control<CodeChecks>(window, "codeChecks");
        classIndex = control<EditorClassIndex>(window, "classIndex");
        editing->setDocument(document);
        control<ReferenceListReader>(window, "referenceLists")->readAll();
        settle();
        styled = new QsciScintilla;
        styled->setLexer(new ConfigLexer(styled));
        styled->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(document.utf8.size()),
                              document.utf8.constData());
    }
    CodeChecks* checks() const { return codeChecks; }
    // Events handled until the checks and the index are done, the longest pass noted.
    void settle() {
        while (!codeChecks->isIdle() || !classIndex->index().document().isCurrent()) {
            QElapsedTimer pass;
            pass.start();
            QApplication::processEvents();
            longestPause = std::max(longestPause, pass.nsecsElapsed());
        }
    }
};

Fixture& fixture() {
    // Kept to the end of the process: windows cannot outlive the application object.
    static Fixture* f = new Fixture;
    return *f;
}

// A check from its start, as at the end of a pause, to its marks in place.
void FullCheck50MB(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.checks()->checkNow();
        f.settle();
    }
    if (!f.checks()->marks().empty())
        state.SkipWithError("the valid document was marked");
}

// A base misspelt in one line in the middle, checked from the end of the pause to its mark
// in place (what is kept of the reading follows, untimed), and mended again (untimed).
void MarksOfAOneLineEdit50MB(benchmark::State& state) {
    Fixture& f = fixture();
    QsciScintilla* editor = f.editing->codeEditor();
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    const long at = long(f.editing->text().toUtf8().indexOf("VehicleBase {", length / 2));
    bool marked = true;
    for (auto _ : state) {
        state.PauseTiming();
        editor->SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at + 1),
                              1L); // "VhicleBase"
        state.ResumeTiming();
        f.checks()->checkNow(); // the pause is over
        while (!f.checks()->marksCurrent())
            QApplication::processEvents();
        state.PauseTiming();
        f.settle();
        marked = marked && f.checks()->marks().size() == 1;
        editor->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at + 1), "e");
        f.checks()->checkNow();
        f.settle();
        state.ResumeTiming();
    }
    if (!marked || editor->SendScintilla(Sci::SCI_GETLENGTH) != length)
        state.SkipWithError("the misspelt base was not marked, or the text not mended");
}

// The floor: the lexer styling the whole of the same text.
void LexerStylingFloor(benchmark::State& state) {
    QsciScintilla* editor = fixture().styled;
    for (auto _ : state) {
        state.PauseTiming();
        editor->SendScintilla(Sci::SCI_CLEARDOCUMENTSTYLE);
        state.ResumeTiming();
        editor->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    }
}

BENCHMARK(FullCheck50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(MarksOfAOneLineEdit50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(LexerStylingFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runWithRatios(
        argc, argv,
        {{"FullCheck50MB", "LexerStylingFloor"}, {"MarksOfAOneLineEdit50MB", "LexerStylingFloor"}});
    // The check starts as at the end of a pause, after an edit in the middle of the text:
    // the gap of the editor's buffer moves to the end on the GUI thread, so that counts as
    // a pause too.
    Fixture& f = fixture();
    QsciScintilla* editor = f.editing->codeEditor();
    const long middle = editor->SendScintilla(Sci::SCI_GETLENGTH) / 2;
    editor->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(middle), " ");
    QElapsedTimer start;
    start.start();
    f.checks()->checkNow();
    f.longestPause = start.nsecsElapsed();
    f.settle();
    std::printf("\nLongest time the program was busy at a stretch during a full check of the 50 MB "
                "document, after an edit in its middle: %.1f ms\n",
                f.longestPause / 1e6);
    // A key typed while a check reads the buffer: the check is asked to stop first.
    qint64 longestKey = 0;
    for (int key = 0; key < 5; ++key) {
        f.checks()->checkNow();
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < 40 + 30 * key)
            QApplication::processEvents();
        QElapsedTimer typed;
        typed.start();
        editor->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(middle), "x");
        longestKey = std::max(longestKey, typed.nsecsElapsed());
        f.settle();
    }
    std::printf("Longest key typed while a check reads the 50 MB document, its reading stopped "
                "first: %.2f ms\n",
                longestKey / 1e6);
    benchmark::Shutdown();
    return 0;
}
