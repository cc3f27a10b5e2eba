#pragma once

#include "draw/drawables/curve_line_drawable.h"

namespace vandrel {

// A curve of cubic segments as a document holds it. Each refresh rebuilds its path and moves the
// segments so that the curve's box starts at the node's origin, taking the box's size.
class BezierLineDrawable : public CurveLineDrawable {
public:
    explicit BezierLineDrawable(ConstructKey key);

    DrawableType drawableType() const override { return DrawableType::bezierLine; }
    void readJson(const JsonRecord& record) override;

protected:
    void onRepaint() override;
};

} // namespace vandrel
