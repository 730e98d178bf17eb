#pragma once

#include <QWidget>

// A handle between two panes side by side, dragged with the mouse to share the width
// between them. It only tells where it is dragged to; its owner lays the panes out.
class SplitHandle : public QWidget {
    Q_OBJECT
public:
    explicit SplitHandle(QWidget* parent = nullptr);

signals:
    // The handle is being dragged: its left edge should come to `x` in its parent.
    void dragged(int x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_grab = -1; // where the handle was grabbed, from its left edge; -1: not held
};
