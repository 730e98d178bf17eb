#include "language/includes.h"

#include <QDir>
#include <QFileInfo>

namespace Includes {

QString resolve(const QString& includingFile, const QString& written) {
    QString path = written;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    if (includingFile.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(includingFile).absolutePath() + QLatin1Char('/') + path);
}

QString cannotRead(const QString& written, const IncludeFiles::Result& result) {
    QString why;
    switch (result.status) {
    case IncludeFiles::Result::Status::Read:
        return QString();
    case IncludeFiles::Result::Status::Missing:
        why = QStringLiteral("no such file");
        break;
    case IncludeFiles::Result::Status::NotAFile:
        why = QStringLiteral("not a file");
        break;
    case IncludeFiles::Result::Status::NoFolder:
        why = QStringLiteral("the document has no folder until it is saved");
        break;
    case IncludeFiles::Result::Status::Unreadable:
        why = result.reason.isEmpty() ? QStringLiteral("it cannot be opened") : result.reason;
        break;
    }
    return QStringLiteral("Cannot read %1: %2.").arg(written, why);
}

} // namespace Includes
