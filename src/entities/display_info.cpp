/*
 * Gives the geometry tests and log texts of a display. Negative sizes count as zero in the
 * geometry, while toString prints the stored values.
 */
#include "entities/display_info.h"

#include "entities/number_text.h"

#include <algorithm>

namespace vandrel {

std::string DisplayPosition::toString() const
{
    return "DisplayPosition(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string DisplaySize::toString() const
{
    return "DisplaySize(" + std::to_string(width) + ", " + std::to_string(height) + ")";
}

QRectF DisplayInfo::rect() const
{
    return QRectF(static_cast<double>(position.x), static_cast<double>(position.y),
                  static_cast<double>(std::max<std::int64_t>(size.width, 0)),
                  static_cast<double>(std::max<std::int64_t>(size.height, 0)));
}

bool DisplayInfo::containsInclusive(std::int64_t x, std::int64_t y) const
{
    // With a negative width and height clamped to zero, only the position point itself still
    // matches.
    const std::int64_t width = std::max<std::int64_t>(size.width, 0);
    const std::int64_t height = std::max<std::int64_t>(size.height, 0);
    // The far edges belong to the display: at x 0 with width 1920, x = 1920 matches. A neighbour
    // starting at 1920 matches it too, so a search over displays can find two.
    return x >= position.x && x <= position.x + width && y >= position.y && y <= position.y + height;
}

std::string DisplayInfo::toString() const
{
    return "DisplayInfo(id: " + std::to_string(id) + ", name: " + name.toStdString() +
           ", position: " + position.toString() + ", size: " + size.toString() +
           ", visiblePosition: " + visiblePosition.toString() + ", visibleSize: " + visibleSize.toString() +
           ", isPrimary: " + (isPrimary ? "true" : "false") + ", dpi: " + realText(dpi) + ")";
}

} // namespace vandrel
