// A file dropped on the workspace window, or on the editing pane wherever it is, opens as
// File, Open opens it.

#include "platform/editor/plaintextpane.h"
#include "platform/widgets/guard.h"
#include "workspace/workspacewindow.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <Qsci/qsciscintilla.h>
#include <functional>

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

// Takes a drag of a file over the editing pane's text, which would otherwise put the file's
// name in the text.
class FileDrops : public QObject {
public:
    FileDrops(QObject* parent, std::function<void(const QString&)> open)
        : QObject(parent)
        , m_open(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = draggedFile(drop->mimeData());
            if (file.isEmpty())
                break;
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop)
                m_open(file);
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QString&)> m_open;
};

// Opens a dropped file once the drop is over: the dragging program is not kept waiting on
// an error box.
void openAfterDrop(TKYVProgram* window, const QString& file) {
    QTimer::singleShot(0, window, guarded([window, file] { window->openDocument(file); }));
}

} // namespace

void TKYVProgram::setUpFileDrop() {
    setAcceptDrops(true);
    ui.editingtext->codeEditor()->viewport()->installEventFilter(
        new FileDrops(this, [this](const QString& file) { openAfterDrop(this, file); }));
}

void TKYVProgram::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedFile(event->mimeData()).isEmpty()) {
        QMainWindow::dragEnterEvent(event);
        return;
    }
    event->acceptProposedAction();
}

void TKYVProgram::dragMoveEvent(QDragMoveEvent* event) {
    if (draggedFile(event->mimeData()).isEmpty()) {
        QMainWindow::dragMoveEvent(event);
        return;
    }
    event->acceptProposedAction();
}

void TKYVProgram::dropEvent(QDropEvent* event) {
    const QString file = draggedFile(event->mimeData());
    if (file.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    openAfterDrop(this, file);
}
