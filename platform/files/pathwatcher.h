#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

// Watches a set of files and folders, given whole each time: only the paths that come or go
// are told to the system. A path that does not exist is not watched.
class PathWatcher : public QObject {
    Q_OBJECT
public:
    explicit PathWatcher(QObject* parent = nullptr);

    void watch(QStringList paths);

signals:
    // A file watched changed or went, or a folder watched gained or lost a file.
    void changed(const QString& path);

private:
    QFileSystemWatcher m_watcher;
};
