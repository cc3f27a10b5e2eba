#include "draw/common/draw_canvas.h"

#include "draw/common/matrix2d.h"
#include "draw/common/rrecto.h"
#include "draw/common/visible_area.h"
#include "draw/shaders/image_filters.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// Room for antialiasing around drawn bounds.
constexpr int kEdgeMargin = 2;

double deviceScale(const QTransform& t)
{
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

QRect deviceRect(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    return {0, 0, static_cast<int>(std::ceil(device->width() * ratio)),
            static_cast<int>(std::ceil(device->height() * ratio))};
}

// What the painter can change on its device, with room for antialiasing around it, in the frame
// of its combined transform: a widget's painter may be redirected into its window's backing store,
// where its device transform places it, but the viewport and the combined transform are the
// widget's own. The viewport is grown by the device's pixel ratio: a caller that scales to device
// pixels itself reaches that far, and a box larger than what shows only costs a little more work.
// Nothing for a recording device, which has no edge.
QRectF visibleBox(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (device->devType() == QInternal::Picture)
        return {};
    const QRect viewport = painter.viewport();
    QRectF box(viewport.topLeft(), QSizeF(viewport.size()) * std::max(1.0, device->devicePixelRatioF()));
    if (painter.hasClipping())
        box &= painter.combinedTransform().mapRect(painter.clipBoundingRect());
    return box.isEmpty() ? QRectF() : box.adjusted(-kEdgeMargin, -kEdgeMargin, kEdgeMargin, kEdgeMargin);
}

} // namespace

struct DrawCanvas::Layer {
    QImage image;
    std::unique_ptr<QPainter> painter;
    QPoint origin;
    LayerPaint paint;
    double deviceSigma = 0.0;
    QPainter* below = nullptr;
};

DrawCanvas::DrawCanvas(QPainter& painter) : base_(&painter), current_(&painter) {}

DrawCanvas::DrawCanvas(QPainter& bookkeeping, std::vector<RecordedShape>& recording)
    : base_(&bookkeeping), current_(&bookkeeping), recording_(&recording)
{
}

DrawCanvas::~DrawCanvas()
{
    while (!stack_.empty())
        restore();
}

void DrawCanvas::save()
{
    current_->save();
    stack_.push_back({});
}

void DrawCanvas::saveLayer(const LayerPaint& paint, std::optional<QRectF> bounds)
{
    if (recording_) {
        save();
        return;
    }
    QPainter& below = *current_;
    const QTransform toDevice = below.deviceTransform();
    const double sigma = paint.blurSigma > 0.0 ? paint.blurSigma * deviceScale(toDevice) : 0.0;
    const int reach = blurReach(sigma);

    QRect area = deviceRect(below);
    if (below.hasClipping())
        area &= toDevice.mapRect(below.clipBoundingRect()).toAlignedRect();
    area.adjust(-reach, -reach, reach, reach);
    if (bounds && hasFiniteEdges(*bounds))
        area &= toDevice.mapRect(*bounds).toAlignedRect().adjusted(-kEdgeMargin - reach, -kEdgeMargin - reach,
                                                                   kEdgeMargin + reach, kEdgeMargin + reach);

    auto layer = std::make_unique<Layer>();
    layer->paint = paint;
    layer->deviceSigma = sigma;
    layer->below = &below;
    layer->origin = area.topLeft();
    if (!area.isEmpty()) {
        layer->image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        layer->image.fill(Qt::transparent);
    } else {
        // Nothing of it can show; draw into a 1 x 1 scratch image that is then dropped.
        layer->image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        layer->image.fill(Qt::transparent);
        layer->paint.opacity = 0.0;
    }
    layer->painter = std::make_unique<QPainter>(&layer->image);
    layer->painter->setRenderHints(below.renderHints());
    layer->painter->setTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
    if (below.hasClipping())
        layer->painter->setClipPath(below.clipPath());
    current_ = layer->painter.get();
    stack_.push_back({std::move(layer)});
}

void DrawCanvas::restore()
{
    if (stack_.empty())
        return;
    Entry entry = std::move(stack_.back());
    stack_.pop_back();
    if (!entry.layer) {
        current_->restore();
        return;
    }
    closeLayer(std::move(entry.layer));
}

void DrawCanvas::tintLayer(const QColor& color)
{
    if (recording_ || stack_.empty() || current_ == base_)
        return;
    Layer* layer = nullptr;
    for (auto it = stack_.rbegin(); it != stack_.rend() && !layer; ++it)
        layer = it->layer.get();
    if (!layer)
        return;
    QPainter& p = *layer->painter;
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(layer->image.rect(), color);
    p.restore();
}

void DrawCanvas::closeLayer(std::unique_ptr<Layer> layer)
{
    layer->painter->end();
    layer->painter.reset();
    current_ = layer->below;
    if (!(layer->paint.opacity > 0.0))
        return;
    gaussianBlur(layer->image, layer->deviceSigma);
    QPainter& below = *current_;
    below.save();
    // Back to plain device pixels, whatever window, viewport and pixel ratio the device uses.
    below.resetTransform();
    below.setWorldTransform(below.deviceTransform().inverted());
    below.setOpacity(below.opacity() * std::min(1.0, layer->paint.opacity));
    below.setCompositionMode(layer->paint.compositionMode);
    below.drawImage(layer->origin, layer->image);
    below.restore();
}

void DrawCanvas::translate(double dx, double dy)
{
    current_->translate(dx, dy);
}

void DrawCanvas::concat(const QTransform& transform)
{
    current_->setWorldTransform(transform, true);
}

void DrawCanvas::concat(const Matrix2D& matrix)
{
    concat(matrix.toQTransform());
}

QTransform DrawCanvas::transform() const
{
    return current_->worldTransform();
}

void DrawCanvas::clipRect(const QRectF& rect)
{
    current_->setClipRect(rect, Qt::IntersectClip);
}

void DrawCanvas::clipPath(const QPainterPath& path)
{
    current_->setClipPath(path, Qt::IntersectClip);
}

template <class Draw, class Shape>
void DrawCanvas::paintShape(const QRectF& bounds, const Paint& paint, bool curved, Draw draw, Shape shape)
{
    if (recording_) {
        QPainter& p = *current_;
        recording_->push_back({p.worldTransform(), shape(),
                               p.hasClipping() ? std::optional<QPainterPath>(p.clipPath()) : std::nullopt, paint});
        return;
    }
    if (paint.brush.style() == Qt::NoBrush)
        return;
    // A clear colour laid over what is there changes nothing (a none brush paints it).
    if (paint.brush.style() == Qt::SolidPattern && paint.brush.color().alpha() == 0 &&
        paint.compositionMode == QPainter::CompositionMode_SourceOver)
        return;
    const bool stroke = paint.style == PainterStyleType::stroke;
    // Round caps and joins: a closed curve is stroked as open ones, which Qt gets right at any width.
    const bool opened = stroke && curved && paint.strokeWidth > 0.0 && paint.strokeCap == StrokeCap::round &&
                          paint.strokeJoin == StrokeJoin::round;
    const bool blurred = paint.blurSigma > 0.0;
    if (blurred) {
        const double grow = stroke ? paint.strokeWidth : 0.0;
        const QRectF area = bounds.adjusted(-grow, -grow, grow, grow);
        saveLayer({1.0, QPainter::CompositionMode_SourceOver, paint.blurSigma},
                  hasFiniteEdges(area) ? std::optional<QRectF>(area) : std::nullopt);
    }
    QPainter& p = *current_;
    p.save();
    if (paint.clip)
        p.setClipPath(*paint.clip, Qt::IntersectClip);
    p.setCompositionMode(paint.compositionMode);
    p.setRenderHint(QPainter::SmoothPixmapTransform, paint.smooth);
    // A hairline keeps one device pixel whatever its length, which Qt draws cheaply; anything else
    // that reaches far past the device is cut to it first.
    const QTransform toDevice = p.combinedTransform();
    const QRectF box = visibleBox(p);
    const double reach = paint.reach();
    if ((!stroke || paint.strokeWidth > 0.0) && !box.isEmpty() &&
        reachesFarPast(toDevice.mapRect(bounds.adjusted(-reach, -reach, reach, reach)), box)) {
        p.setPen(Qt::NoPen);
        p.setBrush(paint.brush);
        p.drawPath(visibleArea(opened ? closedSubpathsOpened(shape()) : shape(), paint, toDevice, box));
    } else if (stroke) {
        p.setPen(paint.pen());
        p.setBrush(Qt::NoBrush);
        if (opened)
            p.drawPath(closedSubpathsOpened(shape()));
        else
            draw(p);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(paint.brush);
        draw(p);
    }
    p.restore();
    if (blurred)
        restore();
}

void DrawCanvas::drawRect(const QRectF& rect, const Paint& paint)
{
    paintShape(rect, paint, false, [&](QPainter& p) { p.drawRect(rect); },
               [&] {
                   QPainterPath path;
                   path.addRect(rect);
                   return path;
               });
}

void DrawCanvas::drawRRect(const RRecto& rrect, const Paint& paint)
{
    const QPainterPath path = rrect.toPath();
    drawPath(path, paint);
}

void DrawCanvas::drawOval(const QRectF& rect, const Paint& paint)
{
    paintShape(rect, paint, true, [&](QPainter& p) { p.drawEllipse(rect); },
               [&] {
                   QPainterPath path;
                   path.addEllipse(rect);
                   return path;
               });
}

void DrawCanvas::drawPath(const QPainterPath& path, const Paint& paint)
{
    paintShape(path.boundingRect(), paint, hasCurves(path), [&](QPainter& p) { p.drawPath(path); },
               [&] { return path; });
}

void DrawCanvas::drawImage(const QRectF& target, const QImage& image, const QRectF& source)
{
    if (recording_)
        return;
    current_->drawImage(target, image, source);
}

} // namespace vandrel
