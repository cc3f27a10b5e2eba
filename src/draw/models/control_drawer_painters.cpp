/*
 * Draws the crop frame, the round selection handles and the crop corners. Each painter derives its
 * shape from the rectangle it is given and takes its colours and widths from its theme. The pen,
 * brush and antialiasing are set between save and restore, so the caller's painter gets its own
 * settings back.
 */
#include "draw/models/control_drawer_painters.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

QPen roundPen(QRgb color, double width)
{
    // fromRgba keeps the alpha; building a QColor straight from a QRgb ignores it, and the
    // translucent crop frame would come out opaque.
    QPen pen(QColor::fromRgba(color), width);
    // Round ends fill the notch where the two legs of a crop corner meet, since those are separate
    // lines with no join.
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

} // namespace

Recto ControlDrawerRectPainter::grown(const Recto& rect, double d)
{
    // Outward on a flipped axis too: there the stored edges swap roles.
    const double dx = rect.flipX() ? -d : d;
    const double dy = rect.flipY() ? -d : d;
    // Flipped on x with stored edges 100 and 20 and d = 4: dx is -4, so they become 104 and 16,
    // both moved outward.
    return Recto::fromLTRB(rect.storedLeft() - dx, rect.storedTop() - dy, rect.storedRight() + dx,
                           rect.storedBottom() + dy);
}

void ControlDrawerRectPainter::paint(QPainter& painter, const Recto& rect) const
{
    const Recto r = grown(rect, theme_.grow);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(theme_.color, theme_.lineWidth));
    // Otherwise a brush left set by the caller would fill the whole crop area.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.toQRectF());
    painter.restore();
}

void ControlDrawerCirclePainter::paint(QPainter& painter, const Recto& rect) const
{
    // The absolute values keep the radius from going negative when a side does; 10 x 14 gives a
    // radius of 5.
    const double radius = std::min(std::abs(rect.width()), std::abs(rect.height())) / 2.0;
    const QPointF centre = rect.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme_.fillColor));
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(roundPen(theme_.borderColor, theme_.borderWidth));
    // The stroke is centred on the circle, so half the border width lies outside the radius.
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void ControlDrawerCornerPainter::paint(QPainter& painter, const Recto& rect) const
{
    // left(), right(), top() and bottom() are the visual edges of a flipped rectangle.
    const double l = theme_.length;
    QPainterPath path;
    // Each leg gets its own moveTo from the corner. For topRight at (100, 50) with a length of 10
    // they end at (90, 50) and (100, 60). The length is not limited by the rectangle, so in one
    // only 6 wide a leg runs past the opposite edge.
    switch (corner_) {
    case ControlDrawerCornerType::topLeft:
        path.moveTo(rect.left(), rect.top());
        path.lineTo(rect.left() + l, rect.top());
        path.moveTo(rect.left(), rect.top());
        path.lineTo(rect.left(), rect.top() + l);
        break;
    case ControlDrawerCornerType::topRight:
        path.moveTo(rect.right(), rect.top());
        path.lineTo(rect.right() - l, rect.top());
        path.moveTo(rect.right(), rect.top());
        path.lineTo(rect.right(), rect.top() + l);
        break;
    case ControlDrawerCornerType::bottomLeft:
        path.moveTo(rect.left(), rect.bottom());
        path.lineTo(rect.left() + l, rect.bottom());
        path.moveTo(rect.left(), rect.bottom());
        path.lineTo(rect.left(), rect.bottom() - l);
        break;
    case ControlDrawerCornerType::bottomRight:
        path.moveTo(rect.right(), rect.bottom());
        path.lineTo(rect.right() - l, rect.bottom());
        path.moveTo(rect.right(), rect.bottom());
        path.lineTo(rect.right(), rect.bottom() - l);
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(theme_.color, theme_.lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace vandrel
