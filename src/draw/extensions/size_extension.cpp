/*
 * Turns the size into a Recto so the distanceTo template for edge rectangles does the measuring.
 */
#include "draw/extensions/size_extension.h"

#include "draw/common/recto.h"
#include "draw/extensions/rect_extension.h"

namespace vandrel {

double distanceTo(const QSizeF& size, const Pt& p)
{
    return distanceTo(Recto::fromSize(size), p);
}

} // namespace vandrel
