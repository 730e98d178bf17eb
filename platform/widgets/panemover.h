#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QRubberBand;
class QWidget;

// Lets the user drag a pane with the mouse. In move mode a left press on the pane's
// surface (a double click counts as a press) starts a move at once and never reaches the
// pane, so it neither places a caret nor selects. While the button is held the mouse is
// grabbed and an outline of the pane's size follows the pointer, keeping the grab point
// under it. Releasing the button ends the move, also without any motion; Escape or the
// loss of the mouse capture cancels it and leaves the pane where it was. Keys and the
// other buttons reach the pane as usual.
class PaneMover : public QObject {
    Q_OBJECT
public:
    // `surface` is the widget inside `pane` that receives its mouse events (an editor's
    // viewport). The mover belongs to the pane.
    PaneMover(QWidget* pane, QWidget* surface);
    ~PaneMover() override;

    // Leaving move mode cancels a move in progress.
    void setMovable(bool movable);
    bool isMovable() const { return m_movable; }
    bool isMoving() const { return m_moving; }
    // Where the outline is, in screen coordinates; empty when no move is in progress.
    QRect outline() const;

signals:
    // A move ended with the outline at `outline` (screen coordinates).
    void moved(const QRect& outline);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool surfaceEvent(QEvent* event);
    void watchDuringMove(QObject* watched, QEvent* event);
    void start(const QPoint& globalPos);
    void follow(const QPoint& globalPos);
    void finish();
    void stop();

    QPointer<QWidget> m_pane;
    QPointer<QWidget> m_surface;
    bool m_movable = false;
    bool m_moving = false;
    QPoint m_grabOffset;              // the grab point, relative to the pane's top-left corner
    QRubberBand* m_outline = nullptr; // a top-level widget, so that it can leave the window
};
