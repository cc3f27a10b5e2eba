#pragma once

#include "core/async/run_in_pool.h"
#include "draw/common/alignment.h"
#include "draw/models/brush.h"
#include "draw/models/crop_rect.h"

#include <QImage>
#include <vector>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

struct ImageBrushOptions {
    BoxFit imageFit = BoxFit::fill;
    FilterQuality imageFilterQuality = FilterQuality::medium;
    Alignment alignment = Alignment::center();
    TileMode tileMode = TileMode::decal;
    // None: the whole image.
    std::optional<CropRect> cropRect = std::nullopt;
};

using ImagePtr = std::shared_ptr<const QImage>;

// An image file as a brush. The file is decoded off the UI thread (every change of the path starts
// a new load; a load that a newer one has overtaken is dropped), the part inside the crop is cut
// out, and the paint is a texture of that part placed in the rectangle by the fit and alignment.
// Until the cropped image exists the brush cannot paint.
class DriverBase;

class ImageBrush final : public Brush {
public:
    // Whether the brush reads its file itself, or is given the image (`takeImage`) by whoever has it
    // decoded already: a paste decodes each image to check it.
    enum class Loading { reads, given };

    explicit ImageBrush(std::optional<QString> imagePath, ImageBrushOptions options = {}, Loading loading = Loading::reads);

    BrushType painterType() const override { return BrushType::image; }

    const std::optional<QString>& imagePath() const { return imagePath_.peek(); }
    void setImagePath(std::optional<QString> path) { imagePath_.setValue(std::move(path)); }
    const ImagePtr& loadedImage() const { return loadedImage_.peek(); }
    const ImagePtr& croppedImage() const { return croppedImage_.peek(); }
    Observable<ImagePtr>& croppedImageObs() { return croppedImage_; }

    ImageFitMode imageFitMode() const { return imageFitMode_.peek(); }
    // fit: contain and decal; fill: fill and decal; tile: scaleDown and repeated.
    void setImageFitMode(ImageFitMode mode);
    Observable<ImageFitMode>& imageFitModeObs() { return imageFitMode_; }
    BoxFit imageFit() const { return imageFit_.peek(); }
    FilterQuality imageFilterQuality() const { return imageFilterQuality_.peek(); }
    Alignment alignment() const { return alignment_.peek(); }
    TileMode tileMode() const { return tileMode_.peek(); }
    void setTileMode(TileMode mode) { tileMode_.setValue(mode); }
    const CropRect& cropRect() const { return cropRect_.peek(); }
    void setCropRect(const CropRect& crop) { cropRect_.setValue(crop); }

    // Called with every image a load brings; set after the image is there, it is called at once
    // (and not kept).
    void setOnImageLoaded(std::function<void(const QImage&)> callback);
    // The image of the path, decoded elsewhere: taken as a load would take it (a load still running
    // is overtaken).
    void takeImage(ImagePtr image) { imageLoaded(++generation_, std::move(image)); }

    // One driver of the fit mode, reading and writing it through its setter; made on first use. On a
    // brush not held by a shared pointer the driver is inert.
    const std::vector<std::shared_ptr<DriverBase>>& drivers();

    void writeFields(JsonWriter& out) const override;
    std::shared_ptr<Brush> clone() const override;
    // The file is read again only when the record names another one; the crop is cut again only
    // when it differs.
    bool restore(const JsonRecord& record) override;
    // Whether its load waits for the read that made it to be started (OffThreadRead).
    bool isHeld() const { return held_; }
    // A missing "cropRect" reads as the whole image.
    static std::shared_ptr<ImageBrush> fromJson(const JsonRecord& record);
    static std::shared_ptr<ImageBrush> fromJson(const JsonMap& map);

protected:
    bool configurePaint(Paint& paint, const QRectF& rect) override;

private:
    // What a record of an image brush holds, for a new brush and for one restored in place.
    static std::optional<QString> pathOf(const JsonRecord& record);
    static ImageBrushOptions optionsOf(const JsonRecord& record);
    // The fit mode a fit stands for where none is stored.
    static ImageFitMode fitModeOf(BoxFit fit) { return fit == BoxFit::fill ? ImageFitMode::fill : ImageFitMode::fit; }
    void onImagePathChanged() { loadImage(); }
    void onCropRectChanged();
    void loadImage();
    void imageLoaded(std::uint64_t generation, ImagePtr image);

    Observable<std::optional<QString>> imagePath_;
    Observable<ImagePtr> loadedImage_;
    Observable<ImagePtr> croppedImage_;
    Observable<ImageFitMode> imageFitMode_;
    Observable<BoxFit> imageFit_;
    Observable<FilterQuality> imageFilterQuality_;
    Observable<Alignment> alignment_;
    Observable<TileMode> tileMode_;
    // A crop is a value without equality: setting one always notifies.
    Observable<CropRect, NeverEqual<CropRect>> cropRect_;
    std::function<void(const QImage&)> onImageLoaded_;
    std::uint64_t generation_ = 0;
    std::optional<std::vector<std::shared_ptr<DriverBase>>> drivers_;
    QImage mirroredTile_;
    bool held_ = false;
    // Loads report back through it, to the thread of the first load; they stop when the brush ends.
    std::unique_ptr<ReplyChannelOwner> replies_;
};

} // namespace vandrel
