#include "platform/files/freememory.h"

#include <QFile>
#include <algorithm>

namespace {

// The value of one "Name:   123 kB" line, in bytes; -1 when the line is missing.
qint64 field(QByteArrayView meminfo, QByteArrayView name) {
    qsizetype at = 0;
    while (at < meminfo.size()) {
        qsizetype end = meminfo.indexOf('\n', at);
        if (end < 0)
            end = meminfo.size();
        const QByteArrayView line = meminfo.sliced(at, end - at);
        at = end + 1;
        if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != ':')
            continue;
        const QByteArray value = line.sliced(name.size() + 1).trimmed().toByteArray();
        const qsizetype space = value.indexOf(' ');
        bool ok = false;
        const qint64 number = value.left(space < 0 ? value.size() : space).toLongLong(&ok);
        if (!ok || number < 0)
            return -1;
        const bool kilobytes = space >= 0 && value.sliced(space + 1).trimmed() == "kB";
        return kilobytes ? number * 1024 : number;
    }
    return -1;
}

} // namespace

qint64 freeMemory(QByteArrayView meminfo) {
    const qint64 available = field(meminfo, "MemAvailable");
    if (available < 0)
        return -1;
    return available + std::max<qint64>(0, field(meminfo, "SwapFree"));
}

qint64 freeMemory() {
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // A file of the kernel's: its size is not known ahead, read it whole.
    return freeMemory(file.readAll());
}
