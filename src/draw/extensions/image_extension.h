#pragma once

#include <QImage>
#include <QSizeF>

namespace vandrel {

// The image's pixel width and height as reals.
inline QSizeF imageSize(const QImage& image)
{
    return {static_cast<double>(image.width()), static_cast<double>(image.height())};
}

} // namespace vandrel
