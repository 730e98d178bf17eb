#include "shell/preferences.h"

#include "platform/errors/errors.h"
#include "platform/files/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString preferencesFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kyvwendrake.cfg");
}

std::optional<int> parseWholeNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i == n)
        return std::nullopt;

    auto hexDigit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    };

    bool hex = false;
    if (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X')) {
        hex = true;
        i += 1;
    } else if (text[i] == QLatin1Char('0') && i + 1 < n &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }

    if (hex) {
        if (i == n)
            return std::nullopt;
        quint64 value = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + quint64(d);
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return static_cast<int>(static_cast<quint32>(value));
    }

    bool negative = false;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        value = value * 10 + (u - '0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}

int toWholeNumber(const QString& text) {
    if (const auto value = parseWholeNumber(text))
        return *value;
    throw ConvertFailure(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

std::optional<QSize> windowSizeForCode(int code) {
    switch (code) {
    case 0:
        return QSize(640, 455);
    case 1:
        return QSize(800, 575);
    case 2:
        return QSize(1024, 743);
    default:
        return std::nullopt;
    }
}

namespace {

[[noreturn]] void throwOpenFailure(int error, const QString& path) {
    switch (error) {
    case ENOENT:
        // A missing folder is reported differently from a missing file.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            throw InOutFailure(QStringLiteral("Invalid filename"));
        throw InOutFailure(QStringLiteral("File not found"));
    case ENOTDIR:
    case ENAMETOOLONG:
        throw InOutFailure(QStringLiteral("Invalid filename"));
    case EMFILE:
    case ENFILE:
        throw InOutFailure(QStringLiteral("Too many open files"));
    case EACCES:
    case EPERM:
        throw InOutFailure(QStringLiteral("File access denied"));
    default:
        throw InOutFailure(QStringLiteral("I/O error %1").arg(error));
    }
}

} // namespace

PreferencesFile::PreferencesFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwOpenFailure(errno, path);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw InOutFailure(QStringLiteral("I/O error %1").arg(error));
        }
        if (got == 0)
            break;
        m_bytes.append(buffer, got);
    }
    ::close(fd);
}

QByteArray PreferencesFile::readLine() {
    QByteArray line;
    const qsizetype n = m_bytes.size();
    while (m_pos < n) {
        const char c = m_bytes[m_pos++];
        if (c == '\n')
            break;
        if (c == '\r') {
            if (m_pos < n && m_bytes[m_pos] == '\n') {
                ++m_pos;
                break;
            }
            continue; // a lone CR is left out of the line
        }
        line.append(c);
    }
    return line;
}

QString entryFromBytes(const QByteArray& line) {
    return QFile::decodeName(line);
}

QByteArray entryToBytes(const QString& entry) {
    return QFile::encodeName(entry);
}

void writePreferencesFile(const QString& path, std::optional<int> sizeChoice,
                          const QString& defaultFileEntry) {
    QByteArray bytes;
    if (sizeChoice && *sizeChoice >= 0 && *sizeChoice <= 2)
        bytes = QByteArray::number(*sizeChoice);
    else
        bytes = "-1";
    bytes += "\r\n";
    bytes += entryToBytes(defaultFileEntry);

    if (!writeFileAtomically(path, bytes))
        throw FileCreateFailure(path);
}
