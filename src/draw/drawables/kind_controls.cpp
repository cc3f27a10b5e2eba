/*
 * Builds the controls by which a line or a bullet is dragged. Each line control pairs a drag
 * action with a function that measures how far a point is from the handle under a given matrix.
 * Both hold the line weakly, so a control that outlives it does nothing and reports an infinite
 * distance. A bullet gets its corner and move controls from shared helpers.
 */
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/drawable_controls.h"
#include "draw/models/control_drawer_painters.h"
#include "draw/models/cursors.h"

#include <cmath>
#include <limits>

namespace vandrel {

namespace {

constexpr double kNoHandle = std::numeric_limits<double>::infinity();

// A line's end handle, drawn on a top corner of the frame rectangle.
Control::OnDraw lineEndDraw(bool end)
{
    // The flag is captured by value because the returned function outlives this call.
    return [end](QPainter& painter, const Recto& rect, const ControlDrawerPainterBase& look) {
        Control::drawDefault(painter, Recto::fromCenter(end ? rect.topRight() : rect.topLeft()), look);
    };
}

} // namespace

std::vector<std::shared_ptr<Control>> ArrowLineDrawable::buildControls()
{
    std::weak_ptr<ArrowLineDrawable> weak = self<ArrowLineDrawable>();
    const std::vector<std::weak_ptr<Drawable>> edits{weak};
    auto startDistance = [weak](const Matrix2D& matrix, const Pt& point) {
        if (weak.expired())
            return kNoHandle;
        // The line starts at its local origin, so the matrix alone places this end and the node is
        // only tested for being alive.
        const Pt s = matrix.transformPoint(Pt());
        // A start at (10, 10) and a point at (13, 14) give hypot(3, 4) = 5.
        return std::hypot(point.x() - s.x(), point.y() - s.y());
    };
    auto endDistance = [weak](const Matrix2D& matrix, const Pt& point) {
        auto line = weak.lock();
        if (!line)
            return kNoHandle;
        const Pt e = matrix.transformPoint(line->endPosition());
        return std::hypot(point.x() - e.x(), point.y() - e.y());
    };
    auto bodyDistance = [weak](const Matrix2D& matrix, const Pt& point) {
        auto line = weak.lock();
        if (!line)
            return kNoHandle;
        // The body is the segment from the local origin to (width, 0); the line's height plays no
        // part.
        return distanceToSegment(matrix.transformPoint(Pt()), matrix.transformPoint(Pt(line->size().width(), 0.0)),
                                 point);
    };
    auto start = std::make_shared<Control>(
        CursorPainterMove::shared(),
        [weak](const ControlDrag& d) {
            if (auto line = weak.lock())
                line->onDragStartPosition(d.position);
        },
        std::move(startDistance), edits, 10.0,
        Control::Options{.painter = std::make_shared<ControlDrawerCirclePainter>(), .onDraw = lineEndDraw(false)});
    auto end = std::make_shared<Control>(
        CursorPainterMove::shared(),
        [weak](const ControlDrag& d) {
            if (auto line = weak.lock())
                line->onDragEndPosition(d.position, d.shiftHeld);
        },
        std::move(endDistance), edits, 10.0,
        Control::Options{.painter = std::make_shared<ControlDrawerCirclePainter>(), .onDraw = lineEndDraw(true)});
    // On the start point the body and the start handle both measure zero, so distance alone cannot
    // separate them and the priority has to. The body drags by delta, while the ends take the
    // position itself.
    auto body = std::make_shared<Control>(
        CursorPainterMove::shared(),
        [weak](const ControlDrag& d) {
            if (auto line = weak.lock())
                line->onDrag(d.delta);
        },
        std::move(bodyDistance), edits, 10.0, Control::Options{.priority = -1});
    return {start, end, body};
}

std::vector<std::shared_ptr<Control>> BulletDrawable::buildControls()
{
    // shared_from_this needs a shared pointer that already owns the bullet, so this cannot run
    // from its constructor.
    const DrawablePtr bullet = shared_from_this();
    return {
        cornerControl(bullet, Alignment::bottomRight(), kCornerCursorAngles[0], 1.0),
        cornerControl(bullet, Alignment::topRight(), kCornerCursorAngles[1], 1.0),
        cornerControl(bullet, Alignment::topLeft(), kCornerCursorAngles[2], 1.0),
        cornerControl(bullet, Alignment::bottomLeft(), kCornerCursorAngles[3], 1.0),
        moveControl(bullet, -2),
    };
}

} // namespace vandrel
