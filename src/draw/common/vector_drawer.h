#pragma once

#include "draw/common/draw_canvas.h"

#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace vandrel {

// A picture that a drawable records once per change and replays on every paint, optionally at a
// group opacity: the whole recording is made translucent as one layer, so overlapping strokes do
// not darken each other. It keeps the shapes drawn with their paints, and replays them through the
// canvas it is drawn on, so that they are painted there as any other shape is.
class VectorDrawer {
public:
    using Record = std::function<void(DrawCanvas&)>;

    // Releases the current picture, stores alpha (none means 1) and records a new picture with
    // `record` on a recording canvas. When `record` throws, no picture is kept and the exception
    // goes on.
    void draw(const Record& record, std::optional<double> alpha = std::nullopt);
    // Replays the picture; with `layered`, as one layer at the stored alpha, otherwise as recorded.
    // Nothing without a picture.
    void drawTo(DrawCanvas& canvas, bool layered = true) const;

    bool hasPicture() const { return picture_.has_value(); }
    std::optional<double> alpha() const { return alpha_; }

private:
    void replay(DrawCanvas& canvas) const;

    std::optional<std::vector<RecordedShape>> picture_;
    // Where the picture may paint, in its frame; none when that is not finite.
    std::optional<QRectF> bounds_;
    std::optional<double> alpha_;
};

} // namespace vandrel
