// The floor of `kyvwendrake --check` as a whole process: the library's parse and check of
// the same bytes, against the same lists, timed alone in a process that has read both
// already. Prints the microseconds they took.
// Usage: checkfloor LISTS FILE

#include "language/configchecks.h"
#include "language/parser.h"
#include "platform/files/includecache.h"
#include "program/listfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: checkfloor LISTS FILE\n", stderr);
        return 2;
    }
    const ListFolder lists = readListFolder(QString::fromLocal8Bit(argv[1]));
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!lists.lists || !file.open(QIODevice::ReadOnly)) {
        std::fputs("checkfloor: the lists or the file cannot be read\n", stderr);
        return 2;
    }
    const QByteArray text = file.readAll();
    IncludeCache includes;
    QElapsedTimer timer;
    timer.start();
    ParsedConfig parsed = parseConfig(text, file.fileName(), &includes);
    const size_t faults = checkConfig(parsed, &*lists.lists).size();
    const qint64 microseconds = timer.nsecsElapsed() / 1000;
    std::printf("%lld\n", static_cast<long long>(microseconds));
    return faults == 0 ? 0 : 1;
}
