#include "platform/files/recentfiles.h"

#include "platform/files/atomicfile.h"
#include "platform/files/statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A list file is small; anything much larger is not one of ours.
constexpr qint64 kLargestFile = 1024 * 1024;

} // namespace

RecentFiles::RecentFiles(QObject* parent, const QString& file)
    : QObject(parent)
    , m_file(file.isEmpty() ? defaultFile() : file) {
    read();
}

QString RecentFiles::defaultFile() {
    return programStateFolder() + QStringLiteral("/recent-files.json");
}

void RecentFiles::read() {
    QFile file(m_file);
    // While the file cannot be written, the list in memory is the newer one.
    if (m_unwritten || !file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kLargestFile));
    QStringList paths;
    for (const QJsonValue& value : document.array()) {
        const QString path = value.toString();
        if (!path.isEmpty() && !QDir::isRelativePath(path) && !paths.contains(path))
            paths.append(path);
    }
    m_paths = paths.mid(0, kKept);
}

bool RecentFiles::write() {
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath())) {
        m_unwritten = true;
        return false;
    }
    const QByteArray bytes = QJsonDocument(QJsonArray::fromStringList(m_paths)).toJson();
    m_unwritten = !writeFileAtomically(m_file, bytes);
    return !m_unwritten;
}

QStringList RecentFiles::paths() {
    read();
    return m_paths;
}

QStringList RecentFiles::existing() {
    QStringList listed;
    for (const QString& path : paths()) {
        if (listed.size() >= kListed)
            break;
        if (QFileInfo(path).isFile())
            listed.append(path);
    }
    return listed;
}

bool RecentFiles::add(const QString& path) {
    if (path.isEmpty())
        return true;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    read();
    m_paths.removeAll(absolute);
    m_paths.prepend(absolute);
    m_paths = m_paths.mid(0, kKept);
    return write();
}

bool RecentFiles::remove(const QString& path) {
    read();
    m_paths.removeAll(path);
    return write();
}

bool RecentFiles::clear() {
    m_paths.clear();
    return write();
}
