#include "platform/widgets/splithandle.h"

#include <QMouseEvent>
#include <QPainter>

SplitHandle::SplitHandle(QWidget* parent)
    : QWidget(parent) {
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_Hover);
}

void SplitHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_grab = event->position().toPoint().x();
}

void SplitHandle::mouseMoveEvent(QMouseEvent* event) {
    if (m_grab < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    emit dragged(mapToParent(event->position().toPoint()).x() - m_grab);
}

void SplitHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (m_grab >= 0 && event->button() == Qt::LeftButton) {
        emit dragged(mapToParent(event->position().toPoint()).x() - m_grab);
        m_grab = -1;
    }
}

void SplitHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(
        rect(), palette().color(underMouse() || m_grab >= 0 ? QPalette::Mid : QPalette::Button));
}
