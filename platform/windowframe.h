#pragma once

#include <QRect>

class QWidget;

// Places a top-level window so that its outer rectangle, frame included, is `outer`.
// Before the window system has given the window its frame, the client area takes the whole
// rectangle; call again once the window is shown.
void setOuterGeometry(QWidget* window, const QRect& outer);
