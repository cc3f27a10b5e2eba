/*
 * Fills the slider palettes pixel by pixel and enlarges image cells for the magnifier. Each
 * palette's update() compares its inputs with the stored ones and returns the kept image when they
 * match; otherwise it stores them, makes a blank image and paints it. The returned reference is to
 * the member image, so the next update() of the same object may change what it shows.
 */
#include "presentation/widgets/palette_shaders.h"

#include "entities/hsb_color.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// The position along an axis of `length` pixels as a fraction between the insets.
double along(double position, double length, double inset)
{
    // With length 200 and inset 9 the span is 182: position 100 gives 0.5, and position 5 clamps
    // to 0. An axis too short for both insets gives 0 instead of dividing by zero or a negative
    // span.
    const double span = length - 2 * inset;
    return span <= 0 ? 0.0 : std::clamp((position - inset) / span, 0.0, 1.0);
}

QImage blank(QSizeF size, qreal ratio)
{
    // Rounded up so that a fractional size is fully covered: 100.5 logical pixels at ratio 1.5
    // make 150.75, so 151. At least one pixel keeps an empty size from giving a null image.
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width() * ratio))),
                       std::max(1, static_cast<int>(std::ceil(size.height() * ratio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

QRgb rgbOf(double hue, double saturation, double brightness, double alpha = 1.0)
{
    const Color c = HSBColor{1.0, hue, saturation, brightness}.toColor();
    const int a = static_cast<int>(std::round(alpha * 255));
    // The image format stores premultiplied colour, so the channels must be scaled by alpha before
    // they are written.
    return qPremultiply(qRgba(static_cast<int>(std::round(c.r * 255)), static_cast<int>(std::round(c.g * 255)),
                              static_cast<int>(std::round(c.b * 255)), a));
}

} // namespace

const QImage& PaletteRgbShader::update(QSizeF size, double hue, qreal pixelRatio)
{
    if (size == size_ && hue == hue_ && pixelRatio == ratio_ && !image_.isNull())
        return image_;
    size_ = size;
    hue_ = hue;
    ratio_ = pixelRatio;
    image_ = blank(size, pixelRatio);
    for (int y = 0; y < image_.height(); ++y) {
        // Samples the centre of the device pixel in logical units: at ratio 2, row 0 lies at 0.25.
        // The fraction is subtracted from 1 because rows run downwards while brightness falls.
        const double brightness = 1.0 - along((y + 0.5) / pixelRatio, size.height(), kInset);
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < image_.width(); ++x)
            line[x] = rgbOf(hue, along((x + 0.5) / pixelRatio, size.width(), kInset), brightness);
    }
    return image_;
}

const QImage& PaletteHueShader::update(QSizeF size, qreal pixelRatio)
{
    if (size == size_ && pixelRatio == ratio_ && !image_.isNull())
        return image_;
    size_ = size;
    ratio_ = pixelRatio;
    image_ = blank(size, pixelRatio);
    // The hue depends on x alone, so one row is computed and copied to each line.
    std::vector<QRgb> row(static_cast<std::size_t>(image_.width()));
    for (int x = 0; x < image_.width(); ++x)
        row[static_cast<std::size_t>(x)] = rgbOf(along((x + 0.5) / pixelRatio, size.width(), kInset), 1.0, 1.0);
    for (int y = 0; y < image_.height(); ++y)
        std::copy(row.begin(), row.end(), reinterpret_cast<QRgb*>(image_.scanLine(y)));
    return image_;
}

const QImage& PaletteAlphaShader::update(const Color& color, QSizeF size, qreal pixelRatio)
{
    if (size == size_ && color == color_ && pixelRatio == ratio_ && !image_.isNull())
        return image_;
    size_ = size;
    color_ = color;
    ratio_ = pixelRatio;
    image_ = blank(size, pixelRatio);
    // A height of 20 gives squares of 10 in two rows; the minimum of 1 keeps the divisions below
    // away from zero.
    const double cell = std::max(1.0, size.height() / 2);
    for (int y = 0; y < image_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        const int cy = static_cast<int>(((y + 0.5) / pixelRatio) / cell);
        for (int x = 0; x < image_.width(); ++x) {
            const double lx = (x + 0.5) / pixelRatio;
            const int cx = static_cast<int>(lx / cell);
            const double under = ((cx + cy) % 2 == 0) ? 1.0 : 0.8;
            const double a = along(lx, size.width(), kInset);
            const auto mixed = [&](double channel) {
                // Blends the channel over the checker shade: channel 1.0 at opacity 0.25 over 0.8
                // gives 0.85, stored as 217. The result is opaque, so it needs no premultiplying.
                return static_cast<int>(std::round((channel * a + under * (1 - a)) * 255));
            };
            line[x] = qRgb(mixed(color.r), mixed(color.g), mixed(color.b));
        }
    }
    return image_;
}

void PixelateShader::paint(QPainter& painter, const QRectF& target, const QImage& source, const QRectF& sourceRect,
                           double cellSize)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setClipRect(target);
    // May be larger than the target, since it follows the source size: 11 source pixels at cell
    // size 8 span 88. The clip cuts off the excess, and smoothing is off so that cells keep hard
    // edges.
    const QRectF scaled(target.topLeft(), sourceRect.size() * cellSize);
    painter.drawImage(scaled, source, sourceRect);
    painter.restore();
}

} // namespace vandrel
