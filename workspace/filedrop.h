#pragma once

#include <QObject>
#include <functional>

class QWidget;

// A file dropped on the workspace window, or on the editing pane's text wherever the pane
// is, opens as File, Open opens it: once the drop is over, so that the dragging program is
// not kept waiting on an error box. A drag over the text that carries a file is taken here,
// where it would otherwise put the file's name in the text.
class FileDrop : public QObject {
    Q_OBJECT
public:
    // Opens a document as File, Open does; throws when it cannot be read.
    using Open = std::function<void(const QString& path)>;

    // `window` and `text` (the editing pane's viewport) take drops of files.
    FileDrop(QWidget* window, QWidget* text, Open open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Open m_open;
};
