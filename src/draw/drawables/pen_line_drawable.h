#pragma once

#include "draw/drawables/curve_line_drawable.h"

namespace vandrel {

// A free-hand stroke. While it is drawn it grows by straight segments (controls on their end
// points), shown as a polyline; the pen then replaces them by fitted curves and re-anchors it.
// Resizing it scales its segments.
class PenLineDrawable : public CurveLineDrawable {
public:
    explicit PenLineDrawable(ConstructKey key, std::shared_ptr<StrokePainter> strokePainter = nullptr);

    DrawableType drawableType() const override { return DrawableType::penLine; }

    // Rebuilds the path from the segments and repaints.
    void onBezierChanged();
    // Moves the curve so that its box starts at (0, 0), keeping it in place in the parent, and
    // takes the box's size. Called after the segments were replaced.
    void rebound();

    // Stores the size and scales every segment point by new / old size (nothing is scaled from a
    // width or height of 0).
    void setSize(const QSizeF& size) override;
    void readJson(const JsonRecord& record) override;

protected:
    // In place of the base list: position, rotation, stroke (without a position), size.
    std::vector<std::shared_ptr<DriverBase>> buildDrivers() override;
};

} // namespace vandrel
