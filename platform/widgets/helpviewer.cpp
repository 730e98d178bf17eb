#include "platform/widgets/helpviewer.h"

#include "platform/errors/errors.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void showHelpFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        throw Failure(QStringLiteral("Cannot open help file %1").arg(path));
}
