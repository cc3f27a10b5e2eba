#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace vandrel {

// The checkerboard shown under the transparent parts of a page: square cells of `gridSize`, shifted
// by `offset`, over a painted area of `resolution`.
class TransparencyShader {
public:
    static constexpr QRgb kLight = 0xFFFFFFFF;
    static constexpr QRgb kDark = 0xFFCCCCCC;

    // Sets what is given and answers the shader; a grid size that is not positive is ignored.
    TransparencyShader& update(std::optional<double> gridSize = std::nullopt, std::optional<QPointF> offset = std::nullopt,
                               std::optional<QSizeF> resolution = std::nullopt);

    double gridSize() const { return gridSize_; }
    const QPointF& offset() const { return offset_; }
    const QSizeF& resolution() const { return resolution_; }

    // A texture brush of the board; the cell at the offset is light.
    QBrush brush() const;

private:
    double gridSize_ = 8.0;
    QPointF offset_;
    QSizeF resolution_;
};

} // namespace vandrel
