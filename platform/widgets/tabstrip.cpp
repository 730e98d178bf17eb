#include "platform/widgets/tabstrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TabStrip::addTab(const QString& text) {
    m_tabs.append(text);
    updateGeometry();
    update();
}

void TabStrip::setCurrentIndex(int index) {
    if (index < -1 || index >= count() || index == m_current)
        return;
    m_current = index;
    update();
}

int TabStrip::tabsPerRow(int width) const {
    return qMax(1, width / kTabWidth);
}

int TabStrip::rowCountFor(int width) const {
    if (m_tabs.isEmpty())
        return 1;
    const int perRow = tabsPerRow(width);
    return (count() + perRow - 1) / perRow;
}

int TabStrip::heightForWidth(int width) const {
    return rowCountFor(width) * kTabHeight;
}

QSize TabStrip::sizeHint() const {
    return {count() * kTabWidth, kTabHeight};
}

QRect TabStrip::tabRect(int index) const {
    if (index < 0 || index >= count())
        return {};
    const int perRow = tabsPerRow(width());
    return {(index % perRow) * kTabWidth, (index / perRow) * kTabHeight, kTabWidth, kTabHeight};
}

int TabStrip::tabAt(const QPoint& point) const {
    for (int i = 0; i < count(); ++i)
        if (tabRect(i).contains(point))
            return i;
    return -1;
}

void TabStrip::selectByUser(int index) {
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    update();
    emit currentChanged(index);
}

void TabStrip::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = tabRect(i);
        option.shape = QTabBar::RoundedNorth;
        option.position = QStyleOptionTab::Middle;
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (i == m_current)
            option.state |= QStyle::State_Selected;
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // The caption is drawn without the style's padding, so that the longest one fits
        // the fixed tab width.
        const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
        const QString text = fontMetrics().elidedText(m_tabs[i], Qt::ElideRight, textRect.width());
        painter.drawItemText(textRect, Qt::AlignCenter, palette(), isEnabled(), text,
                             QPalette::WindowText);
    }
    if (hasFocus() && m_current >= 0) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = tabRect(m_current).adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        selectByUser(tabAt(event->position().toPoint()));
}

void TabStrip::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        selectByUser(m_current - 1);
        break;
    case Qt::Key_Right:
        selectByUser(m_current + 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
