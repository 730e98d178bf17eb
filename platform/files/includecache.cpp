#include "platform/files/includecache.h"

#include "platform/errors/errors.h"
#include "platform/files/documentfile.h"

#include <QFileInfo>
#include <QMutexLocker>

IncludeFiles::Result IncludeCache::read(const QString& path) {
    Result result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = Result::Status::Missing;
        return result;
    }
    if (!info.isFile()) {
        result.status = Result::Status::NotAFile;
        return result;
    }
    const qint64 size = info.size();
    const QDateTime changed = info.lastModified();
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_kept.constFind(path);
        if (it != m_kept.constEnd() && it->size == size && it->changed == changed) {
            result.status = Result::Status::Read;
            result.utf8 = it->utf8;
            return result;
        }
    }
    try {
        DocumentText document = readDocument(path);
        result.status = Result::Status::Read;
        result.utf8 = std::move(document.utf8);
    } catch (const Failure& failure) {
        result.status = Result::Status::Unreadable;
        result.reason = info.isReadable() ? QStringLiteral("it cannot be read")
                                          : QStringLiteral("access denied");
        return result;
    }
    const QMutexLocker lock(&m_mutex);
    m_kept.insert(path, {size, changed, result.utf8});
    return result;
}

QStringList IncludeCache::paths() const {
    const QMutexLocker lock(&m_mutex);
    return m_kept.keys();
}

void IncludeCache::clear() {
    const QMutexLocker lock(&m_mutex);
    m_kept.clear();
}
