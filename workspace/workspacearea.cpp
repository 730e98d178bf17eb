#include "workspace/workspacearea.h"

#include "platform/widgets/splithandle.h"
#include "platform/widgets/tabstrip.h"

#include <QResizeEvent>
#include <algorithm>

namespace {

// The design leaves a gap of three pixels between the panes and the tab strip, and one at
// the right edge.
constexpr int kGapAboveStrip = 3;
constexpr int kRightGap = 1;
// The reference panes' height in the design: the panes are never made shorter when the
// area has grown only in width.
constexpr int kDesignPaneHeight = 513;

} // namespace

WorkspaceArea::WorkspaceArea(QWidget* parent)
    : QWidget(parent) {
    m_handle = new SplitHandle(this);
    m_handle->setObjectName(QStringLiteral("paneSplitter"));
    m_handle->hide();
    connect(m_handle, &SplitHandle::dragged, this, &WorkspaceArea::handleDragged);
}

void WorkspaceArea::setTabStrip(TabStrip* strip) {
    m_tabStrip = strip;
    layOutTabStrip();
}

void WorkspaceArea::setFloatingPane(QWidget* pane) {
    m_pane = pane;
    notePlacement();
}

void WorkspaceArea::setReferencePanes(const QList<QWidget*>& panes) {
    m_referencePanes.clear();
    for (QWidget* pane : panes)
        m_referencePanes.append(pane);
}

void WorkspaceArea::placeFloatingPane(const QPoint& topLeft) {
    if (!m_pane || m_pane->parentWidget() != this)
        return;
    if (m_grown) {
        // Its place for when the area is back at its size.
        m_places[m_pane] = QRect(topLeft, m_places.value(m_pane, m_pane->geometry()).size());
        return;
    }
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

QList<QWidget*> WorkspaceArea::panesHere() const {
    QList<QWidget*> panes;
    if (m_pane && m_pane->parentWidget() == this)
        panes.append(m_pane);
    for (const QPointer<QWidget>& pane : m_referencePanes)
        if (pane && pane->parentWidget() == this)
            panes.append(pane);
    return panes;
}

void WorkspaceArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutTabStrip();
    if (m_sizing) {
        // The size the program gave the window: the area grows beyond nothing less.
        m_sizing = false;
        m_ownSize = size().expandedTo(kDesignSize);
    }
    if (width() > m_ownSize.width() || height() > m_ownSize.height()) {
        grow();
        return;
    }
    shrinkBack();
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

void WorkspaceArea::grow() {
    if (!m_grown) {
        m_grown = true;
        m_places.clear();
        for (QWidget* pane : panesHere())
            m_places.insert(pane, pane->geometry());
        m_handle->show();
        m_handle->raise();
    }
    layOutGrown();
}

void WorkspaceArea::layOutGrown() {
    const int stripTop = m_tabStrip ? m_tabStrip->geometry().top() : height();
    const int paneHeight = std::max(kDesignPaneHeight, stripTop - kGapAboveStrip);
    const int room = std::max(width() - kRightGap, 2 * kNarrowest + kHandleWidth);
    const int shared = room - kHandleWidth;
    const int editingWidth =
        std::clamp(int(m_share * shared + 0.5), kNarrowest, shared - kNarrowest);
    const QRect editing(0, 0, editingWidth, paneHeight);
    const QRect references(editingWidth + kHandleWidth, 0, shared - editingWidth, paneHeight);
    for (QWidget* pane : panesHere())
        pane->setGeometry(pane == m_pane ? editing : references);
    m_handle->setGeometry(editingWidth, 0, kHandleWidth, paneHeight);
}

void WorkspaceArea::shrinkBack() {
    if (!m_grown)
        return;
    m_grown = false;
    m_handle->hide();
    for (QWidget* pane : panesHere()) {
        const auto place = m_places.constFind(pane);
        if (place != m_places.constEnd())
            pane->setGeometry(*place);
    }
    m_places.clear();
}

void WorkspaceArea::handleDragged(int x) {
    if (!m_grown)
        return;
    const int shared = std::max(width() - kRightGap, 2 * kNarrowest + kHandleWidth) - kHandleWidth;
    const int editingWidth = std::clamp(x, kNarrowest, shared - kNarrowest);
    m_share = double(editingWidth) / shared;
    layOutGrown();
}

void WorkspaceArea::layOutTabStrip() {
    if (!m_tabStrip)
        return;
    const int h = m_tabStrip->heightForWidth(width());
    m_tabStrip->setGeometry(0, height() - h, width(), h);
}
