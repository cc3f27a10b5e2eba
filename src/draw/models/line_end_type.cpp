/*
 * Turns stored codes into line-end marks and paints them. drawLineEnd builds one transform from
 * the mark's unit box to the canvas's frame, restates the paint in box units through the inverse,
 * and then draws the path from lineEndPath with the style from lineEndStyle.
 */
#include "draw/models/line_end_type.h"

#include "draw/common/draw_canvas.h"

#include <cmath>

namespace vandrel {

LineEndType lineEndTypeFromValue(std::int64_t code)
{
    const auto count = static_cast<std::int64_t>(EnumTable<LineEndType>::names.size());
    // With seven names, codes 0 to 6 convert, while -1 and 7 read as none. The enum and its name
    // table must therefore keep the same length.
    return code >= 0 && code < count ? static_cast<LineEndType>(code) : LineEndType::none;
}

QPainterPath lineEndPath(LineEndType type, double strokeWidth)
{
    QPainterPath path;
    switch (type) {
    case LineEndType::none:
        break;
    // With a width of 0.2 the bar is centred on x = 0.1 and covers 0 to 0.2.
    case LineEndType::edge:
        // The bar's inner edge touches the end point.
        path.moveTo(strokeWidth / 2.0, -0.5);
        path.lineTo(strokeWidth / 2.0, 0.5);
        break;
    case LineEndType::normal:
        path.moveTo(0.0, 0.0);
        path.lineTo(0.5, 0.0);
        path.lineTo(0.0, 0.5);
        path.moveTo(0.5, 0.0);
        path.lineTo(0.0, -0.5);
        break;
    case LineEndType::triangle:
        path.moveTo(-0.5, -0.5);
        path.lineTo(-0.5, 0.5);
        path.lineTo(0.5, 0.0);
        path.closeSubpath();
        break;
    case LineEndType::diamond:
        path.moveTo(0.0, 0.5);
        path.lineTo(0.5, 0.0);
        path.lineTo(0.0, -0.5);
        path.lineTo(-0.5, 0.0);
        path.closeSubpath();
        break;
    case LineEndType::circle:
        path.addEllipse(QRectF(-0.5, -0.5, 1.0, 1.0));
        break;
    case LineEndType::square:
        path.addRect(QRectF(-0.5, -0.5, 1.0, 1.0));
        break;
    }
    return path;
}

PainterStyleType lineEndStyle(LineEndType type)
{
    return type == LineEndType::edge || type == LineEndType::normal ? PainterStyleType::stroke
                                                                      : PainterStyleType::fill;
}

void drawLineEnd(DrawCanvas& canvas, LineEndType type, const Paint& paint, const QPointF& offset, double size,
                 double angle)
{
    // The negated comparison refuses NaN as well, so size is a finite divisor above zero from here
    // on.
    if (type == LineEndType::none || !(size > 0.0) || !std::isfinite(size))
        return;
    // Qt applies the last call first: a point is scaled, then turned, then moved to the offset.
    const QTransform boxToFrame = QTransform().translate(offset.x(), offset.y()).rotateRadians(angle).scale(size, size);
    const QTransform frameToBox = boxToFrame.inverted();
    Paint mark = paint;
    // A width of 2 in a box of size 10 becomes 0.2, which the canvas transform scales back to 2.
    mark.strokeWidth = paint.strokeWidth / size;
    mark.style = lineEndStyle(type);
    mark.brush.setTransform(paint.brush.transform() * frameToBox);
    if (paint.clip)
        mark.clip = frameToBox.map(*paint.clip);
    canvas.save();
    canvas.concat(boxToFrame);
    canvas.drawPath(lineEndPath(type, mark.strokeWidth), mark);
    canvas.restore();
}

} // namespace vandrel
