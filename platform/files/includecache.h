#pragma once

#include "language/includes.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

// The files a document includes, read from the disk as documents are read (any encoding,
// line ends as LF). What it read it keeps while the file stays as it was (its size and time
// of change), so that a document checked again and again reads its includes once; a file
// changed on disk is read again. Only ordinary files are read: a pipe or a device could be
// read for ever. It may be asked from any thread.
class IncludeCache : public IncludeFiles {
public:
    Result read(const QString& path) override;

    // The paths read so far, for a watcher.
    QStringList paths() const;
    void clear();

private:
    struct Kept {
        qint64 size = -1;
        QDateTime changed;
        QByteArray utf8;
    };
    mutable QMutex m_mutex;
    QHash<QString, Kept> m_kept;
};
