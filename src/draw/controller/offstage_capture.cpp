/*
 * Paints a drawable and its subtree into a transparent image of the drawable's size, and encodes
 * images as PNG. canvasFor checks the node and prepares the blank image with its transform, and
 * paintRows fills a range of rows. render does this in one pass, while OffStagePainting keeps the
 * image and transform between calls and adds one band after another. A node that cannot be
 * captured raises CaptureExcept inside, which callers receive as an error result.
 */
#include "draw/controller/offstage_capture.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable.h"
#include "draw/drawables/drawable_painter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vandrel {

namespace {

// The blank picture of the node and the transform from its frame into the picture.
struct Canvas {
    QImage image;
    Matrix2D toImage;
};

// Throws CaptureExcept for a node it cannot render.
Canvas canvasFor(const Drawable& drawable)
{
    const Recto& bounds = drawable.bounds();
    const double width = std::ceil(bounds.width());
    const double height = std::ceil(bounds.height());
    // The negated form also turns away a NaN side. The sides were rounded up before, so bounds of
    // 10.2 by 4 give an image of 11 by 4.
    if (!(width > 0.0 && height > 0.0))
        throw CaptureExcept("Nothing to capture: the drawable has no area");
    if (!(width <= OffStageCapture::kMaxSide && height <= OffStageCapture::kMaxSide))
        throw CaptureExcept("The drawable is too large to capture");

    // The node's own matrix places it in its parent; undo it, so the bounds' origin corner lands at
    // the image's top-left.
    const Matrix2D place = drawable.matrix().translated(Pt(bounds.storedLeft(), bounds.storedTop(), 0.0));
    // Has to come before inv, as a matrix that flattens the node has no inverse.
    if (place.isSingular())
        throw CaptureExcept("Nothing to capture: the drawable is scaled to nothing");

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw CaptureExcept("No memory for the capture");
    return Canvas{std::move(image), place.inv()};
}

// Rows [top, bottom) of the picture: cleared, then the node painted through a clip of them.
void paintRows(QImage& image, const Matrix2D& toImage, Drawable& drawable, int top, int bottom)
{
    // A new QImage starts with uninitialised pixels; zero bytes are fully transparent in its
    // premultiplied format.
    std::memset(image.scanLine(top), 0, static_cast<std::size_t>(image.bytesPerLine()) * (bottom - top));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The whole node is painted for each band, so without the clip it would blend a second time
    // over rows that are finished.
    if (top > 0 || bottom < image.height())
        painter.setClipRect(QRect(0, top, image.width(), bottom - top));
    DrawCanvas canvas(painter);
    canvas.concat(toImage);
    paintDrawable(canvas, drawable);
}

} // namespace

Result<QImage> OffStageCapture::render(Drawable& drawable)
{
    try {
        Canvas canvas = canvasFor(drawable);
        paintRows(canvas.image, canvas.toImage, drawable, 0, canvas.image.height());
        return Result<QImage>::success(std::move(canvas.image));
    } catch (const CaptureExcept&) {
        return Result<QImage>::error(std::current_exception());
    }
}

Result<QByteArray> OffStageCapture::encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image) || bytes.isEmpty())
        return Result<QByteArray>::error(CaptureExcept("The PNG encoder failed: " + writer.errorString().toStdString()));
    return Result<QByteArray>::success(std::move(bytes));
}

Result<std::shared_ptr<OffStagePainting>> OffStagePainting::of(std::shared_ptr<Drawable> drawable)
{
    if (!drawable)
        return Result<std::shared_ptr<OffStagePainting>>::error(CaptureExcept("Nothing to capture"));
    try {
        Canvas canvas = canvasFor(*drawable);
        // The constructor is private, which rules out make_shared.
        return Result<std::shared_ptr<OffStagePainting>>::success(std::shared_ptr<OffStagePainting>(
            new OffStagePainting(std::move(drawable), std::move(canvas.image), canvas.toImage)));
    } catch (const CaptureExcept&) {
        return Result<std::shared_ptr<OffStagePainting>>::error(std::current_exception());
    }
}

// canvasFor has made the width at least 1, so the division is defined. A width of 10000 gives
// 524288 / 10000 = 52 rows a band, and 7500 rows then take 145 bands. image_ must stay declared
// before bandRows_, because its width is read while the members are initialised.
OffStagePainting::OffStagePainting(std::shared_ptr<Drawable> drawable, QImage image, const Matrix2D& toImage)
    : drawable_(std::move(drawable)), image_(std::move(image)), toImage_(toImage),
      bandRows_(static_cast<int>(std::max<qint64>(1, kBandPixels / image_.width())))
{
}

bool OffStagePainting::paintUntil(std::chrono::steady_clock::time_point until)
{
    // The clock is read after a band, so a call whose time has already passed still makes
    // progress, and a call can overrun by the length of one band.
    do {
        if (nextRow_ >= image_.height())
            return true;
        const int bottom = std::min(image_.height(), nextRow_ + bandRows_);
        paintRows(image_, toImage_, *drawable_, nextRow_, bottom);
        nextRow_ = bottom;
    } while (std::chrono::steady_clock::now() < until);
    return nextRow_ >= image_.height();
}

} // namespace vandrel
