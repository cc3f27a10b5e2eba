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

// The canvas drawables paint on: a QPainter with a stack of saves and layers. A layer is an
// ARGB32-premultiplied image of the clipped device area (grown by three standard deviations of its
// blur) that takes the drawing until the matching restore, when it is blurred and composited onto
// what lies below.
class DrawCanvas {
public:
    explicit DrawCanvas(QPainter& painter);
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

    template <class Draw>
    void paintShape(const QRectF& bounds, const Paint& paint, Draw draw);
    void closeLayer(std::unique_ptr<Layer> layer);

    QPainter* base_;
    QPainter* current_;
    std::vector<Entry> stack_;
};

} // namespace vandrel
