#pragma once

#include "draw/common/paint.h"
#include "draw/common/draw_enums.h"

#include <QPainterPath>

#include <cstdint>

namespace vandrel {

class DrawCanvas;

// The mark at one end of an arrow or measure line. A document stores it as its integer code, which
// is the value's place in this list.
enum class LineEndType { none, edge, normal, triangle, diamond, circle, square };

template <>
struct EnumTable<LineEndType> {
    static constexpr std::string_view typeName = "LineEndType";
    static constexpr std::string_view jsonKey = "";
    static constexpr auto names =
        std::to_array<std::string_view>({"none", "edge", "normal", "triangle", "diamond", "circle", "square"});
};

// The value of that code; none for a code no value has.
LineEndType lineEndTypeFromValue(std::int64_t code);
inline std::int64_t lineEndTypeCode(LineEndType type)
{
    return static_cast<std::int64_t>(type);
}

// The mark's outline in a unit box centred on the end point, pointing along +x, and whether it is
// stroked (a bar, an open arrow) or filled. `strokeWidth` is the stroke's width in box units.
QPainterPath lineEndPath(LineEndType type, double strokeWidth);
PainterStyleType lineEndStyle(LineEndType type);

// Draws the mark at `offset`, its unit box scaled to `size` (5 x the stroke's width for arrows) and
// turned by `angle`: the stroke keeps its real width inside the scaled box, and a gradient or image
// keeps its place in the canvas's frame. Nothing for `none` or an empty box.
void drawLineEnd(DrawCanvas& canvas, LineEndType type, const Paint& paint, const QPointF& offset, double size,
                 double angle = 0.0);

} // namespace vandrel
