#pragma once

#include "core/except.h"
#include "core/result.h"
#include "draw/common/matrix2d.h"

#include <QByteArray>
#include <QImage>

#include <chrono>
#include <memory>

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

// The picture render gives, painted a band of rows at a time: a large node (a page of 10000 ×
// 7500 takes seconds) painted so holds its thread only for a moment at each call. The node must
// not change between the calls; one that did is painted anew from a fresh painting.
class OffStagePainting {
public:
    // Fails as render does for a node it cannot render.
    static Result<std::shared_ptr<OffStagePainting>> of(std::shared_ptr<Drawable> drawable);

    // Paints the next bands until `until` has passed, one at least; true once the picture is whole.
    bool paintUntil(std::chrono::steady_clock::time_point until);
    // The whole picture, once paintUntil has answered true.
    QImage take() { return std::move(image_); }

    // Pixels a band holds at most: some ten milliseconds of painting a picture, fewer repaints of
    // the whole tree (each band paints every node that reaches into it) than smaller bands.
    static constexpr qint64 kBandPixels = qint64(1) << 19;

private:
    OffStagePainting(std::shared_ptr<Drawable> drawable, QImage image, const Matrix2D& toImage);

    std::shared_ptr<Drawable> drawable_;
    QImage image_;
    Matrix2D toImage_;
    int bandRows_ = 1;
    int nextRow_ = 0;
};

} // namespace vandrel
