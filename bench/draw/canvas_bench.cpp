#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable_painter.h"
#include "draw/mixed_page.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <variant>
#include <vector>

namespace vandrel {
namespace {

using bench::mixedPage;

// What plain QPainter calls need to draw one shape of the mixed page: its transform, its outline
// for the fill and the stroke, the fill brush and the stroke pen.
struct PlainShape {
    QTransform transform;
    QPainterPath fill;
    QPainterPath stroke;
    QBrush brush;
    QPen pen;
};

QPainterPath rectanglePath(const RectangleShapeDrawable& node, double inflation)
{
    QPainterPath path;
    const QRectF r = QRectF(QPointF(0, 0), node.size()).adjusted(-inflation, -inflation, inflation, inflation);
    if (node.borderRadius() > 0.0)
        path.addRoundedRect(r, node.borderRadius() + inflation, node.borderRadius() + inflation);
    else
        path.addRect(r);
    return path;
}

void collectPlain(Drawable& node, std::vector<PlainShape>& out)
{
    for (const DrawablePtr& child : node.children().peek()) {
        if (auto* shape = dynamic_cast<ShapeDrawable*>(child.get())) {
            PlainShape plain;
            plain.transform = child->calculateGlobalMatrix().toQTransform();
            const StrokePainter& stroke = *shape->strokePainter();
            if (auto* rect = dynamic_cast<RectangleShapeDrawable*>(shape)) {
                plain.fill = rectanglePath(*rect, stroke.fillAdjustSize());
                plain.stroke = rectanglePath(*rect, stroke.adjustSize());
            } else if (auto* polygon = dynamic_cast<PolygonShapeDrawable*>(shape)) {
                plain.fill = polygon->fillPath();
                plain.stroke = polygon->strokePath();
            } else {
                const QRectF r(QPointF(0, 0), child->size());
                const double f = stroke.fillAdjustSize(), s = stroke.adjustSize();
                plain.fill.addEllipse(r.adjusted(-f, -f, f, f));
                plain.stroke.addEllipse(r.adjusted(-s, -s, s, s));
            }
            plain.brush = child->fillPainter()->getPaint(child->size())->brush;
            plain.pen = shape->strokePainter()->getPaint(child->size())->pen();
            out.push_back(std::move(plain));
        }
        collectPlain(*child, out);
    }
}

// The reference: the same shapes drawn by plain QPainter calls, their geometry made beforehand.
void BM_FullRepaintPlain(benchmark::State& state)
{
    auto root = mixedPage(static_cast<std::size_t>(state.range(0)));
    std::vector<PlainShape> shapes;
    collectPlain(*root, shapes);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const PlainShape& shape : shapes) {
            painter.setTransform(shape.transform);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shape.brush);
            painter.drawPath(shape.fill);
            painter.setPen(shape.pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shape.stroke);
        }
    }
}
BENCHMARK(BM_FullRepaintPlain)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drawing engine's painting of the same page, uncached; the second argument adds a shadow to
// every fiftieth node.
void BM_FullRepaintModel(benchmark::State& state)
{
    auto root = mixedPage(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawCanvas canvas(painter);
        paintDrawable(canvas, *root);
    }
}
BENCHMARK(BM_FullRepaintModel)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vandrel
