#include "program/unreadablefile.h"

#include <QFileInfo>

QString whyUnreadable(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("no such file");
    if (file.isDir())
        return QStringLiteral("a folder, not a file");
    if (!file.isFile())
        return QStringLiteral("not a file");
    if (!file.isReadable())
        return QStringLiteral("permission denied");
    return QString();
}
