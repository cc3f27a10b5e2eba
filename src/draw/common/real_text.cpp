/*
 * Formats an offset as text, both coordinates through realText.
 */
#include "draw/common/real_text.h"

namespace vandrel {

std::string offsetText(const QPointF& offset)
{
    return "Offset(" + realText(offset.x()) + ", " + realText(offset.y()) + ")";
}

} // namespace vandrel
