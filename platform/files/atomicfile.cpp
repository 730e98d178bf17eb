#include "platform/files/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pieces smaller than this are gathered before they are written.
constexpr qsizetype kBufferSize = 64 * 1024;
// Symbolic links followed before giving up, as the system does.
constexpr int kMaxLinks = 40;

// The file a path finally names, following symbolic links, also dangling ones (the link's
// target is then created). Empty for a loop of links.
QString followLinks(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int i = 0; i < kMaxLinks; ++i) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return QString();
}

} // namespace

AtomicFile::AtomicFile(const QString& target)
    : m_target(target) {}

AtomicFile::~AtomicFile() {
    if (!m_committed)
        discard();
}

bool AtomicFile::fail(const char* step, int error) {
    m_failed = true;
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1: %2").arg(QString::fromLatin1(step),
                                               QString::fromLocal8Bit(std::strerror(error)));
    discard();
    return false;
}

void AtomicFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
    m_buffer = QByteArray();
}

bool AtomicFile::open() {
    if (m_fd >= 0 || m_failed || m_committed)
        return false;
    if (m_target.isEmpty())
        return fail("open", ENOENT);
    m_resolved = followLinks(m_target);
    if (m_resolved.isEmpty())
        return fail("open", ELOOP);
    const QByteArray target = QFile::encodeName(m_resolved);

    // An existing file passes its permissions on; one that may not be written is refused.
    struct stat existing {};
    bool exists = false;
    if (::stat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail("open", EISDIR);
        if (::access(target.constData(), W_OK) != 0)
            return fail("open", errno);
        exists = true;
    } else if (errno != ENOENT) {
        return fail("open", errno);
    }

    // A hidden name beside the target, created afresh: with 0666 the system applies the
    // umask, as for any new file.
    const QFileInfo info(m_resolved);
    const QString folder = info.absolutePath();
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QString name =
            QStringLiteral(".%1.%2.tmp")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = path;
        else if (errno != EEXIST || attempt > 100)
            return fail("create", errno);
    }
    if (exists && ::fchmod(m_fd, existing.st_mode & 07777) != 0)
        return fail("permissions", errno);
    m_buffer.reserve(kBufferSize);
    return true;
}

bool AtomicFile::writeAll(const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail("write", errno);
        }
        if (written == 0)
            return fail("write", EIO);
        data += written;
        size -= written;
    }
    return true;
}

bool AtomicFile::flushBuffer() {
    if (m_buffer.isEmpty())
        return true;
    const bool ok = writeAll(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

bool AtomicFile::write(QByteArrayView bytes) {
    if (m_fd < 0 || m_failed)
        return false;
    if (m_buffer.size() + bytes.size() <= kBufferSize) {
        m_buffer.append(bytes.data(), bytes.size());
        return true;
    }
    if (!flushBuffer())
        return false;
    if (bytes.size() < kBufferSize) {
        m_buffer.append(bytes.data(), bytes.size());
        return true;
    }
    return writeAll(bytes.data(), bytes.size());
}

bool AtomicFile::commit() {
    if (m_fd < 0 || m_failed)
        return false;
    if (!flushBuffer())
        return false;
    if (::fsync(m_fd) != 0)
        return fail("sync", errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail("close", errno);
    const QByteArray target = QFile::encodeName(m_resolved);
    if (::rename(m_temporary.constData(), target.constData()) != 0)
        return fail("rename", errno);
    m_temporary.clear();
    m_committed = true;

    // The rename itself reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_resolved).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        m_error =
            QStringLiteral("sync folder: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // A file system that cannot sync a folder says EINVAL; it has nothing more to write.
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    if (!synced)
        m_error =
            QStringLiteral("sync folder: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(dir);
    return synced;
}

bool writeFileAtomically(const QString& path, QByteArrayView bytes) {
    AtomicFile file(path);
    return file.open() && file.write(bytes) && file.commit();
}
