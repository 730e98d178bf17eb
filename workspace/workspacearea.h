#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

class TabStrip;

// The workspace window's client area. Its controls keep their design places, except:
// the tab strip follows the bottom edge across the full width, and the editing pane,
// anchored to no side, keeps its size while its centre stays at the same fraction of the
// area's width and height as after its last placement.
class WorkspaceArea : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceArea(QWidget* parent = nullptr);

    void setTabStrip(TabStrip* strip);
    void setFloatingPane(QWidget* pane);
    // Moves the unanchored pane and takes its new place as the one to keep.
    void placeFloatingPane(const QPoint& topLeft);
    // The next change of size corrects the area's own size rather than resizing the
    // window: the pane stays where it is and its fraction is taken afresh.
    void keepPaneOnNextResize() { m_centreFraction.reset(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutTabStrip();
    void notePlacement();

    QPointer<TabStrip> m_tabStrip;
    QPointer<QWidget> m_pane;
    // Centre of the pane as a fraction of the area; unknown until the area has its size.
    std::optional<QPointF> m_centreFraction;
};
