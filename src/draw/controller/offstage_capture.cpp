#include "draw/controller/offstage_capture.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable.h"
#include "draw/drawables/drawable_painter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace vandrel {

Result<QImage> OffStageCapture::render(Drawable& drawable)
{
    const Recto& bounds = drawable.bounds();
    const double width = std::ceil(bounds.width());
    const double height = std::ceil(bounds.height());
    if (!(width > 0.0 && height > 0.0))
        return Result<QImage>::error(CaptureExcept("Nothing to capture: the drawable has no area"));
    if (!(width <= kMaxSide && height <= kMaxSide))
        return Result<QImage>::error(CaptureExcept("The drawable is too large to capture"));

    // The node's own matrix places it in its parent; undo it, so the bounds' origin corner lands at
    // the image's top-left.
    const Matrix2D place = drawable.matrix().translated(Pt(bounds.storedLeft(), bounds.storedTop(), 0.0));
    if (place.isSingular())
        return Result<QImage>::error(CaptureExcept("Nothing to capture: the drawable is scaled to nothing"));

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return Result<QImage>::error(CaptureExcept("No memory for the capture"));
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        DrawCanvas canvas(painter);
        canvas.concat(place.inv());
        paintDrawable(canvas, drawable);
    }
    return Result<QImage>::success(std::move(image));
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

} // namespace vandrel
