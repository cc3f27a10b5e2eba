#pragma once

#include "entities/color.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace vandrel {

// The colour palettes of the sliders, painted on the CPU. Each painter keeps the picture of its last
// inputs and paints it again only when they change. Sizes are logical pixels; the picture is made at
// the device pixel ratio it is asked for. Between the insets (9 pixels on each side of the axis) the
// palette runs from one end to the other, matching the thumbs; outside them it keeps the end values.

// Saturation rising from left to right and brightness falling from top to bottom, for one hue.
class PaletteRgbShader {
public:
    static constexpr double kInset = 9.0;

    const QImage& update(QSizeF size, double hue, qreal pixelRatio = 1.0);

private:
    QImage image_;
    QSizeF size_;
    double hue_ = -1.0;
    qreal ratio_ = 0.0;
};

// The hues from 0 to 1 from left to right at full saturation and brightness.
class PaletteHueShader {
public:
    static constexpr double kInset = 9.0;

    const QImage& update(QSizeF size, qreal pixelRatio = 1.0);

private:
    QImage image_;
    QSizeF size_;
    qreal ratio_ = 0.0;
};

// The colour with its opacity rising from 0 at the left inset to 1 at the right one, over a
// checkerboard of squares half the height.
class PaletteAlphaShader {
public:
    static constexpr double kInset = 9.0;

    const QImage& update(const Color& color, QSizeF size, qreal pixelRatio = 1.0);

private:
    QImage image_;
    QSizeF size_;
    Color color_;
    qreal ratio_ = 0.0;
};

// The magnifier's picture: the source rectangle of an image with each source pixel enlarged to a
// cell of the given size, filling the target from its top-left corner.
class PixelateShader {
public:
    static void paint(QPainter& painter, const QRectF& target, const QImage& source, const QRectF& sourceRect,
                      double cellSize);
};

} // namespace vandrel
