/*
 * Opens a file dropped on the window or its text widget. One event filter watches both, accepts
 * drags that carry a local file and hands the first such file to the callback given at
 * construction; other drags get their normal handling.
 */
#include "workspace/filedrop.h"

#include "platform/widgets/guard.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// The first local file a drag carries; empty when it carries none.
QString draggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    return QString();
}

} // namespace

FileDrop::FileDrop(QWidget* window, QWidget* text, Open open)
    : QObject(window)
    , m_open(std::move(open)) {
    setObjectName(QStringLiteral("fileDrop"));
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    text->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Drag enter and move events derive from QDropEvent, so one cast serves all three.
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = draggedFile(drop->mimeData());
        if (file.isEmpty())
            break;
        drop->acceptProposedAction();
        // Opening waits for the event loop, so the drop is over before m_open runs; the call
        // lapses if this object is destroyed first.
        if (event->type() == QEvent::Drop)
            QTimer::singleShot(0, this, guarded([this, file] { m_open(file); }));
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
