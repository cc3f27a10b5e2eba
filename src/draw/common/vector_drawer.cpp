#include "draw/common/vector_drawer.h"

#include <QImage>
#include <QPaintDevice>

#include <cmath>

namespace vandrel {

namespace {

// Room around the recorded bounds for antialiasing and pen joins that the bounds leave out.
constexpr int kLayerMargin = 2;

// Draws the picture through an off-screen layer in device pixels, then puts the layer down at
// `opacity`.
void drawLayered(QPainter& painter, const QPicture& picture, double opacity)
{
    QPaintDevice* device = painter.device();
    const QTransform toDevice = painter.deviceTransform();
    QRect area = toDevice.mapRect(QRectF(picture.boundingRect()))
                     .toAlignedRect()
                     .adjusted(-kLayerMargin, -kLayerMargin, kLayerMargin, kLayerMargin);
    const double ratio = device->devicePixelRatioF();
    area &= QRect(0, 0, static_cast<int>(std::ceil(device->width() * ratio)),
                  static_cast<int>(std::ceil(device->height() * ratio)));
    if (painter.hasClipping())
        area &= toDevice.map(painter.clipRegion()).boundingRect();
    if (area.isEmpty())
        return;

    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        layerPainter.setTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
        layerPainter.drawPicture(0, 0, picture);
    }

    painter.save();
    // Back to plain device pixels, whatever window, viewport and pixel ratio the device uses.
    painter.resetTransform();
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

} // namespace

void VectorDrawer::draw(const Record& record, std::optional<double> alpha)
{
    picture_.reset();
    alpha_ = alpha;
    auto picture = std::make_unique<QPicture>();
    {
        QPainter recorder(picture.get());
        record(recorder);
    }
    picture_ = std::move(picture);
}

void VectorDrawer::drawTo(QPainter& painter, bool layered) const
{
    if (!picture_)
        return;
    const double opacity = alpha_.value_or(1.0);
    // An opaque layer of ordinary drawing looks the same as drawing directly.
    if (!layered || opacity >= 1.0) {
        painter.drawPicture(0, 0, *picture_);
        return;
    }
    if (!(opacity > 0.0))
        return;
    if (painter.device()->devType() == QInternal::Picture) {
        // A recording has no pixels to make a layer of: the best it can keep is the opacity.
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        painter.drawPicture(0, 0, *picture_);
        painter.restore();
        return;
    }
    drawLayered(painter, *picture_, opacity);
}

} // namespace vandrel
