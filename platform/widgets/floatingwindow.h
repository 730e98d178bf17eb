#pragma once

#include <QPointer>
#include <QWidget>

// A window of its own for a pane taken out of its window: a small tool-window title bar,
// a sizable border, always on top, its client area filled by the pane. It holds exactly
// one pane for the rest of the run. Closing it hides the pane; showPane() brings it back.
class FloatingWindow : public QWidget {
    Q_OBJECT
public:
    // Ends a move of `pane` whose outline lies at `outline` (screen coordinates). A pane
    // still in its window is taken into a new floating window owned by `owner`: the
    // window's top-left corner is the outline's, its client area has the outline's size,
    // its caption is `caption`, and it comes to the front. A pane that already floats
    // moves its own window so that the pane lands where the outline was.
    static FloatingWindow* floatPane(QWidget* pane, const QRect& outline, const QString& caption,
                                     QWidget* owner);
    // The floating window holding `pane`, or nullptr while the pane is in its window.
    static FloatingWindow* of(const QWidget* pane);
    // Makes a pane visible, and its floating window when it has one. A window that is
    // already visible is left where it is in the stacking order.
    static void showPane(QWidget* pane);

    QWidget* pane() const { return m_pane; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FloatingWindow(QWidget* pane, QWidget* owner);
    void placePane(const QPoint& topLeft);

    QPointer<QWidget> m_pane;
};
