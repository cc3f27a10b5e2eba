#pragma once

#include "draw/common/paint.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

class Matrix2D;
class RRecto;

// How a layer is put down when it closes: its opacity, its composition mode and a Gaussian blur of
// its content (standard deviation in the units of the frame the layer was opened in).
struct LayerPaint {
    double opacity = 1.0;
    QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;
    double blurSigma = 0.0;
};

// A shape drawn on a recording canvas: its path in the frame it was drawn in, that frame's transform
// from the recording's, the clip then in force (in the same frame) and the paint.
struct RecordedShape {
    QTransform frame;
    QPainterPath path;
    std::optional<QPainterPath> clip;
    Paint paint;
};

// The canvas drawables paint on: a QPainter with a stack of saves and layers. A layer is an
// ARGB32-premultiplied image of the clipped device area (grown by three standard deviations of its
// blur) that takes the drawing until the matching restore, when it is blurred and composited onto
// what lies below. A shape that reaches far past the device (a very wide stroke) is cut to it before
// it is painted, so that its cost does not grow with its size.
class DrawCanvas {
public:
    explicit DrawCanvas(QPainter& painter);
    // A canvas that paints nothing and keeps every shape drawn on it, in order, to be drawn again
    // later; `bookkeeping` (on a device of its own) only follows the frames and clips. It keeps no
    // layers or images: a layer is saved as a plain save, images and tints are left out.
    DrawCanvas(QPainter& bookkeeping, std::vector<RecordedShape>& recording);
    // Restores whatever is still saved, compositing open layers.
    ~DrawCanvas();
    DrawCanvas(const DrawCanvas&) = delete;
    DrawCanvas& operator=(const DrawCanvas&) = delete;

    // The painter that takes the drawing now (a layer's while one is open).
    QPainter& painter() { return *current_; }

    void save();
    // `bounds`, in the current frame, limits the layer to what will be drawn into it.
    void saveLayer(const LayerPaint& paint, std::optional<QRectF> bounds = std::nullopt);
    void restore();
    // Recolours what the open layer holds so far: every pixel takes `color`, weighted by its own
    // coverage (a silhouette in one colour). Outside a layer it does nothing.
    void tintLayer(const QColor& color);
    int saveCount() const { return static_cast<int>(stack_.size()); }

    void translate(double dx, double dy);
    void concat(const QTransform& transform);
    void concat(const Matrix2D& matrix);
    QTransform transform() const;

    void clipRect(const QRectF& rect);
    void clipPath(const QPainterPath& path);

    void drawRect(const QRectF& rect, const Paint& paint);
    void drawRRect(const RRecto& rrect, const Paint& paint);
    void drawOval(const QRectF& rect, const Paint& paint);
    void drawPath(const QPainterPath& path, const Paint& paint);
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source);

private:
    struct Layer;
    struct Entry {
        std::unique_ptr<Layer> layer; // none for a plain save
    };

    // Paints a shape with `draw`, or, when it is to be cut to the device, recorded, or stroked in
    // pieces (`curved`: it has curves), as the path that `shape` gives.
    template <class Draw, class Shape>
    void paintShape(const QRectF& bounds, const Paint& paint, bool curved, Draw draw, Shape shape);
    void closeLayer(std::unique_ptr<Layer> layer);

    QPainter* base_;
    QPainter* current_;
    std::vector<Entry> stack_;
    std::vector<RecordedShape>* recording_ = nullptr;
};

} // namespace vandrel
