/*
 * Cuts the window manager's work area to one screen in physical pixels, converts the rest to
 * logical pixels and limits it to what Qt reports as available.
 */
#include "platform/screen_work_area.h"

#include "platform/x11_window.h"

#include <QScreen>
#include <QSizeF>

#include <cmath>
#include <optional>

namespace vandrel {

QRect screenWorkArea(const QScreen& screen)
{
    const QRect available = screen.availableGeometry();
    const std::optional<QRect> desktop = x11::desktopWorkArea();
    if (!desktop)
        return available;
    // Qt keeps a screen's origin in physical pixels and divides only its size by the ratio.
    const QRect logical = screen.geometry();
    const QPoint origin = logical.topLeft();
    const double ratio = screen.devicePixelRatio();
    const QRect physical(origin, (QSizeF(logical.size()) * ratio).toSize());
    const QRect kept = physical & *desktop;
    if (kept.isEmpty())
        return available;
    // Whole logical pixels inside the kept part.
    const auto inward = [ratio](int offset, bool start) {
        // Rounds towards the inside: at a ratio of 1.5 an offset of 40 is 26.67, so a start
        // becomes 27 and an end 26.
        const double at = offset / ratio;
        return static_cast<int>(start ? std::ceil(at) : std::floor(at));
    };
    const QPoint topLeft(origin.x() + inward(kept.left() - origin.x(), true),
                         origin.y() + inward(kept.top() - origin.y(), true));
    const QPoint end(origin.x() + inward(kept.left() + kept.width() - origin.x(), false),
                     origin.y() + inward(kept.top() + kept.height() - origin.y(), false));
    // `end` lies just past the area, while QRect's corner constructor takes the last pixel inside
    // it, hence the step back by one.
    return available & QRect(topLeft, end - QPoint(1, 1));
}

} // namespace vandrel
