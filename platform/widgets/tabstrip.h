#pragma once

#include <QStringList>
#include <QWidget>

// A strip of fixed-size tabs that wraps into several rows when the strip is narrower
// than its tabs. Only a row of selectors: it holds no pages.
//
// Its state reads as the properties of a tab bar: currentIndex and count. currentChanged
// tells of the user's choices only, so it is no notifier of the property.
class TabStrip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(int count READ count)
public:
    static constexpr int kTabWidth = 95;
    static constexpr int kTabHeight = 20;

    explicit TabStrip(QWidget* parent = nullptr);

    void addTab(const QString& text);
    int count() const { return int(m_tabs.size()); }
    QString tabText(int index) const { return m_tabs.value(index); }

    int currentIndex() const { return m_current; }
    // Selects a tab without emitting currentChanged.
    void setCurrentIndex(int index);

    int rowCount() const { return rowCountFor(width()); }
    int rowCountFor(int width) const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QRect tabRect(int index) const;
    int tabAt(const QPoint& point) const;

signals:
    // The user selected another tab.
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectByUser(int index);
    int tabsPerRow(int width) const;

    QStringList m_tabs;
    int m_current = -1;
};
