#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// How much memory the system can still give this program, in bytes: what it reports as
// available without swapping, plus free swap. -1 when it does not say.
qint64 freeMemory();

// The same, read from the text of /proc/meminfo.
qint64 freeMemory(QByteArrayView meminfo);
