/*
 * Works out one scale ratio per axis and lets the fit choose between them.
 */
#include "draw/models/box_fit.h"

#include <algorithm>

namespace vandrel {

QSizeF fittedImageSize(BoxFit fit, const QSizeF& source, const QSizeF& box)
{
    // Written as negated tests so that NaN is caught too; a zero side would make the ratios below
    // infinite.
    if (!(source.width() > 0.0) || !(source.height() > 0.0))
        return {0.0, 0.0};
    // A 400 x 200 source in a 100 x 100 box has sx 0.25 and sy 0.5: contain gives 100 x 50, cover
    // 200 x 100.
    const double sx = box.width() / source.width();
    const double sy = box.height() / source.height();
    switch (fit) {
    case BoxFit::fill:
        return box;
    case BoxFit::contain:
        return source * std::min(sx, sy);
    case BoxFit::cover:
        return source * std::max(sx, sy);
    case BoxFit::fitWidth:
        return source * sx;
    case BoxFit::fitHeight:
        return source * sy;
    case BoxFit::none:
        return source;
    case BoxFit::scaleDown:
        return source * std::min(1.0, std::min(sx, sy));
    }
    return box;
}

} // namespace vandrel
