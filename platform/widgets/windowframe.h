#pragma once

#include <QRect>

class QWidget;

// Places a top-level window so that its outer rectangle, frame included, is `outer`.
// Before the window system has given the window its frame, the client area takes the whole
// rectangle; call again once the window is shown.
void setOuterGeometry(QWidget* window, const QRect& outer);

// Sizes a top-level window so that its outer size, frame included, is `outer`; the frame's
// top-left corner stays where it is.
void setOuterSize(QWidget* window, const QSize& outer);
