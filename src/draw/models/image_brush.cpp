#include "draw/models/image_brush.h"

#include "core/except.h"
#include "core/logger.h"
#include "draw/common/recto.h"
#include "draw/models/driver.h"
#include "draw/models/box_fit.h"
#include "draw/models/off_thread_read.h"
#include "draw/models/value_json.h"
#include "entities/image_extensions.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <stop_token>
#include <utility>

namespace vandrel {

namespace {

// Far beyond any image QImage can hold, and small enough that a crop's edges stay within int.
constexpr double kMaxCropPixels = 1 << 24;

// What a worker thread made of an image file: the image, or why there is none.
struct DecodedImageFile {
    ImagePtr image;
    std::string failure;
};

DecodedImageFile decodeImageFile(const QString& path)
{
    DecodedImageFile out;
    try {
        if (!QFileInfo(path).isFile())
            out.failure = "Not an image file: " + path.toStdString();
        else
            out.image = std::make_shared<const QImage>(readImageFile(path));
    } catch (const std::exception& e) {
        out.failure = e.what();
    }
    return out;
}

// The image repeated mirrored: one tile of it, twice as wide and high, repeats as a mirror does.
QImage mirroredTile(const QImage& image)
{
    QImage tile(image.width() * 2, image.height() * 2, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.drawImage(0, 0, image);
    p.drawImage(image.width(), 0, image.mirrored(true, false));
    p.drawImage(0, image.height(), image.mirrored(false, true));
    p.drawImage(image.width(), image.height(), image.mirrored(true, true));
    return tile;
}

} // namespace

ImageBrush::ImageBrush(std::optional<QString> imagePath, ImageBrushOptions options, Loading loading)
    : imagePath_(std::move(imagePath)), imageFitMode_(fitModeOf(options.imageFit)),
      imageFit_(options.imageFit), imageFilterQuality_(options.imageFilterQuality), alignment_(options.alignment),
      tileMode_(options.tileMode), cropRect_(options.cropRect.value_or(CropRect::whole()))
{
    attachSetting(imagePath_);
    attachSetting(imageFit_);
    attachSetting(imageFilterQuality_);
    attachSetting(alignment_);
    attachSetting(tileMode_);
    attachSetting(cropRect_);
    attachSetting(loadedImage_);
    attachSetting(croppedImage_);
    imagePath_.addListener(VoidCallback::bind<&ImageBrush::onImagePathChanged>(this));
    cropRect_.addListener(VoidCallback::bind<&ImageBrush::onCropRectChanged>(this));
    if (loading != Loading::reads)
        return;
    // Made by a read: the load answers to the thread that starts it, the one that shows the brush.
    if (OffThreadRead* read = OffThreadRead::current()) {
        held_ = true;
        read->hold(lifeToken(), [this] {
            held_ = false;
            loadImage();
        });
        return;
    }
    loadImage();
}

void ImageBrush::setImageFitMode(ImageFitMode mode)
{
    imageFitMode_.setValue(mode);
    switch (mode) {
    case ImageFitMode::fit:
        imageFit_.setValue(BoxFit::contain);
        tileMode_.setValue(TileMode::decal);
        break;
    case ImageFitMode::fill:
        imageFit_.setValue(BoxFit::fill);
        tileMode_.setValue(TileMode::decal);
        break;
    case ImageFitMode::tile:
        imageFit_.setValue(BoxFit::scaleDown);
        tileMode_.setValue(TileMode::repeated);
        break;
    }
}

void ImageBrush::setOnImageLoaded(std::function<void(const QImage&)> callback)
{
    if (!callback)
        return;
    if (const ImagePtr& image = loadedImage_.peek())
        callback(*image);
    else
        onImageLoaded_ = std::move(callback);
}

void ImageBrush::loadImage()
{
    // Held: the hold starts it, on the thread that will show it.
    if (held_)
        return;
    if (!replies_)
        replies_ = std::make_unique<ReplyChannelOwner>();
    const std::uint64_t generation = ++generation_;
    const std::optional<QString>& path = imagePath_.peek();
    if (!path) {
        imageLoaded(generation, nullptr);
        return;
    }
    // The file is decoded off the UI thread; the reply runs only while this brush lives, and a decode
    // still queued once it has gone (a large drawing's thousands, as the program ends) is left out.
    ThreadReply<DecodedImageFile> decoded =
        runInPool<DecodedImageFile>(replies_->channel(), [file = *path](std::stop_token stop) {
            return stop.stop_requested() ? DecodedImageFile{} : decodeImageFile(file);
        });
    decoded.onDone([this, generation](const ThreadReply<DecodedImageFile>& done) {
        if (done.isFailed())
            return;
        if (!done.value().failure.empty())
            Logger::global().info("Image brush: " + done.value().failure);
        imageLoaded(generation, done.value().image);
    });
}

void ImageBrush::imageLoaded(std::uint64_t generation, ImagePtr image)
{
    if (generation != generation_ || image == loadedImage_.peek())
        return;
    loadedImage_.setValue(image);
    if (image && onImageLoaded_)
        onImageLoaded_(*image);
    onCropRectChanged();
}

void ImageBrush::onCropRectChanged()
{
    croppedImage_.setValue(nullptr);
    mirroredTile_ = QImage();
    const ImagePtr& loaded = loadedImage_.peek();
    if (!loaded || loaded->isNull())
        return;
    // Edges on whole pixels stay whole: a crop made on the pixel grid keeps exactly its pixels.
    const PlainRect crop = cropRect_.peek().usable().toPixels(loaded->size());
    const double left = std::min(crop.left(), crop.right());
    const double top = std::min(crop.top(), crop.bottom());
    const double width = std::abs(crop.width());
    const double height = std::abs(crop.height());
    // Less than one pixel cannot become an image, and no image has more than kMaxCropPixels on a
    // side (a damaged document may ask for it): the brush then paints nothing.
    const auto inRange = [](double v) { return std::abs(v) <= kMaxCropPixels; };
    if (!(width >= 1.0) || !(height >= 1.0) || !inRange(width) || !inRange(height) || !inRange(left) ||
        !inRange(top))
        return;
    const QRect source(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                       static_cast<int>(width), static_cast<int>(height));
    // The whole image (a screenshot in its page, the usual case) is shared rather than copied: a
    // copy of a 4K screenshot holds the first frame of a record back by tens of milliseconds.
    if (source == loaded->rect()) {
        croppedImage_.setValue(loaded);
        return;
    }
    const QRect inside = source.intersected(loaded->rect());
    if (inside == source) {
        croppedImage_.setValue(std::make_shared<const QImage>(loaded->copy(source)));
        return;
    }
    // A crop reaching past the image: what lies outside it is empty, not the black that a copy of
    // an opaque image fills in.
    QImage part(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (part.isNull())
        return;
    part.fill(Qt::transparent);
    if (!inside.isEmpty()) {
        QPainter painter(&part);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(inside.topLeft() - source.topLeft(), *loaded, inside);
    }
    croppedImage_.setValue(std::make_shared<const QImage>(std::move(part)));
}

bool ImageBrush::configurePaint(Paint& paint, const QRectF& rect)
{
    const ImagePtr& image = croppedImage_.peek();
    if (!image || image->isNull()) {
        paint.clearShader();
        return false;
    }
    const double w = image->width();
    const double h = image->height();
    QTransform matrix;
    QRectF placed;
    if (imageFit_.peek() == BoxFit::none) {
        const CropRect c = cropRect_.peek().usable();
        const double sx = rect.width() / ((c.right() - c.left()) * w);
        const double sy = rect.height() / ((c.bottom() - c.top()) * h);
        matrix = QTransform::fromTranslate(-c.left() * w, -c.top() * h) * QTransform::fromScale(sx, sy);
        placed = matrix.mapRect(QRectF(0, 0, w, h));
    } else {
        const Recto box = Recto::fromRect(rect);
        const QSizeF fitted = fittedImageSize(imageFit_.peek(), QSizeF(w, h), box.size());
        placed = box.inscribe(alignment_.peek(), fitted).toQRectF();
        matrix = QTransform::fromScale(placed.width() / w, placed.height() / h) *
                 QTransform::fromTranslate(placed.left(), placed.top());
    }
    if (!matrix.isInvertible()) {
        paint.clearShader();
        return false;
    }
    const TileMode tile = tileMode_.peek();
    if (tile == TileMode::mirror) {
        if (mirroredTile_.isNull())
            mirroredTile_ = mirroredTile(*image);
        QBrush texture(mirroredTile_);
        texture.setTransform(matrix);
        paint.setShader(texture);
    } else {
        QBrush texture(*image);
        texture.setTransform(matrix);
        if (tile == TileMode::repeated) {
            paint.setShader(texture);
        } else {
            // Decal, and clamp as its nearest form: nothing beyond the image.
            QPainterPath region;
            region.addRect(placed);
            paint.setShader(texture, region);
        }
    }
    paint.smooth = imageFilterQuality_.peek() != FilterQuality::none;
    return true;
}

const std::vector<std::shared_ptr<DriverBase>>& ImageBrush::drivers()
{
    if (!drivers_) {
        auto owner = std::static_pointer_cast<ImageBrush>(weak_from_this().lock());
        drivers_ = std::vector<std::shared_ptr<DriverBase>>{std::make_shared<Driver<ImageFitMode>>(
            owner, [](ImageBrush& brush) { return brush.imageFitMode(); }, imageFitMode_,
            [](ImageBrush& brush, ImageFitMode mode) { brush.setImageFitMode(mode); })};
    }
    return *drivers_;
}

void ImageBrush::writeFields(JsonWriter& out) const
{
    Brush::writeFields(out);
    const auto& path = imagePath_.peek();
    out.key("image");
    if (path)
        out.string(*path);
    else
        out.null();
    out.key("imageFit");
    writeEnum(out, imageFit_.peek());
    out.key("imageFilterQuality");
    writeEnum(out, imageFilterQuality_.peek());
    out.key("alignment");
    writeAlignment(out, alignment_.peek());
    out.key("tileMode");
    writeEnum(out, tileMode_.peek());
    out.key("cropRect");
    cropRect_.peek().writeJson(out);
    out.key("imageFitMode");
    writeEnum(out, imageFitMode_.peek());
}

std::shared_ptr<Brush> ImageBrush::clone() const
{
    return std::make_shared<ImageBrush>(imagePath_.peek(),
                                        ImageBrushOptions{imageFit_.peek(), imageFilterQuality_.peek(), alignment_.peek(),
                                                          tileMode_.peek(), cropRect_.peek()});
}

std::shared_ptr<ImageBrush> ImageBrush::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

bool ImageBrush::restore(const JsonRecord& record)
{
    if (!isKindOf(record))
        return false;
    const ImageBrushOptions options = optionsOf(record);
    setImagePath(pathOf(record));
    imageFit_.setValue(options.imageFit);
    imageFitMode_.setValue(enumField(record, "imageFitMode", fitModeOf(options.imageFit)));
    imageFilterQuality_.setValue(options.imageFilterQuality);
    alignment_.setValue(options.alignment);
    tileMode_.setValue(options.tileMode);
    const CropRect crop = options.cropRect.value_or(CropRect::whole());
    if (crop.rect() != cropRect_.peek().rect() || crop.rotation() != cropRect_.peek().rotation())
        cropRect_.setValue(crop);
    return true;
}

std::optional<QString> ImageBrush::pathOf(const JsonRecord& record)
{
    if (auto text = record.getStringOr("image"))
        return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
    return std::nullopt;
}

ImageBrushOptions ImageBrush::optionsOf(const JsonRecord& record)
{
    ImageBrushOptions options;
    options.imageFit = enumField(record, "imageFit", BoxFit::fill);
    options.imageFilterQuality = enumField(record, "imageFilterQuality", FilterQuality::low);
    options.alignment = alignmentFromJson(record.getMapOrEmpty("alignment"));
    options.tileMode = enumField(record, "tileMode", TileMode::clamp);
    if (auto crop = record.getMapOr("cropRect"))
        options.cropRect = CropRect::fromJson(*crop);
    return options;
}

std::shared_ptr<ImageBrush> ImageBrush::fromJson(const JsonRecord& map)
{
    return std::make_shared<ImageBrush>(pathOf(map), optionsOf(map));
}

} // namespace vandrel
