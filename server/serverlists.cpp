#include "server/serverlists.h"

#include "program/listcatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

ServerLists::ServerLists(Receiver receiver, QObject* parent)
    : QObject(parent)
    , m_receiver(std::move(receiver)) {
    m_worker.setMaxThreadCount(1);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettle);
    connect(&m_settle, &QTimer::timeout, this, &ServerLists::readAgain);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settle.start(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
}

ServerLists::~ServerLists() {
    m_worker.waitForDone();
}

void ServerLists::read(const QString& folder) {
    m_folder = folder;
    readAgain();
}

void ServerLists::readAgain() {
    const quint64 reading = ++m_readings;
    m_worker.start([this, reading, folder = m_folder] {
        ListFolder lists = readListFolder(folder);
        QMetaObject::invokeMethod(
            this, [this, reading, lists = std::move(lists)] { take(reading, lists); },
            Qt::QueuedConnection);
    });
}

void ServerLists::take(quint64 reading, const ListFolder& lists) {
    if (reading != m_readings)
        return; // a later reading is under way
    // The files are watched again: a list written anew is a new file.
    QStringList wanted;
    if (QFileInfo(m_folder).isDir())
        wanted.append(m_folder);
    for (const QString& file : lists.files)
        if (QFileInfo::exists(file))
            wanted.append(file);
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!wanted.isEmpty())
        m_watcher.addPaths(wanted);
    m_receiver(lists);
}
