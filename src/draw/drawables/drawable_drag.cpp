/*
 * Applies pointer drags to a node's matrix and size. Input arrives in page coordinates and is
 * taken through the inverse of the global matrices, then written as position, size, flips or
 * rotation.
 */
#include "draw/drawables/drawable.h"

#include <cmath>

namespace vandrel {

namespace {

double signOf(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

} // namespace

void Drawable::onDrag(const Pt& delta)
{
    Pt d = delta;
    if (auto parentMatrix = calculateParentGlobalMatrix())
        d = parentMatrix->invertTransformDirection(delta);
    setPosition(position() + d);
}

void Drawable::onDragCorner(const Pt& point, const Alignment& corner, std::optional<double> aspect)
{
    const QSizeF s = size();
    const Pt anchor = anchorOffset();
    const Pt c = anchorOffsetFor(corner, s) - anchor;
    const Pt o = anchorOffsetFor(Alignment(-corner.x(), -corner.y()), s) - anchor;
    const Pt p = calculateGlobalMatrix().invertTransformPoint(point) - anchor;

    Pt old = c - o;
    Pt next = p - o;
    if (old.x() == 0.0 || old.y() == 0.0) {
        old = Pt(1.0, 1.0);
    } else if (aspect) {
        next = Pt(old.x() * next.y() / old.y() * *aspect, next.y());
    }
    // A pointer exactly level with the opposite corner would make a size of 0, so the node stays
    // as it was.
    if (next.x() == 0.0 || next.y() == 0.0 || !std::isfinite(next.x()) || !std::isfinite(next.y()))
        return;

    const QSizeF newSize(std::abs(next.x()), std::abs(next.y()));
    double dx = p.x() - c.x();
    double dy = p.y() - c.y();
    if (signOf(next.x()) != signOf(old.x())) {
        matrix_.setFlipX(matrix_.flipX().flip());
        dx = -dx;
    }
    if (signOf(next.y()) != signOf(old.y())) {
        matrix_.setFlipY(matrix_.flipY().flip());
        dy = -dy;
    }
    // Keeps the opposite corner in place: a width of 100 with a centred anchor, pulled 20 to the
    // right, moves the anchor by 20 * 50 / 100 = 10.
    const Pt move(dx * std::abs(o.x() / old.x()), dy * std::abs(o.y() / old.y()));
    const Pt newPosition = position() + matrix_.transformDirection(move);
    setSize(newSize);
    setPosition(newPosition);
}

void Drawable::onRotateDrag(const Pt& pointer, const Pt& delta)
{
    // Puts the origin on the anchor, so atan2 gives angles around it; a move from (10, 0) to (0,
    // 10) turns by pi / 2.
    const Matrix2D around = calculateGlobalMatrix().translated(anchorOffset());
    const Pt a = around.invertTransformPoint(pointer);
    const Pt b = around.invertTransformPoint(pointer + delta);
    double angle = std::atan2(b.y(), b.x()) - std::atan2(a.y(), a.x());
    // Each mirrored axis reverses the sense of the angle; two cancel out.
    if (matrix_.flipX().value())
        angle = -angle;
    if (matrix_.flipY().value())
        angle = -angle;
    matrix_.rotateBy(angle);
}

} // namespace vandrel
