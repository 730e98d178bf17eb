#include "platform/windowframe.h"

#include <QWidget>

void setOuterGeometry(QWidget* window, const QRect& outer) {
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(outer.size() - frame);
    window->move(outer.topLeft()); // a window's position is its frame's
}
