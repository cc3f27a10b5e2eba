/*
 * Draws a closed shape as a fill with an outline over it, and works out how far that outline
 * spreads. One stroke painter supplies the inflation of both passes, the margin of the paint
 * bounds and the "strokePaint" entry of the record.
 */
#include "draw/drawables/shape_drawable.h"

#include "draw/drawables/kind_drivers.h"
#include "draw/models/value_json.h"

#include <algorithm>

namespace vandrel {

ShapeDrawable::ShapeDrawable(ConstructKey key, DrawableArgs args, std::shared_ptr<StrokePainter> strokePainter)
    : Drawable(key, std::move(args)),
      strokePainter_(strokePainter ? std::move(strokePainter) : std::make_shared<StrokePainter>())
{
    // The holder tells of a swapped painter and the painter of its own changes, so a repaint needs
    // both attachments.
    repaintObs().attachObservable(strokePainter_);
    repaintObs().attachObservable(*strokePainter_.peek());
}

void ShapeDrawable::setStrokePainter(std::shared_ptr<StrokePainter> painter)
{
    replaceAttached(strokePainter_, std::move(painter));
}

void ShapeDrawable::draw(DrawCanvas& canvas)
{
    const QSizeF s = size();
    StrokePainter& stroke = *strokePainter_.peek();
    if (Paint* fill = fillPainter()->getPaint(s))
        drawShape(canvas, *fill, stroke.fillAdjustSize());
    if (Paint* outline = stroke.getPaint(s))
        drawShape(canvas, *outline, stroke.adjustSize());
}

double ShapeDrawable::strokeReach() const
{
    const StrokePainter& stroke = *strokePainter_.peek();
    const double w = stroke.drawnWidth();
    // A miter join may reach twice the width past the centre line (the limit is four half widths).
    const double edge = stroke.strokeJoin() == StrokeJoin::miter ? 2.0 * w : w / 2.0;
    // With a drawn width of 4 and adjustSize 0, a miter join gives 8 and the other joins 2. With
    // adjustSize -2 the other joins give 0, and the clamp keeps anything lower from shrinking the
    // paint bounds.
    return std::max(0.0, stroke.adjustSize() + edge);
}

Recto ShapeDrawable::paintBounds() const
{
    return bounds().inflate(strokeReach());
}

std::vector<std::shared_ptr<DriverBase>> ShapeDrawable::buildDrivers()
{
    auto list = Drawable::buildDrivers();
    list.push_back(std::make_shared<StrokePainterDriver>(self<ShapeDrawable>(), true));
    return list;
}

void ShapeDrawable::writeFields(JsonWriter& out) const
{
    out.key("strokePaint");
    strokePainter_.peek()->writeJson(out);
    Drawable::writeFields(out);
}

void ShapeDrawable::prefetchParts(int depth) const
{
    Drawable::prefetchParts(depth);
    // Other depths read through the painter to find its brush, so they gain most once depth 1 has
    // fetched the painter.
    if (depth == 1)
        prefetchObject(strokePainter_.peek().get(), sizeof(StrokePainter));
    else if (const auto& painter = strokePainter_.peek())
        prefetchObject(painter->brush().get(), kBrushPrefetchBytes);
}

void ShapeDrawable::restoreShape(const JsonRecord& map)
{
    // The painter is restored in place, not replaced, so the attachments made in the constructor
    // stay valid.
    if (!paintersFromRecord())
        strokePainter()->restore(map.getMapOrEmpty("strokePaint"));
    Drawable::readJson(map);
}

std::shared_ptr<StrokePainter> ShapeDrawable::strokePainterOf(const JsonRecord& record)
{
    return StrokePainter::fromJson(record.getMapOrEmpty("strokePaint"));
}

void ShapeDrawable::readJson(const JsonRecord& map)
{
    restoreShape(map);
}

} // namespace vandrel
