#pragma once

#include "draw/drawables/control.h"
#include "draw/drawables/drawable.h"
#include "draw/drawables/drawable_drivers.h"
#include "draw/models/driver.h"

#include <memory>
#include <unordered_map>

namespace vandrel {

// The selection frame: what stands for the current selection on the canvas (nothing, one drawable,
// or several moved as one). It tells where the selection lies (its global matrix and its rectangle in
// its own frame), which handles it offers, which drivers the inspector shows, and whether its
// rectangle is drawn. The draw controller makes a new one on every change of the selection and
// disposes the one it replaces; a frame is never reused.
class TransformRect {
public:
    virtual ~TransformRect() = default;

    // A new frame for the drawables: none gives the empty frame, one its single frame, more the
    // frame that moves them as one.
    static std::shared_ptr<TransformRect> from(const DrawableList& drawables);

    // From the frame's rectangle to the page.
    virtual Matrix2D matrix() const = 0;
    virtual Recto bounds() const = 0;
    virtual const ControlList& controls() = 0;
    virtual std::vector<std::shared_ptr<DriverBase>> drivers() = 0;
    virtual bool isRectVisible() const = 0;
    // Notifies whenever the matrix or the rectangle changes.
    virtual Notifier& changes() = 0;
    // The selected drawables it stands for. A handle drag records them for undo with the handle's
    // own drawables, so one step restores the members of a multiple frame too.
    virtual DrawableList drawables() const = 0;
    virtual void dispose() = 0;
};

using TransformRectPtr = std::shared_ptr<TransformRect>;

// Nothing selected: no area, no handles, no drivers.
class TransformRectNone final : public TransformRect {
public:
    Matrix2D matrix() const override { return {}; }
    Recto bounds() const override { return {}; }
    const ControlList& controls() override { return controls_; }
    std::vector<std::shared_ptr<DriverBase>> drivers() override { return {}; }
    bool isRectVisible() const override { return false; }
    Notifier& changes() override { return changes_; }
    DrawableList drawables() const override { return {}; }
    void dispose() override { changes_.dispose(); }

private:
    ControlList controls_;
    Notifier changes_;
};

// One drawable: its own matrix, bounds, handles and drivers. It notifies when the drawable moves,
// turns, scales or resizes. A line shows no rectangle, only its handles.
class TransformRectSingle final : public TransformRect {
public:
    explicit TransformRectSingle(DrawablePtr drawable);
    ~TransformRectSingle() override;

    const DrawablePtr& drawable() const { return drawable_; }
    Matrix2D matrix() const override { return drawable_->calculateGlobalMatrix(); }
    Recto bounds() const override { return drawable_->bounds(); }
    const ControlList& controls() override { return drawable_->controls(); }
    std::vector<std::shared_ptr<DriverBase>> drivers() override { return drawable_->drivers(); }
    bool isRectVisible() const override;
    Notifier& changes() override { return changes_; }
    DrawableList drawables() const override { return {drawable_}; }
    void dispose() override;

private:
    DrawablePtr drawable_;
    Notifier changes_;
    bool attached_ = true;
};

// Several drawables: a frame around the union of their boxes that is itself a drawable (never put
// into the document), with the standard handles. Every change of its matrix is applied to each
// member's placement at the time the frame was made, expressed in the member's own parent, so the
// members move, turn and scale about the frame as one rigid group and keep their parents. A member
// that lies below another member keeps its own matrix: it goes along with that member, which the
// change already reaches. Resizing the frame moves the members but does not resize them.
class TransformRectMultiple final : public Drawable, public TransformRect {
public:
    TransformRectMultiple(ConstructKey key, DrawableList members);
    ~TransformRectMultiple() override;

    static std::shared_ptr<TransformRectMultiple> create(DrawableList members);
    // The union of the drawables' boxes on the page (each box mapped by its global matrix).
    static Recto calculateDrawablesRect(const DrawableList& drawables);

    DrawableType drawableType() const override { return DrawableType::unknown; }
    Matrix2D matrix() const override { return calculateGlobalMatrix(); }
    Recto bounds() const override { return Drawable::bounds(); }
    const ControlList& controls() override { return Drawable::controls(); }
    // One position driver for the whole group.
    std::vector<std::shared_ptr<DriverBase>> drivers() override;
    bool isRectVisible() const override { return true; }
    Notifier& changes() override { return changes_; }
    DrawableList drawables() const override { return members_; }
    const DrawableList& members() const { return members_; }
    void dispose() override;

    // Applies the frame's change since it was made to every member (a member's matrix is written
    // only when it differs).
    void updateDrawableMatrix();
    // Whether every member keeps to finite numbers (Drawable::placementFinite) with the frame's
    // matrix at `frame`.
    bool keepsMembersFinite(const Matrix2D& frame) const;

private:
    // The matrix of a member that no other member holds, with the frame's change at `change`.
    Matrix2D memberMatrix(const Drawable& member, const Matrix2D& change) const;

    DrawableList members_;
    // The members that no other member holds, with their matrices when the frame was made.
    std::unordered_map<const Drawable*, Matrix2D> startMatrices_;
    Matrix2D inverseStart_;
    Notifier changes_;
    bool listening_ = false;
};

// The position of a multiple frame: its rectangle's top-left corner; setting it moves the frame and
// with it every member. Always active. A position that would take a member past finite numbers is
// refused.
class MultiPositionDriver final : public PositionDriver {
public:
    explicit MultiPositionDriver(const std::shared_ptr<TransformRectMultiple>& frame);
    // The drawables the frame moves.
    const DrawableList& members() const { return members_; }

private:
    DrawableList members_;
};

} // namespace vandrel
