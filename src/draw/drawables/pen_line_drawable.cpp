/*
 * Keeps a pen stroke's path, box and segments in step. A change of the segments rebuilds the path
 * through a listener; rebound() then fits the box to the curve, and a resize scales the segments
 * instead.
 */
#include "draw/drawables/pen_line_drawable.h"

#include "draw/drawables/kind_drivers.h"

#include <cmath>

namespace vandrel {

PenLineDrawable::PenLineDrawable(ConstructKey key, std::shared_ptr<StrokePainter> strokePainter)
    : CurveLineDrawable(key, QStringLiteral("Pen"), std::move(strokePainter))
{
    bezier().addListener(VoidCallback::bind<&PenLineDrawable::onBezierChanged>(this));
    onBezierChanged();
    rebound();
}

void PenLineDrawable::onBezierChanged()
{
    rebuildPath(true);
    repaint();
}

void PenLineDrawable::rebound()
{
    reanchor(true);
}

void PenLineDrawable::setSize(const QSizeF& size)
{
    // Read before the base call replaces it, as the factors need the old size. From 100 by 50 to
    // 200 by 50 they are 2 and 1.
    const QSizeF old = storedSize();
    const double fx = size.width() / old.width();
    const double fy = size.height() / old.height();
    CurveLineDrawable::setSize(size);
    // Division by an old side of 0 gives infinity or NaN; then neither axis is scaled, though the
    // new size is stored.
    if (std::isfinite(fx) && std::isfinite(fy))
        bezier().scale(Pt(fx, fy, 1.0));
}

std::vector<std::shared_ptr<DriverBase>> PenLineDrawable::buildDrivers()
{
    const auto pen = self<PenLineDrawable>();
    return {std::make_shared<PositionDriver>(pen), std::make_shared<RotationDriver>(pen),
            std::make_shared<StrokePainterDriver>(pen, false), std::make_shared<SizeDriver>(pen)};
}

void PenLineDrawable::readJson(const JsonRecord& record)
{
    bezier().setSegments(segmentsFromJson(record));
    restoreLine(record);
    onBezierChanged();
    rebound();
}

} // namespace vandrel
