#pragma once

#include "draw/models/crop_rect.h"

#include <QImage>
#include <QSizeF>

class QPainter;

namespace vandrel {

// What the image mode shows while an image fill is cropped: the whole image, darkened, placed so
// that the crop the fill had when the mode began fills the painter's box, and the crop being edited
// at full brightness over it.
class ImageCustomPainter {
public:
    // The darkening: each pixel multiplied by this grey (red, green and blue 0.4, alpha 0.95).
    static constexpr double kDimGrey = 0.4;
    static constexpr double kDimAlpha = 0.95;

    // Darkens a copy of the image once; painting only scales the two images.
    ImageCustomPainter(const QImage& image, const CropRect& frameCrop, const CropRect& editedCrop);

    void setEditedCrop(const CropRect& crop) { editedCrop_ = crop; }
    const CropRect& editedCrop() const { return editedCrop_; }
    const CropRect& frameCrop() const { return frameCrop_; }

    // Paints into the box (0, 0, size).
    void paint(QPainter& painter, const QSizeF& size) const;

    // A pixel multiplied by the dimming grey (premultiplied, as the raster engine blends it).
    static QRgb dim(QRgb premultiplied);

private:
    QImage image_;
    QImage dimmed_;
    CropRect frameCrop_;
    CropRect editedCrop_;
};

} // namespace vandrel
