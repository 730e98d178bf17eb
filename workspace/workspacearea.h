#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

class SplitHandle;
class TabStrip;

// The workspace window's client area. Up to the size the window was given (its design
// size, or the larger size of the preferences), its controls keep their design places,
// except: the tab strip follows the bottom edge across the full width, and the editing
// pane, anchored to no side, keeps its size while its centre stays at the same fraction of
// the area's width and height as after its last placement.
//
// Grown beyond that size (maximised, or made larger by the desktop), the editing pane and
// the reference panes share the whole area above the tab strip side by side, with a handle
// between them that shares the width as it is dragged; the share is kept for the run. Back
// at its size, every pane goes back to its place. Panes that float are not laid out.
class WorkspaceArea : public QWidget {
    Q_OBJECT
public:
    // The client area of the design.
    static constexpr QSize kDesignSize{778, 536};
    // The gap between the panes, where the handle lies when the area has grown.
    static constexpr int kHandleWidth = 3;
    // The narrowest either side may be dragged to.
    static constexpr int kNarrowest = 80;

    explicit WorkspaceArea(QWidget* parent = nullptr);

    void setTabStrip(TabStrip* strip);
    void setFloatingPane(QWidget* pane);
    // The reference panes, which lie on top of each other on the right.
    void setReferencePanes(const QList<QWidget*>& panes);
    // Moves the unanchored pane and takes its new place as the one to keep.
    void placeFloatingPane(const QPoint& topLeft);
    // The next change of size is the program giving the window its size, not the desktop
    // resizing it: the pane stays where it is and its fraction is taken afresh, and the
    // area grows beyond nothing less than that size.
    void keepPaneOnNextResize() {
        m_centreFraction.reset();
        m_sizing = true;
    }

    // Whether the panes share a grown area.
    bool isGrown() const { return m_grown; }
    // The size beyond which the area counts as grown.
    QSize ownSize() const { return m_ownSize; }
    // The editing pane's share of the width when grown, from 0 to 1.
    double editingShare() const { return m_share; }
    SplitHandle* splitHandle() const { return m_handle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutTabStrip();
    void notePlacement();
    void grow();
    void layOutGrown();
    void shrinkBack();
    void handleDragged(int x);
    // The panes still in the area, the editing pane first.
    QList<QWidget*> panesHere() const;

    QPointer<TabStrip> m_tabStrip;
    QPointer<QWidget> m_pane;
    QList<QPointer<QWidget>> m_referencePanes;
    SplitHandle* m_handle = nullptr;
    // Centre of the pane as a fraction of the area; unknown until the area has its size.
    std::optional<QPointF> m_centreFraction;
    QSize m_ownSize = kDesignSize;
    bool m_sizing = false;
    bool m_grown = false;
    double m_share = 325.0 / (325.0 + 449.0);
    QHash<QWidget*, QRect> m_places; // where each pane lay before the area grew
};
