#include "platform/widgets/windowframe.h"

#include <QWidget>

void setOuterSize(QWidget* window, const QSize& outer) {
    const QPoint topLeft = window->frameGeometry().topLeft();
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(outer - frame);
    window->move(topLeft); // a window's position is its frame's
}

void setOuterGeometry(QWidget* window, const QRect& outer) {
    setOuterSize(window, outer.size());
    window->move(outer.topLeft());
}
