// Typing and caret moves near the end of a 50 MB document in the shown workspace window,
// beside the same keys in a small coloured document: a keystroke should cost the same
// whatever the size of the text before it. Each key is sent as a real key event and the
// pane is painted before the time stops.

#include "benchdocuments.h"
#include "benchkeys.h"
#include "benchratios.h"
#include "platform/editor/configlexer.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"
#include "tests/support/windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>

namespace {

struct Fixture {
    TKYVProgram* window = nullptr;
    PlainTextPane* big = nullptr;   // the workspace's editing pane, 50 MB
    PlainTextPane* small = nullptr; // a pane of its own, 2 KB, coloured as in the program
    QsciScintilla* bigEditor = nullptr;
    QsciScintilla* smallEditor = nullptr;

    Fixture() {
        window = new TKYVProgram;
        window->show();
        big = control<PlainTextPane>(window, "editingtext");
        big->setDocument(classBlocks(50 * 1000 * 1000));
        small = new PlainTextPane;
        small->setSyntaxLexer(new ConfigLexer);
        small->resize(big->size());
        small->show();
        small->setDocument(classBlocks(2000));
        bigEditor = big->codeEditor();
        smallEditor = small->codeEditor();
        QApplication::processEvents();
        // The document's classes are read while the program is idle after a load: keys
        // typed once they are read are what is measured here.
        while (!control<EditorClassIndex>(window, "classIndex")->index().document().isCurrent())
            QApplication::processEvents();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Counts the paints of a widget, so that a run that never paints is told apart.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A key, and the pane painted after it.
void press(QWidget* editor, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    sendKey(editor, key, modifiers, text);
    QApplication::processEvents();
}

// A character typed and rubbed out again, one line above the end of the text.
void typeNearEnd(benchmark::State& state, QsciScintilla* editor) {
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(end - 4));
    editor->setFocus();
    QApplication::processEvents();
    long typed = 0;
    PaintCounter painted;
    editor->viewport()->installEventFilter(&painted);
    for (auto _ : state) {
        press(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        typed = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) - end;
        press(editor, Qt::Key_Backspace, Qt::NoModifier);
    }
    editor->viewport()->removeEventFilter(&painted);
    if (painted.paints < state.iterations())
        state.SkipWithError("the pane was not painted after each key");
    if (typed != 1 || editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) != end)
        state.SkipWithError("the key did not type one character, or the second did not rub it out");
}

// Ctrl+End from the top, then Ctrl+Home back.
void jumpToEnd(benchmark::State& state, QsciScintilla* editor) {
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    editor->setFocus();
    QApplication::processEvents();
    PaintCounter painted;
    editor->viewport()->installEventFilter(&painted);
    for (auto _ : state) {
        press(editor, Qt::Key_End, Qt::ControlModifier);
        press(editor, Qt::Key_Home, Qt::ControlModifier);
    }
    editor->viewport()->removeEventFilter(&painted);
    if (painted.paints < 2 * state.iterations())
        state.SkipWithError("the pane was not painted after each key");
    press(editor, Qt::Key_End, Qt::ControlModifier);
    if (editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) !=
        editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH))
        state.SkipWithError("Ctrl+End did not reach the end");
}

void TypeIn50MB(benchmark::State& state) {
    typeNearEnd(state, fixture().bigEditor);
}
void TypeInSmallFloor(benchmark::State& state) {
    typeNearEnd(state, fixture().smallEditor);
}
void JumpIn50MB(benchmark::State& state) {
    jumpToEnd(state, fixture().bigEditor);
}
void JumpInSmallFloor(benchmark::State& state) {
    jumpToEnd(state, fixture().smallEditor);
}

BENCHMARK(TypeIn50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(TypeInSmallFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(JumpIn50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(JumpInSmallFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runWithRatios(argc, argv,
                  {{"TypeIn50MB", "TypeInSmallFloor"}, {"JumpIn50MB", "JumpInSmallFloor"}});
    benchmark::Shutdown();
    return 0;
}
