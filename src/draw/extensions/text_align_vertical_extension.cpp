/*
 * Places a text block in its box by sharing out the spare height.
 */
#include "draw/extensions/text_align_vertical_extension.h"

namespace vandrel {

PlainRect TextAlignVertical::inscribe(const QSizeF& size, const PlainRect& rect) const
{
    // With a box 100 high, text 20 high and y = 0: 80 * 1 / 2 = 40 below the top.
    const double top = rect.top() + (rect.height() - size.height()) * (y_ + 1.0) / 2.0;
    return PlainRect::fromLTWH(rect.left(), top, size.width(), size.height());
}

} // namespace vandrel
