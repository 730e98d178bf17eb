// Starts the program as shell/main.cpp does, in the folder it is started in (its data
// files there, its preferences in $XDG_CONFIG_HOME), and reports what the user waits for
// on stdout, one "key value" line at a time, each written the moment it is known. Run by
// bench_startup in a fresh process for each measurement, on a real X server.
//
//   startupprobe                        start-up: the window shown, the program idle, its
//                                       memory, then each reference pane brought forward
//   startupprobe --find paced NAME      right after start-up: the Ammo list's Search menu
//   startupprobe --find typed NAME      item, NAME typed, Find Next (see runFind)
//   startupprobe --find untyped NAME
//
// Every event the program handles goes through ProbeApplication::notify, which times each
// handling from the event loop's side: a handling that runs longer than kBusyNs is time in
// which the program answers no input. Where that time went (events and receivers) is
// written to stderr, for a run by hand in a data folder.

#include "platform/editor/plaintextpane.h"
#include "platform/textpane.h"
#include "platform/widgets/finddialog.h"
#include "platform/widgets/tabstrip.h"
#include "shell/application.h"
#include "tests/support/windowcontrols.h"
#include "workspace/panetable.h"
#include "workspace/workspacewindow.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Handlings longer than this are pauses the user could feel; a caret blink stays far below.
constexpr qint64 kBusyNs = 2'000'000;

// Time since main() began, the one clock of the probe.
QElapsedTimer g_clock;

qint64 now() {
    return g_clock.nsecsElapsed();
}

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// A line on stdout at once, unbuffered: bench_startup takes the time the line arrives.
void report(const char* key, double value) {
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%s %.3f\n", key, value);
    if (write(STDOUT_FILENO, line, size_t(n)) != n)
        std::perror("startupprobe: stdout");
}

void report(const char* key, const std::string& value) {
    const std::string line = std::string(key) + ' ' + value + '\n';
    if (write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size()))
        std::perror("startupprobe: stdout");
}

long long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// One handling of an event that took longer than kBusyNs.
struct Busy {
    qint64 start;
    qint64 end;
    int type;
    const char* receiver; // class name
};

// The application as main() makes it, with every event's handling timed. A handling is
// timed as the event loop sees it: from the event's entry into notify() at the loop's
// level to its return, events sent during it (paints of a repaint, the widget's events of
// a window's event) counted in it. The probe's own steps run inside one event, with event
// loops of their own nested in it (waitUntil); setLoopDepth() tells the level at which
// those loops hand events out.
class ProbeApplication : public QApplication {
public:
    using QApplication::QApplication;

    // The events handed out from now on enter at the current depth.
    void setLoopDepth() { m_loopDepth = m_depth; }

    // Watches for paints: `accepts` is asked, just after each paint, whether it is one
    // looked for (of which widget, showing what); `painted` is called with the end of the
    // handling in which one was, when the whole window has been painted and put on the
    // screen. The watch ends when `painted` returns true, or with endPaintWatch(its id).
    int watchPaint(std::function<bool(QObject*)> accepts, std::function<bool(qint64)> painted) {
        m_watches.push_back({++m_lastWatch, std::move(accepts), std::move(painted), false});
        return m_lastWatch;
    }
    void endPaintWatch(int id) {
        std::erase_if(m_watches, [id](const PaintWatch& watch) { return watch.id == id; });
    }

    // Called after each handling at the loop's level.
    void setAfterHandling(std::function<void()> after) { m_after = std::move(after); }

    const std::vector<Busy>& busy() const { return m_busy; }
    qint64 lastBusyEnd() const { return m_busy.empty() ? -1 : m_busy.back().end; }

    bool notify(QObject* receiver, QEvent* event) override {
        const bool outermost = m_depth <= m_loopDepth;
        const int type = event->type();
        const char* receiverClass = receiver->metaObject()->className();
        const qint64 start = outermost ? now() : 0;
        ++m_depth;
        bool result = false;
        try {
            result = QApplication::notify(receiver, event);
        } catch (...) {
            --m_depth;
            throw;
        }
        --m_depth;
        if (type == QEvent::Paint)
            for (PaintWatch& watch : m_watches)
                watch.seen = watch.seen || watch.accepts(receiver);
        if (!outermost)
            return result;
        const qint64 end = now();
        if (end - start > kBusyNs)
            m_busy.push_back({start, end, type, receiverClass});
        std::vector<PaintWatch> watches;
        watches.swap(m_watches);
        for (PaintWatch& watch : watches)
            if (!watch.seen || !watch.painted(end)) {
                watch.seen = false;
                m_watches.push_back(std::move(watch));
            }
        if (m_after)
            m_after();
        return result;
    }

private:
    int m_depth = 0;
    int m_loopDepth = 0;
    struct PaintWatch {
        int id;
        std::function<bool(QObject*)> accepts;
        std::function<bool(qint64)> painted;
        bool seen;
    };
    std::vector<PaintWatch> m_watches;
    int m_lastWatch = 0;
    std::function<void()> m_after;
    std::vector<Busy> m_busy;
};

ProbeApplication* probeApp() {
    return static_cast<ProbeApplication*>(QCoreApplication::instance());
}

// Runs the event loop until `done` holds, asked after every handling and every 20 ms, or
// until `limitMs` have passed. False on the limit.
bool waitUntil(const std::function<bool()>& done, int limitMs) {
    if (done())
        return true;
    QEventLoop loop;
    const qint64 limit = now() + qint64(limitMs) * 1'000'000;
    bool met = false;
    auto check = [&] {
        met = met || done();
        if (met || now() >= limit)
            loop.quit();
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, check);
    poll.start(20);
    probeApp()->setAfterHandling(check);
    loop.exec();
    probeApp()->setAfterHandling(nullptr);
    return met;
}

// Runs the event loop until no handling has been busy for `quietMs` (and at least until
// `notBefore`), at most until `limitMs` have passed. False on the limit.
bool waitQuiet(int quietMs, qint64 notBefore, int limitMs) {
    const qint64 from = now();
    const qint64 quiet = qint64(quietMs) * 1'000'000;
    return waitUntil(
        [&] {
            const qint64 t = now();
            return t >= notBefore && t - std::max(from, probeApp()->lastBusyEnd()) >= quiet;
        },
        limitMs);
}

// Whether a reference pane's view shows its list: a document with text in it.
bool showsText(const QObject* view) {
    const auto* edit = qobject_cast<const QTextEdit*>(view);
    return edit && !edit->document()->isEmpty();
}

// Runs `action`, then waits for `pane` painted with its text; the time from the action to
// the end of the handling that painted it, or -1 when it was not painted within `limitMs`.
qint64 waitPainted(TextPane* pane, const std::function<void()>& action, int limitMs) {
    QWidget* viewport = pane->editor()->viewport();
    qint64 painted = -1;
    const int watch = probeApp()->watchPaint(
        [=](QObject* o) { return o == viewport && showsText(pane->editor()); },
        [&painted](qint64 at) {
            painted = at;
            return true;
        });
    const qint64 from = now();
    action();
    waitUntil([&] { return painted >= 0; }, limitMs);
    probeApp()->endPaintWatch(watch);
    return painted < 0 ? -1 : painted - from;
}

QString eventName(int type) {
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return key ? QString::fromLatin1(key) : QString::number(type);
}

// The busy handlings between `from` and `to`, summed by event and receiver, on stderr: where
// the time went.
void describeBusy(qint64 from, qint64 to) {
    std::map<QString, std::pair<int, qint64>> sums;
    for (const Busy& b : probeApp()->busy()) {
        if (b.start < from || b.end > to)
            continue;
        auto& sum = sums[eventName(b.type) + QLatin1Char(' ') + QLatin1String(b.receiver)];
        ++sum.first;
        sum.second += b.end - b.start;
    }
    for (const auto& [what, sum] : sums)
        std::fprintf(stderr, "startupprobe: busy %-40s %5d handlings %9.1f ms\n", qPrintable(what),
                     sum.first, ms(sum.second));
}

template <typename T> T* child(QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("startupprobe: no %s", name);
    return found;
}

// Start-up as the user sees it, from the window shown: its memory then, how long the
// program stays busy
// (the end of the last busy handling, over at least 4 s and until 2 s have passed without
// one) and its longest handling meanwhile, its memory then; then each reference pane
// brought to the front with a click on its tab, from the click to the pane painted, the
// program left to settle after each, and the memory after all seven.
void runStartup(qint64 shown) {
    report("rss_shown_kb", double(residentKb()));
    waitQuiet(2000, shown + 4'000'000'000, 120'000);
    const qint64 observed = now();
    qint64 idle = 0;
    qint64 longest = 0;
    qint64 busyTotal = 0;
    std::string longestEvent = "none";
    for (const Busy& b : probeApp()->busy()) {
        if (b.start < shown)
            continue;
        idle = b.end - shown;
        busyTotal += b.end - b.start;
        if (b.end - b.start > longest) {
            longest = b.end - b.start;
            longestEvent =
                (eventName(b.type) + QLatin1Char(':') + QLatin1String(b.receiver)).toStdString();
        }
    }
    report("idle_ms", ms(idle));
    report("observed_ms", ms(observed - shown));
    report("longest_ms", ms(longest));
    report("longest_event", longestEvent);
    report("busy_ms", ms(busyTotal));
    report("rss_idle_kb", double(residentKb()));
    describeBusy(shown, observed);

    // The misc pane lies on top at start; the tabs clicked in order bring each pane up
    // from under another, the misc pane last.
    auto* tabs = child<TabStrip>(KYVProgram, "PageControl1");
    for (const PaneRow& row : kPaneTable) {
        if (!row.dataFile)
            continue;
        auto* pane = child<TextPane>(KYVProgram, row.control);
        const qint64 from = now();
        const qint64 painted = waitPainted(
            pane,
            [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(row.tab).center()); },
            60'000);
        report(("pane" + std::to_string(row.tab) + "_ms").c_str(),
               painted < 0 ? -1.0 : ms(painted));
        waitQuiet(1000, 0, 60'000);
        describeBusy(from, now());
    }
    report("rss_panes_kb", double(residentKb()));
}

// How the name is typed into the find dialog.
enum class Typing {
    Paced,   // as a fast typist types, a key every kKeyInterval, events handled meanwhile
    Typed,   // each key's events handled before the next key, with no time between
    Untyped, // all keys at once, with no event handled between them and the menu item
};

// A fast typist's keys: 100 words a minute.
constexpr int kKeyIntervalMs = 120;

// The first Find Next right after start-up, without waiting for the program to settle:
// the Ammo list's Search menu item chosen, `name` typed into the find dialog (Typing), then
// Find Next clicked, timed to the pane painted with the name selected. Then the same search from
// the start again (the selection cleared with a click in the pane), and the floor: the name sought
// in the pane's text with QString::indexOf.
bool runFind(Typing typing, const QString& name) {
    const PaneRow& row = kPaneTable[0];
    auto* search = child<QAction>(KYVProgram, row.searchCommand);
    auto* pane = child<TextPane>(KYVProgram, row.control);
    auto* dialog = child<FindDialog>(KYVProgram, "FindDialog1");
    auto* edit = child<QLineEdit>(dialog, "findEdit");
    auto* findNext = child<QPushButton>(dialog, "findNextButton");
    QWidget* viewport = pane->editor()->viewport();

    const qint64 chosen = now();
    search->trigger();
    for (const QChar c : name) {
        if (typing == Typing::Paced)
            QTest::qWait(kKeyIntervalMs);
        QTest::keyClick(edit, c.toLatin1());
        if (typing != Typing::Untyped)
            QCoreApplication::processEvents();
    }
    const qint64 typedIn = now() - chosen;
    auto clickFindNext = [&] { QTest::mouseClick(findNext, Qt::LeftButton); };
    const qint64 first = waitPainted(pane, clickFindNext, 60'000);
    describeBusy(chosen, now());
    const bool firstSelected = pane->selectedText() == name;
    const int firstAt = pane->selStart();

    waitQuiet(500, 0, 60'000);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, 10));
    waitQuiet(500, 0, 60'000);
    const bool cleared = pane->selLength() == 0;
    const qint64 repeated = waitPainted(pane, clickFindNext, 60'000);
    const bool repeatedSelected = pane->selectedText() == name && pane->selStart() == firstAt;

    const QString text = pane->cachedText();
    std::vector<qint64> floors;
    qsizetype at = -1;
    for (int i = 0; i < 5; ++i) {
        const qint64 start = now();
        at = text.indexOf(name);
        floors.push_back(now() - start);
    }
    std::sort(floors.begin(), floors.end());

    report("find_typing_ms", ms(typedIn));
    report("find_first_ms", first < 0 ? -1.0 : ms(first));
    report("find_repeated_ms", repeated < 0 ? -1.0 : ms(repeated));
    report("find_floor_ms", ms(floors[floors.size() / 2]));
    report("find_position", double(at));
    const bool right = firstSelected && firstAt == at && cleared && repeatedSelected;
    report("find_selected", right ? 1.0 : 0.0);
    if (!right)
        std::fprintf(stderr,
                     "startupprobe: Find Next selected \"%s\" at %d, expected \"%s\" at %lld "
                     "(selection cleared before the second: %d)\n",
                     qPrintable(pane->selectedText()), firstAt, qPrintable(name),
                     static_cast<long long>(at), int(cleared));
    return right;
}

} // namespace

int main(int argc, char** argv) {
    g_clock.start();
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    const bool find = !args.isEmpty();
    const QStringList typings = {QStringLiteral("paced"), QStringLiteral("typed"),
                                 QStringLiteral("untyped")};
    if (find &&
        (args.size() != 3 || args[0] != QLatin1String("--find") || !typings.contains(args[1]))) {
        std::fprintf(stderr, "usage: startupprobe [--find paced|typed|untyped NAME]\n");
        return 2;
    }

    // As main() does: Qt is given none of the command line.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    ProbeApplication app(qtArgc, qtArgv);
    report("application_ms", ms(now()));

    // The window shown: the end of the handling in which the workspace window or its
    // editing pane was first painted, that is, once the window is on the screen. And the
    // list on top shown: the same for the first paint of a reference pane with its text.
    qint64 shown = -1;
    app.watchPaint(
        [viewport = QPointer<QWidget>()](QObject* o) mutable {
            if (!KYVProgram)
                return false;
            if (!viewport)
                viewport = control<PlainTextPane>("editingtext")->editor()->viewport();
            return o == KYVProgram || o == viewport;
        },
        [&shown](qint64 at) {
            shown = at;
            report("shown", ms(at));
            return true;
        });
    app.watchPaint(
        [](QObject* o) {
            const auto* view = qobject_cast<QTextEdit*>(o->parent());
            if (!KYVProgram || !view || view->viewport() != o || view->window() != KYVProgram)
                return false;
            const PaneRow* row = paneByControl(view->parent()->objectName().toLatin1().constData());
            return row && row->dataFile && showsText(view);
        },
        [](qint64 at) {
            report("list_shown", ms(at));
            return true;
        });
    const qint64 starting = now();
    startProgram(QString());
    report("program_ms", ms(now() - starting));

    int result = 0;
    QTimer::singleShot(0, &app, [&] {
        app.setLoopDepth();
        if (!waitUntil([&] { return shown >= 0; }, 120'000)) {
            std::fprintf(stderr, "startupprobe: the window was not painted\n");
            result = 1;
        } else if (find) {
            result = runFind(Typing(typings.indexOf(args[1])), args[2]) ? 0 : 1;
        } else {
            runStartup(shown);
        }
        QCoreApplication::exit(result);
    });
    app.exec();
    destroyWindowSet();
    return result;
}
