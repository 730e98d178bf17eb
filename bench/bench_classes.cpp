// The class index in the shown workspace window, with real key events:
// - the completion list painted after the key that opens it, with 200,000 names in the
//   index, beside the same with 100 names;
// - the first Ctrl+Space right after start-up with seven 2 MB reference lists, beside the
//   same with lists of 100 names;
// - a keystroke near the end of a 50 MB document in the editing pane, with the class index
//   and the checks following it, beside the same keystroke in a pane without them, and in
//   the same window with its checks hearing nothing of the text;
// then, measured once: the index built from seven 2 MB lists (time from the first paint,
// longest pause of the program meanwhile) and its memory, and the index of a 50 MB
// document.

#include "benchdocuments.h"
#include "benchkeys.h"
#include "benchlists.h"
#include "benchratios.h"
#include "language/classindex.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/configlexer.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "platform/richtext/richtextpane.h"
#include "tests/support/windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

using Sci = QsciScintillaBase;

// Names for the lists: two letters that spread them over the alphabet, then a number, so
// that "Bu" begins one name in 676.
QString spreadName(int i) {
    const int letters = i % 676;
    return QString(QChar(u'A' + letters / 26)) + QChar(u'a' + letters % 26) +
           QStringLiteral("Class%1").arg(i);
}

// A reference list of `count` names, one a line.
QString plainList(int first, int count, bool allBu) {
    QString text;
    for (int i = first; i < first + count; ++i)
        text += (allBu ? QStringLiteral("BuClass%1").arg(i) : spreadName(i)) +
                QStringLiteral(" : BaseClass\n");
    return text;
}

// Processes what is pending, the pane painted after a key.
void settle() {
    QApplication::processEvents();
}

// Bytes the heap has handed out and not had back: what a structure built between two
// readings holds, whatever memory the heap reuses.
qint64 heapBytes() {
    return qint64(mallinfo2().uordblks);
}

// The editing pane of a workspace window.
PlainTextPane* editingOf(const TKYVProgram* window) {
    return control<PlainTextPane>(window, "editingtext");
}

// A workspace window, shown, its reference panes holding the given texts.
std::unique_ptr<TKYVProgram> windowWithLists(const QStringList& lists) {
    auto window = std::make_unique<TKYVProgram>();
    for (int tab = 0; tab < lists.size(); ++tab)
        window->paneByTabIndex(tab)->setText(lists[tab]);
    editingOf(window.get())->setText(QStringLiteral("class Mine {};\nx = "));
    window->show();
    settle();
    control<ReferenceListReader>(window.get(), "referenceLists")->readAll();
    editingOf(window.get())->codeEditor()->setFocus();
    settle();
    return window;
}

struct ListFixture {
    std::unique_ptr<TKYVProgram> many;
    std::unique_ptr<TKYVProgram> few;
    ListFixture() {
        QStringList manyLists;
        for (int list = 0; list < 7; ++list)
            manyLists.append(plainList(list * 28572, 28572, false)); // 200,000 names
        many = windowWithLists(manyLists);
        few = windowWithLists({plainList(0, 100, true)});
        few->move(many->pos() + QPoint(40, 40));
    }
};

ListFixture& listFixture() {
    // Kept to the end of the process: windows cannot outlive the application object.
    static ListFixture* f = new ListFixture;
    return *f;
}

// "B" typed after "x = ", then the timed "u" that opens the list, painted; the list closed
// and the "u" rubbed out again, untimed.
void openList(benchmark::State& state, TKYVProgram* window, int expected) {
    QsciScintilla* editor = editingOf(window)->codeEditor();
    editor->SendScintilla(Sci::SCI_DOCUMENTEND);
    sendKey(editor, Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B"));
    settle();
    int shown = 0;
    for (auto _ : state) {
        sendKey(editor, Qt::Key_U, Qt::NoModifier, QStringLiteral("u"));
        settle();
        state.PauseTiming();
        shown = editor->SendScintilla(Sci::SCI_AUTOCACTIVE) ? 1 : 0;
        sendKey(editor, Qt::Key_Escape);
        sendKey(editor, Qt::Key_Backspace);
        settle();
        state.ResumeTiming();
    }
    sendKey(editor, Qt::Key_Backspace);
    settle();
    if (!shown)
        state.SkipWithError("the key did not open the list");
    Q_UNUSED(expected);
}

void ListWith200000Names(benchmark::State& state) {
    openList(state, listFixture().many.get(), 200);
}
void ListWith100NamesFloor(benchmark::State& state) {
    openList(state, listFixture().few.get(), 100);
}

// Seven RTF lists of 2 MB each, and seven of 100 entries, written once.
struct StartFixture {
    QTemporaryDir dir;
    QStringList big;
    QStringList small;
    int bigEntries = 0;
    StartFixture() {
        const char* stems[] = {"Ammo", "Weapon", "High", "Land", "Air", "Sea", "Misc"};
        for (const char* stem : stems) {
            int entries = 0;
            const QString bigPath = dir.filePath(QString::fromLatin1(stem) + ".big.kyv");
            writeFile(bigPath, rtfList(stem, 2 * 1024 * 1024, &entries));
            bigEntries += entries;
            big.append(bigPath);
            const QString smallPath = dir.filePath(QString::fromLatin1(stem) + ".small.kyv");
            writeFile(smallPath, rtfList(stem, 100 * 150, &entries));
            small.append(smallPath);
        }
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            qFatal("cannot write %s", qPrintable(path));
    }
};

StartFixture& startFixture() {
    // Kept to the end of the process: windows cannot outlive the application object.
    static StartFixture* f = new StartFixture;
    return *f;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A window that has loaded the lists as start-up does and has just been painted for the
// first time, as the user first sees it: the index is read from its first paint on, while
// the program is idle.
std::unique_ptr<TKYVProgram> startedWindow(const QStringList& lists) {
    auto window = std::make_unique<TKYVProgram>();
    PlainTextPane* editing = editingOf(window.get());
    editing->setText(QStringLiteral("class Mine {};\n"));
    for (int tab = 0; tab < lists.size(); ++tab)
        window->paneByTabIndex(tab)->loadFromFile(lists[tab]);
    PaintCounter painted;
    window->installEventFilter(&painted);
    editing->editor()->viewport()->installEventFilter(&painted);
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (painted.paints < 2 && waited.elapsed() < 10000)
        QApplication::processEvents();
    window->removeEventFilter(&painted);
    editing->editor()->viewport()->removeEventFilter(&painted);
    editing->codeEditor()->setFocus();
    editing->codeEditor()->SendScintilla(Sci::SCI_DOCUMENTEND);
    QApplication::processEvents();
    return window;
}

// The first Ctrl+Space right after start-up, to the list painted.
void firstCtrlSpace(benchmark::State& state, const QStringList& lists) {
    std::unique_ptr<TKYVProgram> window;
    bool shown = true;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        window = startedWindow(lists);
        QsciScintilla* editor = editingOf(window.get())->codeEditor();
        state.ResumeTiming();
        sendKey(editor, Qt::Key_Space, Qt::ControlModifier);
        settle();
        state.PauseTiming();
        shown = shown && editor->SendScintilla(Sci::SCI_AUTOCACTIVE);
        state.ResumeTiming();
    }
    window.reset();
    if (!shown)
        state.SkipWithError("Ctrl+Space showed no list");
}

void FirstCtrlSpaceSevenLists2MB(benchmark::State& state) {
    firstCtrlSpace(state, startFixture().big);
}
void FirstCtrlSpaceSmallListsFloor(benchmark::State& state) {
    firstCtrlSpace(state, startFixture().small);
}

struct TypingFixture {
    std::unique_ptr<TKYVProgram> window; // the editing pane, its index following the text
    std::unique_ptr<PlainTextPane> bare; // the same document in a pane without the index
    // The same document in a second window whose checks hear nothing of the text
    std::unique_ptr<TKYVProgram> unchecked;
    double indexSeconds = 0;
    qint64 indexBytes = 0;
    size_t names = 0;
    TypingFixture() {
        const DocumentText document = classBlocks(50 * 1000 * 1000);
        window = std::make_unique<TKYVProgram>();
        window->show();
        editingOf(window.get())->setDocument(document);
        settle();
        auto* classIndex = control<EditorClassIndex>(window.get(), "classIndex");
        const qint64 before = heapBytes();
        QElapsedTimer timer;
        timer.start();
        classIndex->readAll();
        indexSeconds = timer.nsecsElapsed() / 1e9;
        indexBytes = heapBytes() - before;
        names = classIndex->index().document().names().size();
        bare = std::make_unique<PlainTextPane>();
        bare->setSyntaxLexer(new ConfigLexer);
        bare->resize(editingOf(window.get())->size());
        bare->show();
        bare->setDocument(document);
        unchecked = std::make_unique<TKYVProgram>();
        PlainTextPane* uncheckedEditing = editingOf(unchecked.get());
        auto* checks = control<CodeChecks>(unchecked.get(), "codeChecks");
        QObject::disconnect(uncheckedEditing, nullptr, checks, nullptr);
        QObject::disconnect(uncheckedEditing->codeEditor(), nullptr, checks, nullptr);
        unchecked->show();
        uncheckedEditing->setDocument(document);
        control<EditorClassIndex>(unchecked.get(), "classIndex")->readAll();
        settle();
    }
};

TypingFixture& typingFixture() {
    // Kept to the end of the process: windows cannot outlive the application object.
    static TypingFixture* f = new TypingFixture;
    return *f;
}

// A character typed and rubbed out again, one line above the end of the text, the pane
// painted after each key.
void typeNearEnd(benchmark::State& state, QsciScintilla* editor) {
    const long end = editor->SendScintilla(Sci::SCI_GETLENGTH);
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(end - 4));
    editor->setFocus();
    settle();
    for (auto _ : state) {
        sendKey(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        settle();
        sendKey(editor, Qt::Key_Backspace);
        settle();
    }
    if (editor->SendScintilla(Sci::SCI_GETLENGTH) != end)
        state.SkipWithError("the keys did not type and rub out one character");
}

void TypeIn50MBWithIndex(benchmark::State& state) {
    typeNearEnd(state, editingOf(typingFixture().window.get())->codeEditor());
}
void TypeIn50MBWithoutIndexFloor(benchmark::State& state) {
    typeNearEnd(state, typingFixture().bare->codeEditor());
}
void TypeIn50MBChecksOffFloor(benchmark::State& state) {
    typeNearEnd(state, editingOf(typingFixture().unchecked.get())->codeEditor());
}

BENCHMARK(ListWith200000Names)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(ListWith100NamesFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(FirstCtrlSpaceSevenLists2MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(FirstCtrlSpaceSmallListsFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(TypeIn50MBWithIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(TypeIn50MBWithoutIndexFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);
BENCHMARK(TypeIn50MBChecksOffFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The index read from seven 2 MB lists after the first paint: how long until it is ready
// and the longest time the program was busy at a stretch meanwhile, laying out panes as
// well as reading them. Then, once the panes are laid out and the program is idle, a
// second reading of the same panes alone: its longest step, and the memory its index
// takes (the lists' texts are the panes' own).
void reportListReading() {
    StartFixture& f = startFixture();
    std::unique_ptr<TKYVProgram> window = startedWindow(f.big);
    const auto* lists = control<ReferenceListReader>(window.get(), "referenceLists");
    QElapsedTimer total;
    total.start();
    qint64 longest = 0;
    while (!lists->isDone() && total.elapsed() < 60000) {
        QElapsedTimer pass;
        pass.start();
        QApplication::processEvents();
        longest = std::max(longest, pass.nsecsElapsed());
    }
    const double seconds = total.nsecsElapsed() / 1e9;
    std::printf("\nIndex of seven 2 MB lists (%d entries): ready %.0f ms after the first paint; "
                "longest pause meanwhile %.1f ms (laying out the panes included)\n",
                f.bigEntries, seconds * 1000, longest / 1e6);

    // The panes laid out, the program idle.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QList<TextPane*> panes;
    qint64 fetch = 0;
    for (int tab = 0; tab < 7; ++tab) {
        panes.append(window->paneByTabIndex(tab));
        QElapsedTimer read;
        read.start();
        (void)panes.back()->text(); // what the reader's first step for the pane costs
        fetch = std::max(fetch, read.nsecsElapsed());
    }
    qsizetype characters = 0;
    for (const TextPane* pane : panes)
        characters += pane->cachedText().size();
    const qint64 before = heapBytes();
    auto* classes = new ClassIndex(
        QStringList(7, QStringLiteral("List")),
        control<EditorClassIndex>(window.get(), "classIndex")->index().document().lines());
    ReferenceListReader reader(*classes, panes, nullptr);
    QWidget* viewport = editingOf(window.get())->editor()->viewport();
    reader.startAfterFirstPaint(viewport);
    viewport->repaint();
    longest = 0;
    while (!reader.isDone()) {
        QElapsedTimer pass;
        pass.start();
        QApplication::processEvents();
        longest = std::max(longest, pass.nsecsElapsed());
    }
    const qint64 bytes = heapBytes() - before;
    std::printf("The lists read again, alone: longest step %.1f ms (taking a pane's text %.1f ms); "
                "the index holds %.1f MB, %.0f bytes an entry, beside the lists' texts, which "
                "it shares with the panes (%.1f MB)\n",
                longest / 1e6, fetch / 1e6, bytes / 1e6, double(bytes) / f.bigEntries,
                characters * 2 / 1e6);
}

void reportDocumentIndex() {
    const TypingFixture& f = typingFixture();
    std::printf("\nIndex of a 50 MB document (%zu class names): read in %.0f ms, holding %.1f MB\n",
                f.names, f.indexSeconds * 1000, f.indexBytes / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runWithRatios(argc, argv,
                  {{"ListWith200000Names", "ListWith100NamesFloor"},
                   {"FirstCtrlSpaceSevenLists2MB", "FirstCtrlSpaceSmallListsFloor"},
                   {"TypeIn50MBWithIndex", "TypeIn50MBWithoutIndexFloor"},
                   {"TypeIn50MBWithIndex", "TypeIn50MBChecksOffFloor"}});
    reportListReading();
    reportDocumentIndex();
    benchmark::Shutdown();
    return 0;
}
