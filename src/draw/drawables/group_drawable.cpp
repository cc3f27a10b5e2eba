/*
 * Implements a node that shows a background and a decoration rectangle held outside its child
 * list. The group therefore sizes them itself, passes their repaint notices on, places the
 * background in its frame and counts both in its paint extent. The background follows the size
 * plus the margin, the decoration the size alone; setMargin, replaceRectangle, recalculateAspect
 * and readJson keep it so. The frame kind at the end adds its own band selection.
 */
#include "draw/drawables/group_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable_kinds.h"
#include "draw/models/value_json.h"

namespace vandrel {

GroupDrawable::GroupDrawable(ConstructKey key, GroupArgs args)
    : Drawable(key, DrawableArgs{.aspectLocked = args.aspectLocked, .name = std::move(args.name)}),
      margin_(QMarginsF()), background_(make<RectangleShapeDrawable>()), decoration_(make<RectangleShapeDrawable>())
{
    // Both rectangles are sized by recalculateAspect, which construction runs.
    repaintObs().attachObservable(background_->repaintObs());
    repaintObs().attachObservable(decoration_->repaintObs());
    repaintObs().attachObservable(margin_);
    // The listener recomputes the bounds, which include the margin, also when the value is written
    // straight to marginObs().
    margin_.addListener(VoidCallback::bind<&GroupDrawable::onMarginChanged>(this));
}

QSizeF GroupDrawable::backgroundSize() const
{
    const QSizeF s = storedSize();
    const QMarginsF& m = margin_.peek();
    // A 200 x 100 group with margins of 10 left and right and 5 top and bottom gets a 220 x 110
    // background.
    return {s.width() + m.left() + m.right(), s.height() + m.top() + m.bottom()};
}

void GroupDrawable::setMargin(const QMarginsF& margin)
{
    // The margin is stored first because backgroundSize reads it.
    margin_.setValue(margin);
    background_->setSize(backgroundSize());
}

void GroupDrawable::replaceRectangle(std::shared_ptr<RectangleShapeDrawable>& slot,
                                     std::shared_ptr<RectangleShapeDrawable> next, const QSizeF& size)
{
    // A null replacement is ignored, so both slots keep a rectangle and the drawing code can use
    // them without a test.
    if (!next || next == slot)
        return;
    // Detach while the slot still names the old rectangle; after the move it could no longer be
    // reached here and would go on repainting the group.
    repaintObs().detachObservable(slot->repaintObs());
    slot = std::move(next);
    slot->setSize(size);
    repaintObs().attachObservable(slot->repaintObs());
    rectanglesObs_.notify();
}

void GroupDrawable::setBackground(std::shared_ptr<RectangleShapeDrawable> background)
{
    replaceRectangle(background_, std::move(background), backgroundSize());
}

void GroupDrawable::setDecoration(std::shared_ptr<RectangleShapeDrawable> decoration)
{
    replaceRectangle(decoration_, std::move(decoration), size());
}

void GroupDrawable::recalculateAspect()
{
    setAspectValue(aspectOf(storedSize()));
    background_->setSize(backgroundSize());
    decoration_->setSize(storedSize());
}

Recto GroupDrawable::calculateBounds() const
{
    const QSizeF s = storedSize();
    const Pt anchor = anchorOffset();
    // For a 200 x 100 group with an anchor offset of (100, 50) and margins of 10, the shifted
    // frame runs from (-100, -50) to (100, 50) and the result from (-110, -60) to (110, 60).
    return Recto::fromLTWH(0.0, 0.0, s.width(), s.height()).shift(QPointF(-anchor.x(), -anchor.y())).inflateEdges(margin_.peek());
}

template <class Paint>
void GroupDrawable::inBackgroundFrame(DrawCanvas& canvas, Paint paint)
{
    // The background covers the margin band: its frame starts at (-left, -top).
    canvas.save();
    canvas.translate(-margin_.peek().left(), -margin_.peek().top());
    paint(*background_);
    canvas.restore();
}

void GroupDrawable::draw(DrawCanvas& canvas)
{
    inBackgroundFrame(canvas, [&](RectangleShapeDrawable& background) { background.draw(canvas); });
}

void GroupDrawable::drawBefore(DrawCanvas& canvas)
{
    Drawable::drawBefore(canvas);
    // The painter visits the group and not its background, so each of the group's three passes has
    // to forward to the same pass of the background.
    inBackgroundFrame(canvas, [&](RectangleShapeDrawable& background) { background.drawBefore(canvas); });
}

void GroupDrawable::drawAfter(DrawCanvas& canvas)
{
    Drawable::drawAfter(canvas);
    inBackgroundFrame(canvas, [&](RectangleShapeDrawable& background) { background.drawAfter(canvas); });
}

Recto GroupDrawable::paintBounds() const
{
    const QMarginsF& m = margin_.peek();
    // The background reports its bounds from its own corner. The shift must match the one in
    // inBackgroundFrame, or the area reported would differ from the area painted.
    const QRectF background = background_->paintBounds().toQRectF().translated(-m.left(), -m.top());
    return Recto::fromRect(background.united(Drawable::paintBounds().toQRectF()));
}

QRectF GroupDrawable::paintExtent(const Matrix2D& globalMatrix) const
{
    const QMarginsF& m = margin_.peek();
    const Matrix2D backgroundFrame = globalMatrix.translated(Pt(-m.left(), -m.top()));
    // The decoration is painted as a full node, so its matrix and anchor offset count here; the
    // background is drawn directly and has only the margin shift.
    const Matrix2D decorationFrame = globalMatrix.multiplied(decoration_->matrix()).translated(-decoration_->anchorOffset());
    return Drawable::paintExtent(globalMatrix)
        .united(background_->paintExtent(backgroundFrame))
        .united(decoration_->paintExtent(decorationFrame));
}

void GroupDrawable::drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint)
{
    const QSizeF s = size();
    const Recto rect = Recto::fromRect(Recto::fromLTWH(0.0, 0.0, s.width() * scale.x(), s.height() * scale.y()));
    if (!rect.isEmpty())
        canvas.drawRect(rect.toQRectF(), paint);
}

void GroupDrawable::writeFields(JsonWriter& out) const
{
    out.key("background");
    background_->writeJson(out);
    out.key("decoration");
    decoration_->writeJson(out);
    out.key("margin");
    writeMargin(out, margin_.peek());
    Drawable::writeFields(out);
}

void GroupDrawable::readJson(const JsonRecord& map)
{
    // The margin and the common fields are restored first, since the rectangle sizes below are
    // worked out from them.
    margin_.setValue(marginFromJson(map.getMapOrEmpty("margin")));
    restoreCommon(map);
    // Read into the rectangles the group has, as a bullet reads its circle: what edits them (the
    // page's fields, older undo steps) goes on acting on the ones it shows.
    background_->readJson(map.getMapOrEmpty("background"));
    // Sized again after the read, so that the group's size and margin decide, whatever size the
    // rectangle's record carries.
    background_->setSize(backgroundSize());
    decoration_->readJson(map.getMapOrEmpty("decoration"));
    decoration_->setSize(size());
}

// --- FrameDrawable -------------------------------------------------------------------------------

FrameDrawable::FrameDrawable(ConstructKey key) : GroupDrawable(key, GroupArgs{true, QStringLiteral("Frame")}) {}

void FrameDrawable::hitTestRect(const Recto& rect, DrawableList& results, const Matrix2D* parentMatrix)
{
    if (!visible() || locked())
        return;
    const Matrix2D global = parentMatrix ? parentMatrix->multiplied(matrix()) : matrix();
    if (parent()) {
        const QSizeF s = size();
        if (rect.overlapRect(Recto::fromLTWH(0.0, 0.0, s.width(), s.height()), global)) {
            results.push_back(shared_from_this());
            // A selected frame ends the walk here, so its children are not added beside it.
            return;
        }
    }
    const auto& kids = children().peek();
    // Children are painted first to last, so the reverse walk meets the topmost one first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        (*it)->hitTestRect(rect, results, &global);
}

void registerGroupKinds(DrawableKinds& kinds)
{
    // Neither kind registers a painted factory, so createPainted returns null for both.
    kinds.add(DrawableType::group, [] { return Drawable::make<GroupDrawable>(); });
    kinds.add(DrawableType::frame, [] { return Drawable::make<FrameDrawable>(); });
}

} // namespace vandrel
