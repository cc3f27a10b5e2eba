#pragma once

#include "draw/controller/draw_mode_base.h"
#include "draw/drawables/drawable.h"
#include "draw/models/driver.h"

#include <functional>
#include <vector>

namespace vandrel {

class PenLineDrawable;
class TextDrawable;

using DrawableCallback = std::function<void(const DrawablePtr&)>;

// Drawing a new drawable: a primary drag places the prototype an editor tool prepared (this very
// object goes into the document) and shapes it, and its end returns to selecting; `onEnd` then
// lets the tool arm itself again with a fresh prototype. A drag that starts on a handle of the
// selection drags the handle instead; the middle button pans without shaping anything.
class DrawModeCreate : public DrawModeBase {
public:
    DrawModeCreate(DrawController& controller, DrawablePtr prototype, DrawableCallback onAdded,
                   DrawableCallback onEnd);

    const DrawablePtr& drawable() const { return drawable_; }

    bool onPanZoomStart(const DrawPointerPanZoomStartEvent& event) override;
    bool onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event) override;
    std::shared_ptr<ICursorPainter> defaultCursor() override;

    // Places the prototype centred on a scene point under the current page's root (moving it if it
    // was placed before) and calls onAdded.
    void createDrawableAtPoint(const Pt& point);
    // Where new drawables go: the current page's root.
    DrawablePtr getPotentialParent();
    // What the tool panel shows: the selection's drivers when there are any, else the prototype's.
    std::vector<std::shared_ptr<DriverBase>> driverList();

protected:
    // The move of a primary drag that no handle took: shape the prototype. A move that is not
    // primary (a pan) shapes nothing.
    bool onPanZoomMove(const DrawPointerPanZoomMoveEvent& event) override;
    virtual void shape(const DrawPointerPanZoomMoveEvent& event) { (void)event; }
    // Back to selecting, then the tool's onEnd.
    void finish();

    DrawablePtr drawable_;
    DrawableCallback onAdded_;
    DrawableCallback onEnd_;
};

// Rectangles, ellipses, polygons and other boxes: the bottom-right corner follows the pointer.
class DrawModeCreateShape final : public DrawModeCreate {
public:
    using DrawModeCreate::DrawModeCreate;

protected:
    void shape(const DrawPointerPanZoomMoveEvent& event) override;
};

// Arrows and measures: the end point follows the pointer, in 15 degree steps while Shift is held.
class DrawModeCreateLine final : public DrawModeCreate {
public:
    using DrawModeCreate::DrawModeCreate;

protected:
    void shape(const DrawPointerPanZoomMoveEvent& event) override;
};

// Numbered bullets: a press places one (it moves with a drag that follows); the tool arms the next
// number when the press ends, so a held press that turns into a drag still places one bullet.
class DrawModeCreateBullet final : public DrawModeCreate {
public:
    using DrawModeCreate::DrawModeCreate;

    bool onPointerDown(const DrawPointerDownEvent& event) override;
    bool onPointerTap(const DrawPointerTapEvent& event) override;
    bool onPanZoomStart(const DrawPointerPanZoomStartEvent& event) override;

protected:
    void shape(const DrawPointerPanZoomMoveEvent& event) override;

private:
    // The press under way placed the bullet already.
    bool placedByPress_ = false;
};

// Texts: a tap places the box's top-left corner there and opens the text editor; a drag places it
// centred and returns to selecting.
class DrawModeCreateText final : public DrawModeCreate {
public:
    using DrawModeCreate::DrawModeCreate;

    bool onPointerTap(const DrawPointerTapEvent& event) override;
};

// Free-hand strokes: the moves add points (a point closer than a quarter of the stroke width on
// screen to the one before the last replaces the last), and the end fits smooth curves through them.
class DrawModeCreatePen final : public DrawModeCreate {
public:
    using DrawModeCreate::DrawModeCreate;

    bool onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event) override;
    const std::vector<Pt>& points() const { return points_; }

protected:
    void shape(const DrawPointerPanZoomMoveEvent& event) override;

private:
    PenLineDrawable& pen() const;

    std::vector<Pt> points_;
};

} // namespace vandrel
