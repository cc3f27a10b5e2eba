#include "draw/drawables/curve_line_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/extensions/rect_extension.h"
#include "draw/models/draw_effect.h"

#include <cmath>

namespace vandrel {

namespace {

bool isFinite(const Pt& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

bool isFinite(const CubicBezierSegment& s)
{
    return isFinite(s.pp()) && isFinite(s.pc()) && isFinite(s.nc()) && isFinite(s.np());
}

// The segment's control polygon bounds: the curve lies within them.
QRectF hullOf(const CubicBezierSegment& s)
{
    const double left = std::min({s.pp().x(), s.pc().x(), s.nc().x(), s.np().x()});
    const double right = std::max({s.pp().x(), s.pc().x(), s.nc().x(), s.np().x()});
    const double top = std::min({s.pp().y(), s.pc().y(), s.nc().y(), s.np().y()});
    const double bottom = std::max({s.pp().y(), s.pc().y(), s.nc().y(), s.np().y()});
    return {QPointF(left, top), QPointF(right, bottom)};
}

// Closer than this to the origin, a re-anchored box counts as in place (its corner is computed
// again from moved points and may come back a rounding error away).
constexpr double kInPlace = 1e-9;

} // namespace

CurveLineDrawable::CurveLineDrawable(ConstructKey key, QString name, std::shared_ptr<StrokePainter> strokePainter)
    : LineDrawable(key, std::move(name), QSizeF(0.0, 0.0), std::move(strokePainter))
{
}

void CurveLineDrawable::rebuildPath(bool straightWhenFlat)
{
    path_.clear();
    for (const CubicBezierSegment& s : bezier_.segments().peek()) {
        // A segment that goes on from where the last one ended continues its subpath: one outline
        // for the whole line, where a subpath per segment would give each its own round ends, all
        // overlapping, whose rasterising grows with the stroke's width.
        if (path_.elementCount() == 0 || path_.currentPosition() != QPointF(s.pp()))
            path_.moveTo(s.pp());
        if (straightWhenFlat && s.pc() == s.pp() && s.nc() == s.np())
            path_.lineTo(s.np());
        else
            path_.cubicTo(s.pc(), s.nc(), s.np());
    }
}

void CurveLineDrawable::reanchor(bool straightWhenFlat)
{
    // From the segments as they are now (their change may not have been delivered yet).
    rebuildPath(straightWhenFlat);
    if (bezier_.segments().peek().empty())
        return;
    QRectF box = path_.boundingRect();
    if (!std::isfinite(box.x()) || !std::isfinite(box.y()) || !std::isfinite(box.width()) ||
        !std::isfinite(box.height()))
        return;
    if (std::hypot(box.x(), box.y()) > kInPlace) {
        const Pt corner(box.x(), box.y());
        bezier_.translate(-corner);
        rebuildPath(straightWhenFlat);
        setPosition(position() + matrix().transformDirection(corner));
        // The size of the moved curve, as a later load will find it.
        box = path_.boundingRect();
    }
    const QSizeF boxSize = box.size();
    if (!ExactSizeEquality{}(boxSize, storedSize())) {
        sizeObs().setValue(boxSize);
        recalculateAspect();
        recalculateBounds();
    }
}

void CurveLineDrawable::draw(DrawCanvas& canvas)
{
    if (Paint* paint = strokePainter()->getPaint(size()))
        canvas.drawPath(path_, *paint);
}

void CurveLineDrawable::drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint)
{
    canvas.drawPath(QTransform::fromScale(scale.x(), scale.y()).map(path_), paint);
}

void CurveLineDrawable::drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow)
{
    Paint line = shadow.shadowPaint();
    line.style = PainterStyleType::stroke;
    line.strokeWidth = 0.0;
    canvas.drawPath(path_, line);
}

Recto CurveLineDrawable::paintBounds() const
{
    const double reach = strokePainter()->drawnWidth() + 1.0;
    const QRectF curve = path_.boundingRect().adjusted(-reach, -reach, reach, reach);
    return Recto::fromRect(bounds().toQRectF().united(curve));
}

void CurveLineDrawable::hitTest(const Pt& point, DrawableList& results)
{
    const auto local = localNearFrame(point, kHitTolerance);
    if (!local)
        return;
    for (const CubicBezierSegment& segment : bezier_.segments().peek()) {
        // A curve lies within its control points: most segments are ruled out without a search.
        if (distanceTo(hullOf(segment), *local) >= kHitTolerance)
            continue;
        if (segment.curve().distanceTo(*local) < kHitTolerance) {
            results.push_back(shared_from_this());
            return;
        }
    }
}

void CurveLineDrawable::writeFields(JsonWriter& out) const
{
    out.beginArray("segments");
    for (const CubicBezierSegment& s : bezier_.segments().peek())
        s.writeJson(out);
    out.endArray();
    LineDrawable::writeFields(out);
}

std::vector<CubicBezierSegment> CurveLineDrawable::segmentsFromJson(const JsonRecord& record)
{
    std::vector<CubicBezierSegment> out;
    for (const JsonElement entry : record.getListOrEmpty("segments")) {
        if (out.size() >= kMaxSegments)
            break;
        CubicBezierSegment segment =
            readAsMap(entry, [](const JsonRecord& map) { return CubicBezierSegment::fromJson(map); });
        if (isFinite(segment))
            out.push_back(segment);
    }
    return out;
}

} // namespace vandrel
