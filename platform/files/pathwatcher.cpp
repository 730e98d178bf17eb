#include "platform/files/pathwatcher.h"

#include <QFileInfo>

PathWatcher::PathWatcher(QObject* parent)
    : QObject(parent) {
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &PathWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PathWatcher::changed);
}

void PathWatcher::watch(QStringList paths) {
    paths.removeDuplicates();
    QStringList wanted;
    for (const QString& path : std::as_const(paths))
        if (QFileInfo::exists(path))
            wanted.append(path);
    // A file written anew is a new file: what the system watches is asked of it each time.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    QStringList gone;
    for (const QString& path : watched)
        if (!wanted.contains(path))
            gone.append(path);
    QStringList added;
    for (const QString& path : std::as_const(wanted))
        if (!watched.contains(path))
            added.append(path);
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}
