/*
 * Computes a popup's rectangle in a fixed order: size first, then the horizontal place, then the
 * vertical one, since both places depend on the cut size.
 */
#include "presentation/widgets/popup_placement.h"

#include <algorithm>

namespace vandrel {

QRect placePopup(const PopupAnchor& anchor, QSize size, const QRect& area, int scrollbarWidth)
{
    if (size.height() > area.height())
        size.rwidth() += scrollbarWidth;
    const int width = std::min(size.width(), area.width());
    const int height = std::min(size.height(), area.height());
    const QRect& control = anchor.control;

    int x = control.left();
    // QRect::right() is the last pixel inside, hence the 1 added here and for bottom() below.
    if (anchor.align == PopupAnchor::Align::right)
        x = control.right() + 1 - width;
    else if (anchor.align == PopupAnchor::Align::centre)
        x = control.center().x() - width / 2;
    x += anchor.offset.x();
    x = std::max(area.left(), std::min(x, area.right() + 1 - width));

    int y = control.bottom() + 1 + anchor.offset.y();
    if (y + height > area.bottom() + 1) {
        // With the control's top at 700, offset 4 and height 200, the popup starts at 496 and ends
        // 4 above the control.
        const int above = control.top() - anchor.offset.y() - height;
        y = anchor.openAbove && above >= area.top() ? above : area.bottom() + 1 - height;
    }
    // An offset that lays the popup over its control can still leave it sticking out.
    y = std::clamp(y, area.top(), area.bottom() + 1 - height);
    return QRect(x, y, width, height);
}

} // namespace vandrel
