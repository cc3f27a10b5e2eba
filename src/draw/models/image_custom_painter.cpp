#include "draw/models/image_custom_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// One channel of a multiply blend of the grey (source) over the pixel (destination), both
// premultiplied, in 0..255: s * d + s * (1 - da) + d * (1 - sa).
int multiply(double s, double sa, int d, int da)
{
    const double dn = d / 255.0;
    const double dan = da / 255.0;
    const double out = s * dn + s * (1.0 - dan) + dn * (1.0 - sa);
    return std::clamp(static_cast<int>(std::lround(out * 255.0)), 0, 255);
}

} // namespace

ImageCustomPainter::ImageCustomPainter(const QImage& image, const CropRect& frameCrop, const CropRect& editedCrop)
    : image_(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)), frameCrop_(frameCrop),
      editedCrop_(editedCrop)
{
    dimmed_ = image_.copy();
    for (int y = 0; y < dimmed_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dimmed_.scanLine(y));
        for (int x = 0; x < dimmed_.width(); ++x)
            row[x] = dim(row[x]);
    }
}

QRgb ImageCustomPainter::dim(QRgb premultiplied)
{
    const double s = kDimGrey * kDimAlpha;
    const int da = qAlpha(premultiplied);
    // Alpha as a source-over: sa + da * (1 - sa).
    const int alpha = std::clamp(static_cast<int>(std::lround((kDimAlpha + da / 255.0 * (1.0 - kDimAlpha)) * 255.0)), 0, 255);
    return qRgba(multiply(s, kDimAlpha, qRed(premultiplied), da), multiply(s, kDimAlpha, qGreen(premultiplied), da),
                 multiply(s, kDimAlpha, qBlue(premultiplied), da), alpha);
}

void ImageCustomPainter::paint(QPainter& painter, const QSizeF& size) const
{
    if (image_.isNull())
        return;
    // The frame's crop fills the box: one image width is sx pixels wide.
    const CropRect a = frameCrop_.usable();
    const double sx = size.width() / a.width();
    const double sy = size.height() / a.height();
    const QRectF box(-a.left() * sx, -a.top() * sy, sx, sy);
    const double w = image_.width();
    const double h = image_.height();

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(box, dimmed_, QRectF(0.0, 0.0, w, h));
    // The edited crop, edges in order, at full brightness.
    const double left = std::min(editedCrop_.left(), editedCrop_.right());
    const double right = std::max(editedCrop_.left(), editedCrop_.right());
    const double top = std::min(editedCrop_.top(), editedCrop_.bottom());
    const double bottom = std::max(editedCrop_.top(), editedCrop_.bottom());
    if (right > left && bottom > top && std::isfinite(right - left) && std::isfinite(bottom - top)) {
        const QRectF source(left * w, top * h, (right - left) * w, (bottom - top) * h);
        const QRectF target(box.left() + sx * left, box.top() + sy * top, sx * (right - left), sy * (bottom - top));
        painter.drawImage(target, image_, source);
    }
    painter.restore();
}

} // namespace vandrel
