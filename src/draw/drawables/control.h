#pragma once

#include "draw/common/matrix2d.h"
#include "draw/common/pt.h"

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

class Drawable;

// A draggable handle of the selection frame: how far the pointer is from it, how far it reaches
// and how it ranks against other handles, and the drawables it edits. Dragging, painting and
// cursors come with the canvas.
class Control {
public:
    // The distance from the pointer (page frame) to the handle, given the drawable's global matrix.
    using HitTest = std::function<double(const Matrix2D& globalMatrix, const Pt& pointer)>;

    Control(HitTest hitTest, std::vector<std::weak_ptr<Drawable>> drawables, double radius, int priority = 0)
        : hitTest_(std::move(hitTest)), drawables_(std::move(drawables)), radius_(radius), priority_(priority)
    {
    }
    virtual ~Control() = default;

    double hitTest(const Matrix2D& globalMatrix, const Pt& pointer) const { return hitTest_(globalMatrix, pointer); }
    double radius() const { return radius_; }
    int priority() const { return priority_; }
    const std::vector<std::weak_ptr<Drawable>>& drawables() const { return drawables_; }
    // While at least one of its drawables is not locked, itself or through an ancestor.
    bool isEnabled() const;

private:
    HitTest hitTest_;
    std::vector<std::weak_ptr<Drawable>> drawables_;
    double radius_;
    int priority_;
};

} // namespace vandrel
