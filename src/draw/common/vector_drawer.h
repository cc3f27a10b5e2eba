#pragma once

#include <QPainter>
#include <QPicture>

#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

// A picture that a drawable records once per change and replays on every paint, optionally at a
// group opacity: the whole recording is made translucent as one layer, so overlapping strokes do
// not darken each other.
class VectorDrawer {
public:
    using Record = std::function<void(QPainter&)>;

    // Releases the current picture, stores alpha (none means 1) and records a new picture with
    // `record`. When `record` throws, no picture is kept and the exception goes on.
    void draw(const Record& record, std::optional<double> alpha = std::nullopt);
    // Replays the picture; with `layered`, as one layer at the stored alpha, otherwise as recorded.
    // Nothing without a picture.
    void drawTo(QPainter& painter, bool layered = true) const;

    bool hasPicture() const { return picture_ != nullptr; }
    const QPicture* picture() const { return picture_.get(); }
    std::optional<double> alpha() const { return alpha_; }

private:
    std::unique_ptr<QPicture> picture_;
    std::optional<double> alpha_;
};

} // namespace vandrel
