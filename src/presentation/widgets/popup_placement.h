#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vandrel {

// How a popup (a menu, a floating panel) stands to the control that opened it, in the coordinates
// of the area that holds it (the window, or the scaffold's panel layer).
struct PopupAnchor {
    // The control's rectangle.
    QRect control;
    // Added to the place below the control; mirrored when the popup opens above it.
    QPoint offset;
    // Which edges line up: its left edge on the control's, its right edge on the control's, or its
    // centre over the control's.
    enum class Align { left, right, centre };
    Align align = Align::left;
    // With no room below: open above the control where it fits there (menus) or only move up until
    // the bottom edge lies on the area's (panels).
    bool openAbove = true;
};

// Where every popup (menus, floating panels, tool tips) opens: below its control, kept inside the area. Where it would stick out on the
// right it moves left; with no room below it opens above the control or moves up (as the anchor
// says); it never starts left of or above the area. A popup larger than the area is cut to the
// area's size: the rectangle returned is then lower than `size` and the popup's content scrolls,
// with a scrollbar `scrollbarWidth` wide beside it (the popup grows by that much) rather than over it.
QRect placePopup(const PopupAnchor& anchor, QSize size, const QRect& area, int scrollbarWidth = 0);

} // namespace vandrel
