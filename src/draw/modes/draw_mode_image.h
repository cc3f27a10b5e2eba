#pragma once

#include "draw/controller/draw_mode_base.h"
#include "draw/drawables/drawable.h"
#include "draw/models/crop_rect.h"
#include "draw/models/driver.h"

#include <QImage>

#include <memory>

namespace vandrel {

class ImageBrush;
class ImageCustomPainter;

// Cropping the image a drawable's fill shows. Nine handles (one that moves the crop, four corners,
// four edges) edit a working crop; the overlay shows the whole image around the drawable, dimmed
// outside the working crop. The brush itself is never written here: the crop tool applies the
// working crop; leaving the mode otherwise drops it.
//
// The drawable's size frame shows the part of the image inside the crop the brush had when the mode
// began (the initial crop); sx and sy are drawable units per image unit. A drawable or initial crop
// without area cannot be cropped (the builder refuses the mode).
class DrawModeImage final : public DrawModeBase, public std::enable_shared_from_this<DrawModeImage> {
public:
    DrawModeImage(DrawController& controller, DrawablePtr drawable, std::shared_ptr<ImageBrush> brush);
    ~DrawModeImage() override;

    // Whether a drawable and its brush can be cropped: both have an area.
    static bool canCrop(const Drawable& drawable, const ImageBrush& brush);

    const DrawablePtr& drawable() const { return drawable_; }
    const std::shared_ptr<ImageBrush>& brush() const { return brush_; }
    const CropRect& crop() const { return crop_.peek(); }
    Observable<CropRect, NeverEqual<CropRect>>& cropObs() { return crop_; }
    void setCrop(const CropRect& crop) { crop_.setValue(crop); }
    const CropRect& dragStartCrop() const { return dragStartCrop_; }

    // The drawable's global matrix at the start, turned about the working crop's centre by its
    // rotation.
    Matrix2D globalMatrix() const;
    Matrix2D drawableMatrix() override { return globalMatrix(); }
    ControlList getControls() override;
    // One crop driver over the working crop (made anew on every call).
    std::vector<std::shared_ptr<DriverBase>> drivers();

    Pt transformLocalPositionToImageSpace(const Pt& p) const;
    Pt transformImageSpaceToLocalPosition(const Pt& q) const;
    Pt transformLocalDeltaToImageSpace(const Pt& d) const;
    // The working crop as shown in a box of `size` (the drawable's size frame, or the overlay's box):
    // the image placed by the brush's fit, the initial crop filling it.
    QRectF transformDrawableRectToCropRect(const QSizeF& size) const;

    // Moves the dragged corner `a` of the drag-start crop (image coordinates) to the scene point,
    // `b` staying; crossing `b` collapses that side instead of flipping it. The result keeps whole
    // pixels of a decoded image.
    void onDragCorner(const Pt& point, const QPointF& a, const QPointF& b);
    // Moves the working crop by a scene delta (by whole pixels of a decoded image, from where the
    // drag began).
    void onDrag(const Pt& delta);
    void onDragStart();

    std::shared_ptr<ICursorPainter> defaultCursor() override;
    void paintOverlay(QPainter& painter, const CanvasPaintContext& context) override;
    void dispose() override;
    // The frame follows what the step did to the drawable: while its size, place and crop are as
    // the mode began with them, nothing changes; otherwise a new mode over the image it shows now
    // takes this one's place (the working crop starts anew), or, when it shows none or has left the
    // page, the select mode does.
    void onUndoRedo() override;

private:
    // The image brush the drawable shows where the crop edits one: its fill's, else (a page's
    // screenshot) its decoration's; none when it is no longer on the current page.
    std::shared_ptr<ImageBrush> shownImage();
    // A crop made with the handles keeps whole pixels of the image: its edges on the image's pixel
    // grid, at least a pixel apart (where the fixed corner lies `towardFixed` of the dragged one,
    // the fixed side stays). Without a decoded image, as it is.
    CropRect onPixelGrid(const CropRect& crop, const QPointF& towardFixed) const;
    ControlPtr cornerHandle(int corner);
    ControlPtr edgeHandle(int edge);
    ControlPtr moveHandle();

    DrawablePtr drawable_;
    std::shared_ptr<ImageBrush> brush_;
    Matrix2D startMatrix_;
    QSizeF size_;
    CropRect initialCrop_;
    CropRect dragStartCrop_ = CropRect::zero();
    // How far the move handle has carried the crop since its drag began, in image coordinates.
    Pt moved_;
    Observable<CropRect, NeverEqual<CropRect>> crop_;
    // The painter of the image last shown (it darkens its copy once).
    std::shared_ptr<const QImage> paintedImage_;
    std::unique_ptr<ImageCustomPainter> imagePainter_;
    bool attached_ = true;
};

// The working crop of the image mode, for the crop tool's panel.
class ImageCropDriver final : public Driver<CropRect> {
public:
    explicit ImageCropDriver(const std::shared_ptr<DrawModeImage>& mode);
};

} // namespace vandrel
