/*
 * Holds the stroke painter of a line node, passes its changes on as repaints, and stores it ahead
 * of the node's own keys. Reading takes the keys in the same order as writing. The hit helper
 * rules out hidden, locked and distant nodes first.
 */
#include "draw/drawables/line_drawable.h"

#include "draw/extensions/rect_extension.h"
#include "draw/models/color_brush.h"

namespace vandrel {

LineDrawable::LineDrawable(ConstructKey key, QString name, QSizeF size, std::shared_ptr<StrokePainter> strokePainter,
                           double rotation)
    : Drawable(key, DrawableArgs{.name = std::move(name), .rotation = rotation, .size = size}),
      strokePainter_(strokePainter ? std::move(strokePainter) : defaultStrokePainter())
{
    repaintObs().attachObservable(strokePainter_);
    // The attachment above reports a replaced painter; this one reports changes inside the painter
    // held now.
    repaintObs().attachObservable(*strokePainter_.peek());
}

std::shared_ptr<StrokePainter> LineDrawable::defaultStrokePainter()
{
    return std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::black()), StrokeSettings{});
}

std::optional<Pt> LineDrawable::localNearFrame(const Pt& point, double reach) const
{
    if (!visible() || locked())
        return std::nullopt;
    // The distance is taken after the inverse transform, so reach counts in the node's own units.
    const Pt local = matrix().invertTransformPoint(point);
    const QSizeF s = size();
    if (distanceTo(Recto::fromPoints(Pt(), Pt(s.width(), s.height())), local) > reach)
        return std::nullopt;
    return Pt(local.x(), local.y());
}

void LineDrawable::writeFields(JsonWriter& out) const
{
    out.key(kStrokePaintKey);
    strokePainter_.peek()->writeJson(out);
    Drawable::writeFields(out);
}

void LineDrawable::restoreLine(const JsonRecord& record)
{
    // Restored in place: the painter object, and with it the attachment made in the constructor,
    // stays the same.
    strokePainter()->restore(record.getMapOrEmpty(kStrokePaintKey));
    Drawable::readJson(record);
}

void LineDrawable::readJson(const JsonRecord& record)
{
    restoreLine(record);
}

} // namespace vandrel
