#include "workspace/workspacearea.h"

#include "platform/widgets/tabstrip.h"

#include <QResizeEvent>

WorkspaceArea::WorkspaceArea(QWidget* parent)
    : QWidget(parent) {}

void WorkspaceArea::setTabStrip(TabStrip* strip) {
    m_tabStrip = strip;
    layOutTabStrip();
}

void WorkspaceArea::setFloatingPane(QWidget* pane) {
    m_pane = pane;
    notePlacement();
}

void WorkspaceArea::placeFloatingPane(const QPoint& topLeft) {
    if (!m_pane || m_pane->parentWidget() != this)
        return;
    m_pane->move(topLeft);
    notePlacement();
}

void WorkspaceArea::notePlacement() {
    // Before the area is shown its size is not final: take the fraction at the first
    // resize instead.
    m_centreFraction.reset();
    if (m_pane && testAttribute(Qt::WA_WState_Visible) && width() > 0 && height() > 0) {
        const QPointF centre = QRectF(m_pane->geometry()).center();
        m_centreFraction = QPointF(centre.x() / width(), centre.y() / height());
    }
}

void WorkspaceArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutTabStrip();
    if (!m_pane || m_pane->parentWidget() != this || width() <= 0 || height() <= 0)
        return;
    if (!m_centreFraction) {
        const QPointF centre = QRectF(m_pane->geometry()).center();
        m_centreFraction = QPointF(centre.x() / width(), centre.y() / height());
        return;
    }
    const QSizeF size = m_pane->size();
    const QPointF centre(m_centreFraction->x() * width(), m_centreFraction->y() * height());
    m_pane->move(qRound(centre.x() - size.width() / 2), qRound(centre.y() - size.height() / 2));
}

void WorkspaceArea::layOutTabStrip() {
    if (!m_tabStrip)
        return;
    const int h = m_tabStrip->heightForWidth(width());
    m_tabStrip->setGeometry(0, height() - h, width(), h);
}
