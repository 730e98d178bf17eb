#include "server/serverlists.h"

#include "workspace/panetable.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>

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

QStringList ServerLists::names() {
    QStringList names;
    for (const PaneRow& row : kPaneTable)
        if (row.dataFile)
            names.append(QString::fromLatin1(row.tabCaption));
    return names;
}

QStringList ServerLists::fileNames() {
    QStringList names;
    for (const PaneRow& row : kPaneTable)
        if (row.dataFile)
            names.append(QString::fromLatin1(row.dataFile));
    return names;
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

QString defaultListsFolder(const QString& installed) {
    const QStringList files = ServerLists::fileNames();
    auto holdsAList = [&](const QString& folder) {
        if (folder.isEmpty())
            return false;
        const QDir dir(folder);
        for (const QString& file : files) {
            const QFileInfo info(dir.filePath(file));
            if (info.exists() || info.isSymLink())
                return true;
        }
        return false;
    };
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString own = dataHome.isEmpty() ? QString() : dataHome + QStringLiteral("/kyvwendrake");
    if (holdsAList(own))
        return own;
    if (holdsAList(installed))
        return installed;
    return QDir::currentPath();
}
