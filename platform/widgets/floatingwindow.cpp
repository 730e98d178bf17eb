#include "platform/widgets/floatingwindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

FloatingWindow::FloatingWindow(QWidget* pane, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_pane(pane) {
    setObjectName(pane->objectName() + QStringLiteral("Window"));
    // A floating pane never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    pane->show();
}

FloatingWindow* FloatingWindow::floatPane(QWidget* pane, const QRect& outline,
                                          const QString& caption, QWidget* owner) {
    if (FloatingWindow* window = of(pane)) {
        window->placePane(outline.topLeft());
        return window;
    }
    auto* window = new FloatingWindow(pane, owner);
    window->setWindowTitle(caption);
    window->resize(outline.size());
    window->move(outline.topLeft());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

FloatingWindow* FloatingWindow::of(const QWidget* pane) {
    return pane ? qobject_cast<FloatingWindow*>(pane->parentWidget()) : nullptr;
}

void FloatingWindow::showPane(QWidget* pane) {
    pane->show();
    if (FloatingWindow* window = of(pane))
        window->show();
}

void FloatingWindow::placePane(const QPoint& topLeft) {
    // move() places the frame: offset it by the frame's top and left edges.
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    move(topLeft - frameOffset);
}

void FloatingWindow::closeEvent(QCloseEvent* event) {
    if (m_pane)
        m_pane->hide();
    event->accept();
}
