#include "draw/common/visible_area.h"

#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vandrel {

namespace {

// Curves are flattened to within this many device pixels of their course.
constexpr double kFlatness = 0.1;
// Halvings enough to bring a curve from any size a view can reach down to the flatness; a deeper
// piece (only in absurd geometry) is taken as straight.
constexpr int kMaxHalvings = 80;
// A wider stroke is cut to this many times the span (the diagonal) of its path and of the visible
// part of its frame together, so that its outline stays finite. Nothing visible changes: with round
// caps or joins a half width of one span already covers all of that part; flat and square caps and
// miter joins cover it alike once wider; a bevel join's edge still moves out with the width, but at
// this width stays out of view unless the line turns back by more than 179.8 degrees.
constexpr double kWidthPerSpan = 1024.0;

// Flattens a device-space outline into closed polygons. A curve piece whose control points all lie
// off the box becomes the straight line between its ends: the piece and that line stay within the
// points' hull, so every point of the box is wound around as often as before.
class Flattener {
public:
    explicit Flattener(const QRectF& box) : box_(box) {}

    std::vector<QPolygonF> run(const QPainterPath& outline)
    {
        for (int i = 0; i < outline.elementCount(); ++i) {
            const QPainterPath::Element e = outline.elementAt(i);
            if (e.isMoveTo()) {
                finish();
                current_ << QPointF(e);
            } else if (e.isLineTo() || i + 2 >= outline.elementCount() || current_.isEmpty()) {
                current_ << QPointF(e);
            } else {
                cubic(current_.last(), QPointF(e), QPointF(outline.elementAt(i + 1)), QPointF(outline.elementAt(i + 2)),
                      0);
                i += 2;
            }
        }
        finish();
        return std::move(done_);
    }

private:
    void finish()
    {
        if (current_.size() > 2)
            done_.push_back(std::move(current_));
        current_ = QPolygonF();
    }

    void cubic(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d, int depth)
    {
        const double left = std::min({a.x(), b.x(), c.x(), d.x()});
        const double right = std::max({a.x(), b.x(), c.x(), d.x()});
        const double top = std::min({a.y(), b.y(), c.y(), d.y()});
        const double bottom = std::max({a.y(), b.y(), c.y(), d.y()});
        const bool off = right < box_.left() || left > box_.right() || bottom < box_.top() || top > box_.bottom();
        if (off || depth >= kMaxHalvings || isFlat(a, b, c, d)) {
            current_ << d;
            return;
        }
        const QPointF ab = (a + b) / 2.0, bc = (b + c) / 2.0, cd = (c + d) / 2.0;
        const QPointF abc = (ab + bc) / 2.0, bcd = (bc + cd) / 2.0;
        const QPointF middle = (abc + bcd) / 2.0;
        cubic(a, ab, abc, middle, depth + 1);
        cubic(middle, bcd, cd, d, depth + 1);
    }

    // Whether both control points lie within the flatness of the chord (or, for a chord of no
    // length, of its end).
    static bool isFlat(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
    {
        const QPointF chord = d - a;
        const double length = std::hypot(chord.x(), chord.y());
        const auto away = [&](const QPointF& p) {
            const QPointF v = p - a;
            return length > 0.0 ? std::abs(v.x() * chord.y() - v.y() * chord.x()) / length : std::hypot(v.x(), v.y());
        };
        return away(b) <= kFlatness && away(c) <= kFlatness;
    }

    QRectF box_;
    QPolygonF current_;
    std::vector<QPolygonF> done_;
};

// Cuts a closed polygon to the side of one edge of the box where `inside` holds (Sutherland and
// Hodgman): what lies beyond is replaced by a run along the edge, which leaves the winding of every
// point on the inner side as it was.
template <class Inside, class Cross>
QPolygonF cutAtEdge(const QPolygonF& polygon, Inside inside, Cross cross)
{
    QPolygonF out;
    if (polygon.isEmpty())
        return out;
    QPointF previous = polygon.last();
    bool previousIn = inside(previous);
    for (const QPointF& point : polygon) {
        const bool in = inside(point);
        if (in != previousIn)
            out << cross(previous, point);
        if (in)
            out << point;
        previous = point;
        previousIn = in;
    }
    return out;
}

QPolygonF cutToBox(QPolygonF polygon, const QRectF& box)
{
    const auto atX = [](double x) {
        return [x](const QPointF& a, const QPointF& b) {
            return QPointF(x, a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y()));
        };
    };
    const auto atY = [](double y) {
        return [y](const QPointF& a, const QPointF& b) {
            return QPointF(a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x()), y);
        };
    };
    polygon = cutAtEdge(polygon, [&](const QPointF& p) { return p.x() >= box.left(); }, atX(box.left()));
    polygon = cutAtEdge(polygon, [&](const QPointF& p) { return p.x() <= box.right(); }, atX(box.right()));
    polygon = cutAtEdge(polygon, [&](const QPointF& p) { return p.y() >= box.top(); }, atY(box.top()));
    return cutAtEdge(polygon, [&](const QPointF& p) { return p.y() <= box.bottom(); }, atY(box.bottom()));
}

// How many device pixels a unit of the frame spans at most.
double largestScale(const QTransform& t)
{
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

// Whether two points are one as far as Qt's stroker can tell (it joins a subpath's ends that meet).
bool nearlySame(const QPointF& a, const QPointF& b)
{
    const auto near = [](double u, double v) { return std::abs(u - v) <= 1e-9 * (1.0 + std::abs(u)); };
    return near(a.x(), b.x()) && near(a.y(), b.y());
}

QPainterPath boxPath(const QRectF& box)
{
    QPainterPath path;
    path.addRect(box);
    return path;
}

// Whether a stroke with round caps and joins covers the whole of `visible` (in the path's frame): it
// does when one point of the path is within half the width of all its corners, as the round end or
// join there covers a disc of that radius. What it costs does not depend on the path's length.
bool coversAll(const QPainterPath& path, const Paint& paint, const QPolygonF& visible)
{
    if (paint.strokeCap != StrokeCap::round || paint.strokeJoin != StrokeJoin::round || path.elementCount() == 0)
        return false;
    const QPointF on = path.elementAt(0);
    const double half = paint.strokeWidth / 2.0;
    return std::all_of(visible.begin(), visible.end(), [&](const QPointF& corner) {
        return std::hypot(corner.x() - on.x(), corner.y() - on.y()) <= half;
    });
}

} // namespace

bool hasFiniteEdges(const QRectF& rect)
{
    return std::isfinite(rect.left()) && std::isfinite(rect.top()) && std::isfinite(rect.right()) &&
           std::isfinite(rect.bottom());
}

bool hasCurves(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isCurveTo())
            return true;
    return false;
}

QPainterPath closedSubpathsOpened(const QPainterPath& path)
{
    // A subpath as its start and its pieces: lines (controls on their start and end) or cubics.
    struct Piece {
        bool curve;
        QPointF c1, c2, to;
    };
    QPainterPath out;
    QPointF start;
    std::vector<Piece> pieces;
    const auto flush = [&] {
        if (pieces.empty())
            return;
        const bool closed = nearlySame(start, pieces.back().to);
        const Piece last = pieces.back();
        if (closed)
            pieces.pop_back();
        out.moveTo(start);
        QPointF at = start;
        for (const Piece& piece : pieces) {
            if (piece.curve)
                out.cubicTo(piece.c1, piece.c2, piece.to);
            else
                out.lineTo(piece.to);
            at = piece.to;
        }
        if (closed) {
            // The last piece in two halves, the second a subpath of its own.
            const QPointF b = last.curve ? last.c1 : at, c = last.curve ? last.c2 : last.to;
            const QPointF ab = (at + b) / 2.0, bc = (b + c) / 2.0, cd = (c + last.to) / 2.0;
            const QPointF abc = (ab + bc) / 2.0, bcd = (bc + cd) / 2.0;
            const QPointF middle = (abc + bcd) / 2.0;
            out.cubicTo(ab, abc, middle);
            out.moveTo(middle);
            out.cubicTo(bcd, cd, last.to);
        }
        pieces.clear();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            flush();
            start = e;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            pieces.push_back({true, e, path.elementAt(i + 1), path.elementAt(i + 2)});
            i += 2;
        } else {
            pieces.push_back({false, e, e, e});
        }
    }
    flush();
    return out;
}

bool reachesFarPast(const QRectF& deviceExtent, const QRectF& deviceBox)
{
    if (!hasFiniteEdges(deviceExtent))
        return true;
    const double room = std::max(deviceBox.width(), deviceBox.height());
    return !deviceBox.adjusted(-room, -room, room, room).contains(deviceExtent);
}

QPainterPath visibleArea(const QPainterPath& path, const Paint& paint, const QTransform& toDevice,
                         const QRectF& deviceBox)
{
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    const QRectF pathBounds = path.boundingRect();
    if (!invertible || !hasFiniteEdges(pathBounds) || deviceBox.isEmpty())
        return {};

    QPainterPath area;
    if (paint.style == PainterStyleType::stroke) {
        if (coversAll(path, paint, fromDevice.map(QPolygonF(deviceBox))))
            return fromDevice.map(boxPath(deviceBox));
        const QRectF span = pathBounds.united(fromDevice.mapRect(deviceBox));
        // The pen is made with the bounded width: QPen::setWidthF refuses a width past 32767.
        Paint bounded = paint;
        bounded.strokeWidth = std::min(paint.strokeWidth, kWidthPerSpan * std::hypot(span.width(), span.height()));
        QPainterPathStroker stroker(bounded.pen());
        // As fine as Qt strokes with this pen, and at least as fine as a quarter of a device pixel
        // however the frame is scaled.
        stroker.setCurveThreshold(std::min(stroker.curveThreshold(), 0.25 / std::max(largestScale(toDevice), 1e-300)));
        area = stroker.createStroke(path);
    } else {
        area = path;
    }

    QPainterPath visible;
    visible.setFillRule(area.fillRule());
    for (const QPolygonF& polygon : Flattener(deviceBox).run(toDevice.map(area))) {
        const QPolygonF cut = cutToBox(polygon, deviceBox);
        if (cut.size() > 2)
            visible.addPolygon(fromDevice.map(cut));
    }
    return visible;
}

} // namespace vandrel
