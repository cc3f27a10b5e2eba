/*
 * Builds the handles by which a selected node is resized, turned and moved. Each builder wraps a
 * cursor, a drag action and a distance function in a Control, and the lambdas hold the node
 * weakly, so a handle that outlives its node does nothing when dragged and reports an infinite
 * distance. Corner and edge drags both end in onDragCorner, the body's in onDrag and the rotation
 * zones' in onRotateDrag. Positions are worked out from the node's current matrix on each call, so
 * the handles need no update when the node changes.
 */
#include "draw/drawables/drawable_controls.h"

#include "draw/models/control_drawer_painters.h"
#include "draw/models/cursors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vandrel {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// The node's global matrix for a cursor that turns with it; the identity once it is gone.
MatrixSource matrixOf(const std::weak_ptr<Drawable>& weak)
{
    return [weak] {
        auto node = weak.lock();
        return node ? node->calculateGlobalMatrix() : Matrix2D();
    };
}

Pt cornerPoint(const Drawable& node, const Alignment& corner)
{
    return Drawable::anchorOffsetFor(corner, node.size());
}

// How far a scene point is from a corner of the node's size frame on the page.
ControlDistance cornerDistance(const std::weak_ptr<Drawable>& weak, const Alignment& corner)
{
    // The matrix passed in is ignored: the corner is put on the page by the node's own matrix and
    // measured there, so the distance is in page units and not stretched by the node's scale.
    return [weak, corner](const Matrix2D&, const Pt& point) {
        auto n = weak.lock();
        if (!n)
            return kInfinity;
        const Pt c = n->calculateGlobalMatrix().transformPoint(cornerPoint(*n, corner));
        return std::hypot(point.x() - c.x(), point.y() - c.y());
    };
}

// The edge drag: the pointer taken into the size frame keeps one coordinate, the dragged corner's
// line gives the other, so only one side changes.
ControlPtr edgeControl(const DrawablePtr& node, const Alignment& corner, bool vertical, double cursorAngle)
{
    std::weak_ptr<Drawable> weak = node;
    // The left and top edges drag the top-left corner, the right and bottom ones the bottom-right.
    const bool far = corner == Alignment::bottomRight();
    auto drag = [weak, corner, vertical, far](const ControlDrag& d) {
        auto n = weak.lock();
        if (!n)
            return;
        const Matrix2D global = n->calculateGlobalMatrix();
        const Pt p = global.invertTransformPoint(d.position);
        const QSizeF s = n->size();
        // For a 100 x 50 node, a right edge pulled to (130, 20) gives (130, 50), which
        // onDragCorner turns into a size of 130 x 50. `vertical` means that the edge itself is
        // upright, so its drag changes the width.
        const Pt dragged = vertical ? Pt(p.x(), far ? s.height() : 0.0) : Pt(far ? s.width() : 0.0, p.y());
        // Back to the page, since onDragCorner expects a page point and inverts the matrix itself.
        n->onDragCorner(global.transformPoint(dragged), corner);
    };
    // The segment of the edge: left (0,0)-(0,h), right (w,0)-(w,h), top (0,0)-(w,0), bottom (0,h)-(w,h).
    auto distance = [weak, vertical, far](const Matrix2D&, const Pt& point) {
        auto n = weak.lock();
        if (!n)
            return kInfinity;
        const Matrix2D global = n->calculateGlobalMatrix();
        const QSizeF s = n->size();
        Pt a;
        Pt b;
        if (vertical) {
            const double x = far ? s.width() : 0.0;
            a = Pt(x, 0.0);
            b = Pt(x, s.height());
        } else {
            const double y = far ? s.height() : 0.0;
            a = Pt(0.0, y);
            b = Pt(s.width(), y);
        }
        return distanceToSegment(global.transformPoint(a), global.transformPoint(b), point);
    };
    return std::make_shared<Control>(std::make_shared<CursorPainterScale>(matrixOf(weak), cursorAngle),
                                     std::move(drag), std::move(distance), std::vector<std::weak_ptr<Drawable>>{weak},
                                     10.0, Control::Options{.priority = -1});
}

// Uses the same corner distance as the resize handle but with radius 20 instead of 10, so the zone
// extends past that handle on the page.
ControlPtr rotateControl(const DrawablePtr& node, const Alignment& corner, double cursorAngle)
{
    std::weak_ptr<Drawable> weak = node;
    auto drag = [weak](const ControlDrag& d) {
        // From where the pointer was to where it is: the grabbed corner follows the pointer.
        if (auto n = weak.lock())
            n->onRotateDrag(d.position - d.delta, d.delta);
    };
    return std::make_shared<Control>(std::make_shared<CursorPainterRotate>(matrixOf(weak), cursorAngle),
                                     std::move(drag), cornerDistance(weak, corner), std::vector<std::weak_ptr<Drawable>>{weak},
                                     20.0, Control::Options{.priority = -3});
}

// A marker only: its drag is empty, so pulling it leaves the anchor where it is, though the start
// of a drag still clears the hover.
ControlPtr anchorControl(const DrawablePtr& node)
{
    std::weak_ptr<Drawable> weak = node;
    auto distance = [weak](const Matrix2D&, const Pt& point) {
        auto n = weak.lock();
        if (!n)
            return kInfinity;
        const Pt p = n->calculateGlobalMatrix().invertTransformPoint(point);
        const Pt a = n->anchorOffset();
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    };
    auto draw = [weak](QPainter& painter, const Recto& rect, const ControlDrawerPainterBase& look) {
        auto n = weak.lock();
        if (!n)
            return;
        const Alignment anchor = n->anchorPoint();
        // Maps -1..1 across the rectangle: with left 10 and width 200, an anchor x of -1 gives 10,
        // 0 gives 110 and 0.5 gives 160.
        const QPointF at(rect.left() + (1.0 + anchor.x()) * rect.width() / 2.0,
                         rect.top() + (1.0 + anchor.y()) * rect.height() / 2.0);
        Control::drawDefault(painter, Recto::fromCenter(at), look);
    };
    return std::make_shared<Control>(
        CursorPainterMove::shared(), [](const ControlDrag&) {}, std::move(distance),
        std::vector<std::weak_ptr<Drawable>>{weak}, 0.0,
        Control::Options{.priority = -2,
                         .painter = std::make_shared<ControlDrawerCirclePainter>(ControlDrawerCirclePainterTheme::anchor()),
                         .onDragStart = [weak](const Pt&) {
                             if (auto n = weak.lock())
                                 n->setHovered(false);
                         },
                         .onDraw = std::move(draw)});
}

} // namespace

// Inside or on the border both differences come out as 0. For a rectangle from (0, 0) to (100,
// 50), the point (103, 54) gives 3 and 4, so 5. The left side must not exceed the right, nor the
// top the bottom.
double distanceToRect(const Recto& rect, const Pt& point)
{
    const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

// Projects the point on the line and clamps to the ends: from (0, 0) to (10, 0), the point (13, 4)
// gives t = 1.3, clamped to 1, and a distance of 5.
double distanceToSegment(const Pt& a, const Pt& b, const Pt& point)
{
    const double vx = b.x() - a.x();
    const double vy = b.y() - a.y();
    const double length2 = vx * vx + vy * vy;
    double t = 0.0;
    // A segment of no length, such as the side edge of a node with zero height, keeps t at 0 and
    // measures to `a` without dividing by zero.
    if (length2 > 0.0)
        t = std::clamp(((point.x() - a.x()) * vx + (point.y() - a.y()) * vy) / length2, 0.0, 1.0);
    return std::hypot(point.x() - (a.x() + t * vx), point.y() - (a.y() + t * vy));
}

// With flipX alone, (-1, -1) becomes (1, -1) and the box sits at the top right. A coordinate of 0
// counts as right or bottom.
Recto cornerBox(const Recto& rect, const Alignment& corner, bool flipX, bool flipY)
{
    const double x = flipX ? -corner.x() : corner.x();
    const double y = flipY ? -corner.y() : corner.y();
    return Recto::fromCenter(QPointF(x < 0 ? rect.left() : rect.right(), y < 0 ? rect.top() : rect.bottom()));
}

ControlPtr cornerControl(const DrawablePtr& node, const Alignment& corner, double cursorAngle,
                         std::optional<double> aspect)
{
    std::weak_ptr<Drawable> weak = node;
    auto drag = [weak, corner, aspect](const ControlDrag& d) {
        if (auto n = weak.lock())
            n->onDragCorner(d.position, corner, aspect);
    };
    auto draw = [weak, corner](QPainter& painter, const Recto& rect, const ControlDrawerPainterBase& look) {
        auto n = weak.lock();
        if (!n)
            return;
        // The flips come from the global matrix, so a flipped parent counts as well as the node's
        // own flip.
        const Matrix2D m = n->calculateGlobalMatrix();
        Control::drawDefault(painter, cornerBox(rect, corner, m.flipX().value(), m.flipY().value()), look);
    };
    return std::make_shared<Control>(std::make_shared<CursorPainterScale>(matrixOf(weak), cursorAngle),
                                     std::move(drag), cornerDistance(weak, corner),
                                     std::vector<std::weak_ptr<Drawable>>{weak}, 10.0,
                                     Control::Options{.painter = std::make_shared<ControlDrawerCirclePainter>(),
                                                      .onDraw = std::move(draw)});
}

ControlPtr moveControl(const DrawablePtr& node, int priority)
{
    std::weak_ptr<Drawable> weak = node;
    auto drag = [weak](const ControlDrag& d) {
        if (auto n = weak.lock())
            n->onDrag(d.delta);
    };
    auto distance = [weak](const Matrix2D&, const Pt& point) {
        auto n = weak.lock();
        if (!n)
            return kInfinity;
        // Taking the point into the size frame lets a plain rectangle test serve a turned or
        // skewed node. The radius is 0, so it does not matter that distances outside the box are
        // in node units.
        const Pt p = n->calculateGlobalMatrix().invertTransformPoint(point);
        return distanceToRect(Recto::fromSize(n->size()), p);
    };
    return std::make_shared<Control>(CursorPainterMove::shared(), std::move(drag), std::move(distance),
                                     std::vector<std::weak_ptr<Drawable>>{weak}, 0.0,
                                     Control::Options{.priority = priority, .onDragStart = [weak](const Pt&) {
                                                          if (auto n = weak.lock())
                                                              n->setHovered(false);
                                                      }});
}

ControlList baseControls(const DrawablePtr& node)
{
    // The corner lines must keep the order of kCornerCursorAngles, which is indexed by position.
    // The edges follow as left, right, top and bottom, and the rotation cursors step a quarter
    // turn from corner to corner.
    return {
        cornerControl(node, Alignment::bottomRight(), kCornerCursorAngles[0]),
        cornerControl(node, Alignment::topRight(), kCornerCursorAngles[1]),
        cornerControl(node, Alignment::topLeft(), kCornerCursorAngles[2]),
        cornerControl(node, Alignment::bottomLeft(), kCornerCursorAngles[3]),
        edgeControl(node, Alignment::topLeft(), true, -kPi / 2.0),
        edgeControl(node, Alignment::bottomRight(), true, -kPi / 2.0),
        edgeControl(node, Alignment::topLeft(), false, 0.0),
        edgeControl(node, Alignment::bottomRight(), false, 0.0),
        rotateControl(node, Alignment::bottomRight(), 0.0),
        rotateControl(node, Alignment::topRight(), kPi / 2.0),
        rotateControl(node, Alignment::topLeft(), kPi),
        rotateControl(node, Alignment::bottomLeft(), 3.0 * kPi / 2.0),
        moveControl(node),
        anchorControl(node),
    };
}

} // namespace vandrel
