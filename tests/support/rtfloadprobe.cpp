// Loads one file into a shown rich-text pane the way the program does, lays the whole
// document out and paints it, then prints "<milliseconds> <peak resident kB> <milliseconds
// to the first page painted>" on stdout.
// Run as a child process, it shows what a file costs from a clean start: tests bound the
// memory of hostile files with it and the benchmarks report it.
#include "platform/richtext/richtextpane.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// The peak resident memory of this program alone. getrusage's figure would not do: it
// keeps the high-water mark of the process that started this one, from before exec.
long long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rtfloadprobe FILE\n");
        return 2;
    }
    RichTextPane pane;
    pane.resize(800, 600);
    pane.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    try {
        pane.loadFromFile(QString::fromLocal8Bit(argv[1]));
    } catch (...) {
        std::fprintf(stderr, "rtfloadprobe: cannot load %s\n", argv[1]);
        return 1;
    }
    // The first page as the program shows it; Qt lays the rest of a long document out
    // in steps while the program runs.
    pane.editor()->viewport()->repaint();
    const qint64 firstPage = timer.elapsed();
    (void)pane.document()->documentLayout()->documentSize();
    pane.editor()->viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 elapsed = timer.elapsed();

    std::printf("%lld %lld %lld\n", static_cast<long long>(elapsed), peakResidentKb(),
                static_cast<long long>(firstPage));
    std::fprintf(stderr, "rtfloadprobe: first page in %lld ms, all laid out in %lld ms\n",
                 static_cast<long long>(firstPage), static_cast<long long>(elapsed));
    return 0;
}
