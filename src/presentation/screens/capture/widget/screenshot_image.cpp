#include "presentation/screens/capture/widget/screenshot_image.h"

namespace vandrel {

ScreenshotImage::ScreenshotImage(CaptureLayerHost& host, QImage image)
    : CaptureLayer(host), image_(std::move(image)), fade_(kFadeMs, Curve::easeInOutCubic)
{
    fade_.forward(host.now());
}

QRegion ScreenshotImage::bounds(std::int64_t) const
{
    return QRegion(image_.rect());
}

void ScreenshotImage::paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const
{
    // Rectangle by rectangle: each is a plain copy of the image's pixels, then one fill.
    const QColor tintColor(0, 0, 0, qRound(255 * tint(now)));
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : dirty) {
        const QRect part = rect & image_.rect();
        if (!part.isEmpty())
            painter.drawImage(part, image_, part);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (tintColor.alpha() > 0) {
        for (const QRect& rect : dirty)
            painter.fillRect(rect, tintColor);
    }
    painter.restore();
}

} // namespace vandrel
