/*
 * Edits a working crop through handles on the canvas and draws it over the whole image. A pointer
 * position goes from the scene through the inverse of globalMatrix() into the drawable's frame,
 * and from there, by the scale of the initial crop, into fractions of the image. There
 * onDragCorner or onDrag works out a new crop and stores it in crop_, which repaints the overlay.
 * Both start from the snapshot that onDragStart takes, so that call has to come first. Place, size
 * and initial crop are captured once, at construction, and onUndoRedo changes the mode when the
 * drawable no longer matches them.
 */
#include "draw/modes/draw_mode_image.h"

#include "draw/controller/draw_controller.h"
#include "draw/drawables/drawable_controls.h"
#include "draw/drawables/group_drawable.h"
#include "draw/models/box_fit.h"
#include "draw/models/control_drawer_painters.h"
#include "draw/models/cursors.h"
#include "draw/models/image_brush.h"
#include "draw/models/image_custom_painter.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_select.h"

#include <QPainter>

#include <cmath>
#include <limits>
#include <numbers>

namespace vandrel {

namespace {

constexpr double kPi = std::numbers::pi;
// Returned as the distance of a handle whose mode is gone, so that no pointer position counts as
// near it.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Zero, and also NaN, gives 0, so a side without extent never has the same sign as one that has
// some.
double signOf(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// Rounds the edges, not the width and height, so a shared edge lands on the same pixel from both
// sides: 10.4 to 20.6 becomes 10 to 21, which is 11 wide, though the unrounded width is 10.2.
PlainRect roundedEdges(const PlainRect& r)
{
    return {std::round(r.left()), std::round(r.top()), std::round(r.right()), std::round(r.bottom())};
}

// Width and height end up as divisors in the coordinate conversions, hence the refusal of zero,
// NaN and infinity. Negative extents pass.
bool hasArea(double w, double h)
{
    return std::isfinite(w) && std::isfinite(h) && w != 0.0 && h != 0.0;
}

// The corners of a crop handle: bottom-right, top-left, top-right, bottom-left.
struct CornerSpec {
    ControlDrawerCornerType type;
    double cursorAngle;
};
// The index into this table is the corner number that cornerOf and draggedAndFixed switch on, so
// all three have to keep the same order. Opposite corners share a cursor angle because they
// stretch along the same diagonal.
constexpr CornerSpec kCorners[4] = {{ControlDrawerCornerType::bottomRight, -kPi / 4.0},
                                    {ControlDrawerCornerType::topLeft, -kPi / 4.0},
                                    {ControlDrawerCornerType::topRight, kPi / 4.0},
                                    {ControlDrawerCornerType::bottomLeft, kPi / 4.0}};

QPointF cornerOf(const QRectF& r, int corner)
{
    switch (corner) {
    case 0: return r.bottomRight();
    case 1: return r.topLeft();
    case 2: return r.topRight();
    default: return r.bottomLeft();
    }
}

// The crop corner a handle drags and the one that stays.
std::pair<QPointF, QPointF> draggedAndFixed(const CropRect& c, int corner)
{
    switch (corner) {
    case 0: return {c.bottomRight(), c.topLeft()};
    case 1: return {c.topLeft(), c.bottomRight()};
    case 2: return {c.topRight(), c.bottomLeft()};
    default: return {c.bottomLeft(), c.topRight()};
    }
}

} // namespace

// The later initializers read drawable_ and brush_, not the parameters, which have been moved from
// by then. This relies on both members being declared first in the class.
DrawModeImage::DrawModeImage(DrawController& controller, DrawablePtr drawable, std::shared_ptr<ImageBrush> brush)
    : DrawModeBase(controller), drawable_(std::move(drawable)), brush_(std::move(brush)),
      startMatrix_(drawable_->calculateGlobalMatrix()), size_(drawable_->size()), initialCrop_(brush_->cropRect()),
      crop_(brush_->cropRect())
{
    overlayRepaint().attachObservable(crop_);
    overlayRepaint().attachObservable(brush_->croppedImageObs());
    overlayRepaint().attachObservable(controller.viewer());
}

DrawModeImage::~DrawModeImage() = default;

bool DrawModeImage::canCrop(const Drawable& drawable, const ImageBrush& brush)
{
    const QSizeF size = drawable.size();
    const CropRect& crop = brush.cropRect();
    return hasArea(size.width(), size.height()) && hasArea(crop.width(), crop.height());
}

// Undoes the constructor's three attachments. The flag lets it be called again without detaching
// twice.
void DrawModeImage::dispose()
{
    if (!attached_)
        return;
    attached_ = false;
    overlayRepaint().detachObservable(crop_);
    overlayRepaint().detachObservable(brush_->croppedImageObs());
    overlayRepaint().detachObservable(controller().viewer());
}

std::shared_ptr<ImageBrush> DrawModeImage::shownImage()
{
    const auto imageOf = [](const Drawable& node) {
        const auto& painter = node.fillPainter();
        return painter ? std::dynamic_pointer_cast<ImageBrush>(painter->brush()) : nullptr;
    };
    // Climbs the parents until the current page's root. A drawable taken out by an undo, or one on
    // another page, runs out of parents first and ends with null.
    const auto& root = controller().drawableController().root();
    const Drawable* above = drawable_.get();
    while (above && above != root.get())
        above = above->parent();
    if (!above)
        return nullptr;
    // The fill has precedence; a group's decoration is looked at only when the fill has no image
    // brush.
    if (auto brush = imageOf(*drawable_))
        return brush;
    const auto group = std::dynamic_pointer_cast<GroupDrawable>(drawable_);
    return group && group->decoration() ? imageOf(*group->decoration()) : nullptr;
}

// The comparisons are exact on purpose: the stored values are copies of the same properties, so a
// step that left them alone gives identical numbers.
void DrawModeImage::onUndoRedo()
{
    const std::shared_ptr<ImageBrush> shown = shownImage();
    const CropRect& crop = brush_->cropRect();
    const QSizeF size = drawable_->size();
    if (shown == brush_ && crop.rect() == initialCrop_.rect() && crop.rotation() == initialCrop_.rotation() &&
        size.width() == size_.width() && size.height() == size_.height() &&
        drawable_->calculateGlobalMatrix() == startMatrix_)
        return;
    DrawModeBuilder builder(controller());
    // The builder can also give no image mode, for example for a crop without area, and then
    // selecting takes over just as when no image is shown.
    std::shared_ptr<IDrawMode> next = shown ? builder.image(drawable_, shown) : nullptr;
    if (!next)
        next = builder.select();
    // Has to stay the last statement, since this call puts another mode in the place of this one.
    controller().setMode(std::move(next));
}

std::shared_ptr<ICursorPainter> DrawModeImage::defaultCursor()
{
    return cursorPainterFor(CursorType::normal);
}

// --- geometry --------------------------------------------------------------------------------------

Matrix2D DrawModeImage::globalMatrix() const
{
    // Moves the crop's centre to the origin, turns, and moves it back, so the centre keeps its
    // place in the scene. With a rotation of 0 the two shifts cancel and the start matrix comes
    // out. The result follows the working crop, so it can change with each move of a drag.
    const CropRect& crop = crop_.peek();
    const QPointF centre = crop.center();
    const Pt c = transformImageSpaceToLocalPosition(Pt(centre.x(), centre.y()));
    Matrix2D m = startMatrix_.translated(c);
    m.rotateBy(crop.rotation());
    m.translateBy(-c);
    return m;
}

// Example: with a drawable 200 wide and an initial crop from 0.25 with width 0.5, sx is 400, and
// local x 100 becomes 100 / 400 + 0.25 = 0.5, the middle of the image. The division needs an
// initial crop and a size with area, which canCrop checks.
Pt DrawModeImage::transformLocalPositionToImageSpace(const Pt& p) const
{
    const double sx = size_.width() / initialCrop_.width();
    const double sy = size_.height() / initialCrop_.height();
    return {p.x() / sx + initialCrop_.left(), p.y() / sy + initialCrop_.top()};
}

Pt DrawModeImage::transformImageSpaceToLocalPosition(const Pt& q) const
{
    const double sx = size_.width() / initialCrop_.width();
    const double sy = size_.height() / initialCrop_.height();
    return {(q.x() - initialCrop_.left()) * sx, (q.y() - initialCrop_.top()) * sy};
}

// A delta has no origin, so only the scale applies and the initial crop's left and top stay out of
// it.
Pt DrawModeImage::transformLocalDeltaToImageSpace(const Pt& d) const
{
    const double sx = size_.width() / initialCrop_.width();
    const double sy = size_.height() / initialCrop_.height();
    return {d.x() / sx, d.y() / sy};
}

QRectF DrawModeImage::transformDrawableRectToCropRect(const QSizeF& size) const
{
    // Until an image is decoded, the box itself stands in for the image size.
    QSizeF imageSize = size;
    if (const ImagePtr& image = brush_->loadedImage(); image && !image->isNull())
        imageSize = QSizeF(image->size());
    const QSizeF d = fittedImageSize(brush_->imageFit(), imageSize, size);
    // Scales by the initial crop, not the working one, so the frame stays put while the crop moves
    // in it. Example: if the fitted width equals a box of 200 and the initial crop runs from 0.25
    // with width 0.5, kx is 400; a working crop from 0.35 with width 0.3 then shows at x 40, 120
    // wide.
    const double kx = d.width() / initialCrop_.width();
    const double ky = d.height() / initialCrop_.height();
    const CropRect& c = crop_.peek();
    return {(size.width() - d.width()) / 2.0 + (c.left() - initialCrop_.left()) * kx,
            (size.height() - d.height()) / 2.0 + (c.top() - initialCrop_.top()) * ky, c.width() * kx,
            c.height() * ky};
}

void DrawModeImage::onDragCorner(const Pt& point, const QPointF& a, const QPointF& b)
{
    // The matrix is that of the working crop as the previous move left it, while a, b and the
    // start edges come from the drag-start crop.
    const Pt p = transformLocalPositionToImageSpace(globalMatrix().invertTransformPoint(point));
    const double w = size_.width();
    const double h = size_.height();
    const QPointF d0 = b - a;
    // Compared with d0, which points from the dragged corner to the fixed one, this tells whether
    // the pointer has crossed over. A pointer exactly on the fixed corner's coordinate gives 0 and
    // counts as crossed too.
    QPointF d1(b.x() - p.x(), b.y() - p.y());
    // Crossing the fixed corner collapses that side to one drawable unit instead of flipping it.
    if (signOf(d0.x()) != signOf(d1.x()))
        d1.setX(1.0 / w);
    if (signOf(d0.y()) != signOf(d1.y()))
        d1.setY(1.0 / h);
    const double width = std::abs(d1.x());
    const double height = std::abs(d1.y());
    const CropRect& start = dragStartCrop_;
    double left = start.left();
    double top = start.top();
    // How far the pointer is from where the dragged corner started. The factor below lets it move
    // the left or top edge only when that edge is the dragged one: a left edge dragged from 0.2 to
    // 0.3 with the right at 0.8 gives 0.2 + 0.1 * 0.6 / 0.6 = 0.3.
    const QPointF m(p.x() - a.x(), p.y() - a.y());
    if (std::isfinite(m.x()) && std::isfinite(m.y())) {
        // 0 where the fixed side is the left (top) one, 1 where it is the right (bottom) one; a
        // drag-start crop without width (height) keeps its side.
        if (d0.x() != 0.0)
            left = start.left() + m.x() * (b.x() - start.left()) / d0.x();
        if (d0.y() != 0.0)
            top = start.top() + m.y() * (b.y() - start.top()) / d0.y();
        // Matches the collapsed width set above, so the far edge still meets the fixed corner.
        // With w 200, a fixed right edge at 0.8 and the pointer at 0.9, left becomes 0.795 and
        // width 0.005.
        if (left > b.x())
            left = b.x() - 1.0 / w;
        if (top > b.y())
            top = b.y() - 1.0 / h;
    }
    crop_.setValue(onPixelGrid(CropRect::fromLTWH(left, top, width, height, start.rotation()), d0));
}

void DrawModeImage::onDrag(const Pt& delta)
{
    const Pt d = transformLocalDeltaToImageSpace(globalMatrix().invertTransformDirection(delta));
    // Sums the unrounded moves and rounds only the total. On an image 1000 pixels wide, three
    // moves of 0.0004 total 0.4, 0.8 and 1.2 pixels and carry the crop by one; rounded one by one
    // they would never move it.
    moved_ = moved_ + d;
    const ImagePtr& image = brush_->loadedImage();
    if (!image || image->isNull()) {
        crop_.setValue(dragStartCrop_.translate(moved_.x(), moved_.y()));
        return;
    }
    // By whole pixels, so that the crop keeps its size in pixels.
    const QSize size = image->size();
    // The drag-start edges are rounded once and shifted by whole numbers, so the width and height
    // in pixels stay the same during the whole drag.
    const PlainRect start = roundedEdges(dragStartCrop_.toPixels(size));
    const double dx = std::round(moved_.x() * size.width());
    const double dy = std::round(moved_.y() * size.height());
    crop_.setValue(CropRect::fromPixels(PlainRect(start.left() + dx, start.top() + dy, start.right() + dx,
                                                  start.bottom() + dy),
                                        size, dragStartCrop_.rotation()));
}

// Each handle calls this when its drag begins. Measuring from this snapshot and not from the last
// result keeps rounding from building up, and lets a side that collapsed open again when the
// pointer comes back.
void DrawModeImage::onDragStart()
{
    dragStartCrop_ = crop_.peek();
    moved_ = Pt();
}

CropRect DrawModeImage::onPixelGrid(const CropRect& crop, const QPointF& towardFixed) const
{
    const ImagePtr& image = brush_->loadedImage();
    if (!image || image->isNull())
        return crop;
    const QSize size = image->size();
    const PlainRect pixels = roundedEdges(crop.toPixels(size));
    double left = pixels.left();
    double top = pixels.top();
    double right = pixels.right();
    double bottom = pixels.bottom();
    // At least one pixel: the fixed side stays, the dragged one gives way.
    if (right - left < 1.0) {
        if (towardFixed.x() > 0.0)
            left = right - 1.0;
        else
            right = left + 1.0;
    }
    if (bottom - top < 1.0) {
        if (towardFixed.y() > 0.0)
            top = bottom - 1.0;
        else
            bottom = top + 1.0;
    }
    return CropRect::fromPixels(PlainRect(left, top, right, bottom), size, crop.rotation());
}

// --- handles ---------------------------------------------------------------------------------------

ControlPtr DrawModeImage::cornerHandle(int corner)
{
    // The callbacks hold the mode weakly, so a control that outlives it does nothing instead of
    // keeping it alive. shared_from_this also means that the mode must already be owned by a
    // shared_ptr, so handles can't be made in the constructor.
    std::weak_ptr<DrawModeImage> weak = shared_from_this();
    auto drag = [weak, corner](const ControlDrag& d) {
        if (auto mode = weak.lock()) {
            const auto [a, b] = draggedAndFixed(mode->dragStartCrop(), corner);
            mode->onDragCorner(d.position, a, b);
        }
    };
    auto distance = [weak, corner](const Matrix2D& matrix, const Pt& point) {
        auto mode = weak.lock();
        if (!mode)
            return kInfinity;
        // Measured after the matrix has been applied, in the space of the pointer, so zoom and
        // rotation of the drawable are accounted for.
        const QPointF c = cornerOf(mode->transformDrawableRectToCropRect(mode->size_), corner);
        const Pt shown = matrix.transformPoint(Pt(c.x(), c.y()));
        return std::hypot(point.x() - shown.x(), point.y() - shown.y());
    };
    auto draw = [weak, corner](QPainter& painter, const Recto& rect, const ControlDrawerPainterBase& look) {
        auto mode = weak.lock();
        if (!mode)
            return;
        // The overlay passes its own box in view units, so the crop is laid out again for that
        // size rather than for the drawable's.
        const QRectF shown = mode->transformDrawableRectToCropRect(rect.size()).translated(rect.left(), rect.top());
        Control::drawDefault(painter, Recto::fromCenter(cornerOf(shown, corner)), look);
    };
    auto cursor = std::make_shared<CursorPainterScale>(
        [weak] {
            auto mode = weak.lock();
            return mode ? mode->globalMatrix() : Matrix2D();
        },
        kCorners[corner].cursorAngle);
    // A drag changes only the working crop and not the document, hence no undo step is recorded.
    return std::make_shared<Control>(
        std::move(cursor), std::move(drag), std::move(distance), std::vector<std::weak_ptr<Drawable>>{drawable_}, 10.0,
        Control::Options{.painter = std::make_shared<ControlDrawerCornerPainter>(kCorners[corner].type),
                         .onDragStart = [weak](const Pt&) {
                             if (auto mode = weak.lock())
                                 mode->onDragStart();
                         },
                         .onDraw = std::move(draw),
                         .recordsUndo = false});
}

ControlPtr DrawModeImage::edgeHandle(int edge)
{
    // Left, right, top, bottom: the pointer gives one coordinate, the shown crop the other.
    std::weak_ptr<DrawModeImage> weak = shared_from_this();
    auto drag = [weak, edge](const ControlDrag& d) {
        auto mode = weak.lock();
        if (!mode)
            return;
        // An edge drag is turned into a corner drag that moves along one axis. For the right edge
        // of a shown crop spanning 40 to 160 and 10 to 90, a pointer at x 150 gives the local
        // point (150, 90): the bottom-right corner moves sideways and its y stays.
        const Matrix2D matrix = mode->globalMatrix();
        const Pt q = matrix.invertTransformPoint(d.position);
        const QRectF shown = mode->transformDrawableRectToCropRect(mode->size_);
        const CropRect& start = mode->dragStartCrop();
        Pt local;
        bool far = false;
        switch (edge) {
        case 0: local = Pt(q.x(), shown.top()); break;
        case 1: local = Pt(q.x(), shown.bottom()); far = true; break;
        case 2: local = Pt(shown.left(), q.y()); break;
        default: local = Pt(shown.right(), q.y()); far = true; break;
        }
        const QPointF a = far ? start.bottomRight() : start.topLeft();
        const QPointF b = far ? start.topLeft() : start.bottomRight();
        // onDragCorner expects a scene point and inverts the same matrix, as the crop has not
        // changed in between.
        mode->onDragCorner(matrix.transformPoint(local), a, b);
    };
    auto distance = [weak, edge](const Matrix2D& matrix, const Pt& point) {
        auto mode = weak.lock();
        if (!mode)
            return kInfinity;
        const QRectF r = mode->transformDrawableRectToCropRect(mode->size_);
        QPointF a;
        QPointF b;
        switch (edge) {
        case 0: a = r.topLeft(); b = r.bottomLeft(); break;
        case 1: a = r.topRight(); b = r.bottomRight(); break;
        case 2: a = r.topLeft(); b = r.topRight(); break;
        default: a = r.bottomLeft(); b = r.bottomRight(); break;
        }
        // Both ends are transformed before measuring, so the edge is matched along its whole
        // length even on a turned drawable.
        return distanceToSegment(matrix.transformPoint(Pt(a.x(), a.y())), matrix.transformPoint(Pt(b.x(), b.y())),
                                 point);
    };
    auto cursor = std::make_shared<CursorPainterScale>(
        [weak] {
            auto mode = weak.lock();
            return mode ? mode->globalMatrix() : Matrix2D();
        },
        edge < 2 ? -kPi / 2.0 : 0.0);
    return std::make_shared<Control>(std::move(cursor), std::move(drag), std::move(distance),
                                     std::vector<std::weak_ptr<Drawable>>{drawable_}, 10.0,
                                     Control::Options{.priority = -1, .onDragStart = [weak](const Pt&) {
                                                          if (auto mode = weak.lock())
                                                              mode->onDragStart();
                                                      },
                                                      .recordsUndo = false});
}

ControlPtr DrawModeImage::moveHandle()
{
    std::weak_ptr<DrawModeImage> weak = shared_from_this();
    auto drag = [weak](const ControlDrag& d) {
        if (auto mode = weak.lock())
            mode->onDrag(d.delta);
    };
    auto distance = [weak](const Matrix2D& matrix, const Pt& point) {
        auto mode = weak.lock();
        if (!mode)
            return kInfinity;
        // Here the pointer is brought into the drawable's frame, where the crop is an upright
        // rectangle, so this distance is in local units.
        const Pt local = matrix.invertTransformPoint(point);
        return distanceToRect(Recto::fromRect(mode->transformDrawableRectToCropRect(mode->size_)), local);
    };
    auto draw = [weak](QPainter& painter, const Recto& rect, const ControlDrawerPainterBase& look) {
        if (auto mode = weak.lock())
            Control::drawDefault(
                painter,
                Recto::fromRect(mode->transformDrawableRectToCropRect(rect.size()).translated(rect.left(), rect.top())),
                look);
    };
    // The crop's area borders on all the edges and corners, so its priority differs from the edge
    // handles' -1 where they overlap.
    return std::make_shared<Control>(CursorPainterMove::shared(), std::move(drag), std::move(distance),
                                     std::vector<std::weak_ptr<Drawable>>{drawable_}, 0.0,
                                     Control::Options{.priority = -2,
                                                      .painter = std::make_shared<ControlDrawerRectPainter>(),
                                                      .onDragStart = [weak](const Pt&) {
                                                          if (auto mode = weak.lock())
                                                              mode->onDragStart();
                                                      },
                                                      .onDraw = std::move(draw),
                                                      .recordsUndo = false});
}

// The handles are built anew on each call and keep no state of their own; what a drag needs lives
// in the mode. The overlay draws in this order, with the move rectangle first and the corners over
// it.
ControlList DrawModeImage::getControls()
{
    return {moveHandle(),    cornerHandle(0), cornerHandle(1), cornerHandle(2), cornerHandle(3),
            edgeHandle(0),   edgeHandle(1),   edgeHandle(2),   edgeHandle(3)};
}

std::vector<std::shared_ptr<DriverBase>> DrawModeImage::drivers()
{
    return {std::make_shared<ImageCropDriver>(shared_from_this())};
}

// Reads and writes go straight to the working crop through crop() and setCrop(), so a value set
// here is not put on the pixel grid. The mode must not be null, as its observable is taken at
// once.
ImageCropDriver::ImageCropDriver(const std::shared_ptr<DrawModeImage>& mode)
    : Driver<CropRect>(
          mode, [](DrawModeImage& m) { return m.crop(); }, mode->cropObs(),
          [](DrawModeImage& m, CropRect crop) { m.setCrop(crop); })
{
}

// --- the overlay -----------------------------------------------------------------------------------

void DrawModeImage::paintOverlay(QPainter& painter, const CanvasPaintContext& context)
{
    const ImagePtr& image = brush_->loadedImage();
    if (!image || image->isNull())
        return;
    // Only the offset and the two diagonal factors are used, so the scene-to-view transform has to
    // be free of rotation and shear.
    const QTransform& t = context.sceneToView;
    const Matrix2D view(Pt(t.dx(), t.dy()), 0.0, Pts(Pt(t.m11(), t.m22(), 1.0)));
    const Matrix2D placed = view * startMatrix_;
    const Pts scale = startMatrix_.scaling();
    // The box takes the lengths of all scales and the painter only the signs, so the painter
    // itself never zooms. With a size of 200 by 100, zoom 2 and scaling (-1.5, 1) the box is 600
    // by 200 and the painter mirrors x.
    const QSizeF box(size_.width() * std::abs(t.m11()) * std::abs(scale.x()),
                     size_.height() * std::abs(t.m22()) * std::abs(scale.y()));

    painter.save();
    painter.translate(placed.position().x(), placed.position().y());
    painter.rotate(startMatrix_.rotation() * 180.0 / kPi);
    // A zero scale becomes 1, since a factor of 0 would leave the painter with a transform that
    // can't be inverted.
    painter.scale(signOf(scale.x()) == 0.0 ? 1.0 : signOf(scale.x()), signOf(scale.y()) == 0.0 ? 1.0 : signOf(scale.y()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The whole image dimmed, placed so that the initial crop fills the box; the working crop
    // again at full strength.
    if (paintedImage_ != image || !imagePainter_) {
        paintedImage_ = image;
        imagePainter_ = std::make_unique<ImageCustomPainter>(*image, initialCrop_, crop_.peek());
    }
    imagePainter_->setEditedCrop(crop_.peek());
    imagePainter_->paint(painter, box);

    const Recto rect = Recto::fromLTWH(0.0, 0.0, box.width(), box.height());
    for (const ControlPtr& control : getControls())
        if (control->painter() && control->isEnabled())
            control->draw(painter, rect);
    painter.restore();
}

} // namespace vandrel
