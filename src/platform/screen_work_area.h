#pragma once

#include <QRect>

class QScreen;

namespace vandrel {

// The part of the screen that windows may take, in Qt's logical pixels: the screen less the panels
// the window manager keeps clear. Qt reads the window manager's work area only while there is one
// monitor; with more, each monitor gets the part of that area over it. A work area that misses the
// monitor altogether (a window manager that tells the primary monitor's alone) leaves it whole.
QRect screenWorkArea(const QScreen& screen);

} // namespace vandrel
