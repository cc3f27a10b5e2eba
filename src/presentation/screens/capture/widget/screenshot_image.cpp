#include "presentation/screens/capture/widget/screenshot_image.h"

#include "presentation/screens/capture/widget/capture_paint.h"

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
    // Rectangle by rectangle: each is a plain copy of the image's pixels, then one fill. The parts
    // are exactly the dirty rectangles, so the painter's clip is switched off: under a clip region of
    // several rectangles Qt blends the image line by line on its thread pool, which for a tall thin
    // strip (a guide line of the cross) costs dozens of thread wake-ups a frame; without it each part
    // is one straight copy.
    const QColor tintColor(0, 0, 0, qRound(255 * tint(now)));
    painter.save();
    painter.setClipping(false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : dirty) {
        const QRect part = rect & image_.rect();
        if (!part.isEmpty())
            painter.drawImage(part, image_, part);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (tintColor.alpha() > 0) {
        for (const QRect& rect : dirty)
            fillBanded(painter, rect & image_.rect(), tintColor);
    }
    painter.restore();
}

} // namespace vandrel
