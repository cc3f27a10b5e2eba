#include "draw/shaders/transparency_shader.h"

#include <QImage>
#include <QTransform>

#include <cmath>

namespace vandrel {

TransparencyShader& TransparencyShader::update(std::optional<double> gridSize, std::optional<QPointF> offset,
                                               std::optional<QSizeF> resolution)
{
    if (gridSize && *gridSize > 0.0 && std::isfinite(*gridSize))
        gridSize_ = *gridSize;
    if (offset)
        offset_ = *offset;
    if (resolution)
        resolution_ = *resolution;
    return *this;
}

QBrush TransparencyShader::brush() const
{
    // Two by two cells of one pixel each, scaled up to the grid: sampled without smoothing, the
    // edges stay sharp at any size.
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.setPixel(0, 0, kLight);
    tile.setPixel(1, 1, kLight);
    tile.setPixel(1, 0, kDark);
    tile.setPixel(0, 1, kDark);
    QBrush board(tile);
    board.setTransform(QTransform::fromScale(gridSize_, gridSize_) *
                       QTransform::fromTranslate(offset_.x(), offset_.y()));
    return board;
}

} // namespace vandrel
