#pragma once

#include "core/except.h"
#include "core/result.h"

#include <QByteArray>
#include <QImage>

namespace vandrel {

class Drawable;

// A capture that could not be made: an empty or oversized node, or an encoder that failed.
class CaptureExcept : public AppExcept {
public:
    explicit CaptureExcept(std::string message) : AppExcept("CaptureExcept", std::move(message)) {}
};

// Renders drawables off screen, apart from any canvas: nothing shown is laid out or painted, and
// the result does not depend on the zoom or scroll of a view.
class OffStageCapture {
public:
    // The largest side of a capture, in pixels.
    static constexpr double kMaxSide = 32767.0;

    // The node and its subtree in the node's own size frame, its bounds' origin corner at the
    // top-left, at one pixel per scene unit; the bounds' size, fractions rounded up. What the node
    // paints outside its bounds is cut off; what it leaves unpainted is transparent.
    static Result<QImage> render(Drawable& drawable);
    static Result<QByteArray> encodePng(const QImage& image);
};

} // namespace vandrel
