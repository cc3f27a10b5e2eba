#pragma once

#include "draw/models/gradient_brushes.h"

#include <QImage>
#include <QSize>

#include <array>

namespace vandrel {

// A soft blend of coloured points at the four corners of the box (top-left, bottom-left,
// top-right, bottom-right, taking the colours in that order), rendered on the CPU into a small
// image per size and scaled over the box.
class MeshGradientBrush final : public GradientBrush {
public:
    static constexpr std::array<QPointF, 4> meshOffsets = {QPointF(0, 0), QPointF(0, 1), QPointF(1, 0), QPointF(1, 1)};
    static constexpr std::array<double, 4> meshStrengths = {1.0, 1.0, 1.0, 1.0};
    static constexpr std::array<double, 4> meshSigmas = {0.2, 0.2, 0.2, 0.2};

    explicit MeshGradientBrush(ColorList colors);

    BrushType painterType() const override { return BrushType::meshGradient; }
    const ColorList& colors() const { return colors_; }

    void writeFields(JsonWriter& out) const override;
    std::shared_ptr<Brush> clone() const override { return std::make_shared<MeshGradientBrush>(colors_); }
    static std::shared_ptr<MeshGradientBrush> fromJson(const JsonRecord& record);
    static std::shared_ptr<MeshGradientBrush> fromJson(const JsonMap& map);

protected:
    bool configurePaint(Paint& paint, const QRectF& rect) override;

private:
    const ColorList colors_;
    QImage rendered_;
};

} // namespace vandrel
