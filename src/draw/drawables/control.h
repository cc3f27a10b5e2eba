#pragma once

#include "core/observable.h"
#include "draw/common/cursor_painter.h"
#include "draw/common/matrix2d.h"
#include "draw/common/pt.h"
#include "draw/common/recto.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace vandrel {

class ControlDrawerPainterBase;
class Drawable;

// One move of a handle drag: the pointer and its movement since the previous move (scene units),
// and whether Shift is held (a line's end snaps its angle then).
struct ControlDrag {
    Pt position;
    Pt delta;
    bool shiftHeld = false;
};

// The distance (scene units) from a scene point to a handle, given the mode's drawable matrix.
using ControlDistance = std::function<double(const Matrix2D& matrix, const Pt& point)>;
// Called once at the start of a drag with the scene point where the pointer went down.
using ControlDragStart = std::function<void(const Pt& downPosition)>;
// Paints a handle given the frame rectangle (view pixels) and the handle's painter.
using ControlDraw = std::function<void(QPainter& painter, const Recto& rect, const ControlDrawerPainterBase& look)>;

// What a handle may have besides its cursor, drag, distance, drawables and radius.
struct ControlOptions {
    int priority = 0;
    std::shared_ptr<ControlDrawerPainterBase> painter;
    ControlDragStart onDragStart;
    // None: Control::drawDefault.
    ControlDraw onDraw;
    // Whether a drag is recorded for undo (a handle that edits no node's property, such as a crop
    // handle of the image mode, would add a step that restores nothing).
    bool recordsUndo = true;
};

// A handle: a draggable spot on the canvas (a corner that resizes, an edge, a rotation zone, the body
// that moves, a crop corner). It knows how far a scene point is from it, how close the pointer must
// come (view pixels), how it ranks against the others, what a drag does, which cursor shows while it
// is hovered or dragged and how it is painted. It notifies when its hover or active flag changes.
//
// Handles are shared: their owner (a drawable, the image mode) builds them, the handle controller
// may hold one its owner dropped until the next hover check. Their callbacks refer to the owner
// weakly, so a handle never keeps its drawable alive and does nothing once it is gone.
class Control final : public ObservableModel<Control> {
public:
    using Distance = ControlDistance;
    using OnDrag = std::function<void(const ControlDrag& drag)>;
    using OnDragStart = ControlDragStart;
    using OnDraw = ControlDraw;
    using Options = ControlOptions;

    Control(std::shared_ptr<ICursorPainter> cursor, OnDrag onDrag, Distance distance,
            std::vector<std::weak_ptr<Drawable>> drawables, double radius, Options options = {});

    // Infinity while the handle is disabled, else its distance.
    double onHitTest(const Matrix2D& matrix, const Pt& point) const;
    double distance(const Matrix2D& matrix, const Pt& point) const { return distance_(matrix, point); }
    void onDrag(const ControlDrag& drag) const;
    void onDragStart(const Pt& downPosition) const;
    // Paints the handle into the frame rectangle; nothing without a painter.
    void draw(QPainter& painter, const Recto& rect) const;
    // No painter: nothing; the rectangle painter: the rectangle grown by 4; the circle painter: its
    // circles at the rectangle's centre; any other: the painter over the rectangle.
    static void drawDefault(QPainter& painter, const Recto& rect, const ControlDrawerPainterBase& look);

    const std::shared_ptr<ICursorPainter>& cursor() const { return cursor_; }
    const std::shared_ptr<ControlDrawerPainterBase>& painter() const { return painter_; }
    bool recordsUndo() const { return recordsUndo_; }
    double radius() const { return radius_; }
    int priority() const { return priority_; }
    std::uint64_t id() const { return id_; }
    // The drawables it changes: they decide whether it is enabled and are recorded for undo when a
    // drag starts (those still alive).
    const std::vector<std::weak_ptr<Drawable>>& drawableRefs() const { return drawables_; }
    std::vector<std::shared_ptr<Drawable>> drawables() const;
    // While at least one of its drawables is not locked, itself or through an ancestor.
    bool isEnabled() const;

    bool hover() const { return hover_; }
    void setHover(bool value);
    bool active() const { return active_; }
    void setActive(bool value);

private:
    std::shared_ptr<ICursorPainter> cursor_;
    OnDrag onDrag_;
    Distance distance_;
    std::vector<std::weak_ptr<Drawable>> drawables_;
    double radius_;
    int priority_;
    std::shared_ptr<ControlDrawerPainterBase> painter_;
    OnDragStart onDragStart_;
    OnDraw onDraw_;
    bool recordsUndo_;
    std::uint64_t id_;
    bool hover_ = false;
    bool active_ = false;
};

using ControlPtr = std::shared_ptr<Control>;
using ControlList = std::vector<ControlPtr>;

} // namespace vandrel
