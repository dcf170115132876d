// Where a window with a designed place and size stands on a screen that may be smaller.
#pragma once

#include <QRect>

class QWidget;

// The designed rectangle when it lies wholly inside `area`; otherwise the same
// rectangle shrunk to at most the area's size and moved the least distance
// that brings it inside.
QRect FitIntoArea(const QRect& designed, const QRect& area);

// Gives `window` the designed geometry (of its client area) fitted into the
// available area (without task bars) of the screen it will open on; at its
// first showing, when its frame is known, the frame is fitted as well.
void PlaceOnScreen(QWidget& window, const QRect& designed);
