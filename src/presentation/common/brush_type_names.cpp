/*
 * Picks a brush type's display text from the Translation passed in and returns a reference into
 * it, so the result is valid only while that Translation lives.
 */
#include "presentation/common/brush_type_names.h"

namespace vandrel {

const QString& brushTypeName(const Translation& texts, BrushType type)
{
    const BrushTypeTranslation& names = texts.brushType;
    switch (type) {
    case BrushType::none:
        return names.none;
    case BrushType::color:
        return texts.panel.brush.color;
    case BrushType::image:
        return names.image;
    case BrushType::linearGradient:
        return names.linear;
    case BrushType::radialGradient:
        return names.radial;
    case BrushType::sweepGradient:
        return names.sweep;
    case BrushType::meshGradient:
        return names.mesh;
    }
    // Reached by a value that the switch does not name.
    return names.none;
}

} // namespace vandrel
