#include "platform/widgets/panemover.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

PaneMover::PaneMover(QWidget* pane, QWidget* surface)
    : QObject(pane)
    , m_pane(pane)
    , m_surface(surface) {
    surface->installEventFilter(this);
}

PaneMover::~PaneMover() {
    stop();
    delete m_outline;
}

void PaneMover::setMovable(bool movable) {
    if (!movable)
        stop();
    m_movable = movable;
}

QRect PaneMover::outline() const {
    return m_moving && m_outline ? m_outline->geometry() : QRect();
}

bool PaneMover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_surface)
        return surfaceEvent(event);
    // Only installed application-wide while a move is in progress.
    if (m_moving) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stop();
            return true;
        }
        watchDuringMove(watched, event);
    }
    return false;
}

bool PaneMover::surfaceEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (m_moving)
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_movable || mouse->button() != Qt::LeftButton)
            return false;
        start(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        if (!m_moving)
            return false;
        follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        if (!m_moving)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            follow(mouse->globalPosition().toPoint());
            finish();
        }
        return true;
    }
    case QEvent::ContextMenu:
        return m_moving;
    case QEvent::Hide:
        stop();
        return false;
    default:
        return false;
    }
}

// The mouse capture is lost when the window loses activation, when another widget takes
// the mouse or when a pop-up opens.
void PaneMover::watchDuringMove(QObject* watched, QEvent* event) {
    const bool lost =
        (event->type() == QEvent::WindowDeactivate && m_surface &&
         watched == m_surface->window()) ||
        (event->type() == QEvent::ApplicationStateChange &&
         QGuiApplication::applicationState() != Qt::ApplicationActive) ||
        (watched->isWidgetType() &&
         (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
          event->type() == QEvent::MouseButtonRelease) &&
         (QWidget::mouseGrabber() != m_surface || QApplication::activePopupWidget()));
    if (lost)
        stop();
}

void PaneMover::start(const QPoint& globalPos) {
    m_grabOffset = globalPos - m_pane->mapToGlobal(QPoint(0, 0));
    if (!m_outline) {
        m_outline = new QRubberBand(QRubberBand::Rectangle);
        m_outline->setObjectName(QStringLiteral("moveOutline"));
    }
    m_outline->setGeometry(QRect(globalPos - m_grabOffset, m_pane->size()));
    m_outline->show();
    m_moving = true;
    m_surface->grabMouse();
    qApp->installEventFilter(this);
}

void PaneMover::follow(const QPoint& globalPos) {
    m_outline->move(globalPos - m_grabOffset);
}

void PaneMover::finish() {
    const QRect where = m_outline->geometry();
    stop();
    emit moved(where);
}

void PaneMover::stop() {
    if (!m_moving)
        return;
    m_moving = false;
    qApp->removeEventFilter(this);
    if (m_surface && QWidget::mouseGrabber() == m_surface)
        m_surface->releaseMouse();
    if (m_outline)
        m_outline->hide();
}
