#include "draw/common/draw_canvas.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/shaders/mesh_patch_renderer.h"
#include "platform/microtask_queue.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace vandrel {
namespace {

// A 4 x 4 mesh with bent inner edges rendered at a square side of range(0) pixels: what a mesh
// gradient costs when it is first shown or its size changes (it is kept until then).
void BM_MeshGradientRender(benchmark::State& state)
{
    MeshGrid grid;
    grid.width = 4;
    grid.height = 4;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            MeshVertex v(i / 3.0, j / 3.0);
            if (i > 0 && i < 3 && j > 0 && j < 3) {
                v.bezier = true;
                v.east = std::make_shared<const MeshVertex>(v.x + 0.1, v.y + 0.08);
                v.south = std::make_shared<const MeshVertex>(v.x - 0.05, v.y + 0.1);
            }
            grid.vertices.push_back(v);
            grid.colors.push_back(Color::rgb(i / 3.0, j / 3.0, (i + j) % 2));
        }
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(renderMeshGrid(grid, QSize(side, side)).constBits());
    state.counters["Mpx/s"] = benchmark::Counter(double(side) * side * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MeshGradientRender)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: a linear gradient filling an image of the same side (what Qt's own gradients cost).
void BM_LinearGradientFillReference(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    for (auto _ : state) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(image.rect(), gradient);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(side) * side * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LinearGradientFillReference)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// A paragraph wrapped in a box, laid out again as after each edit of its characters.
void BM_TextLayout(benchmark::State& state)
{
    auto text = Drawable::make<TextDrawable>(
        TextArgs{.size = QSizeF(300, 200),
                 .text = DrawText("The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs; "
                                  "how vexingly quick daft zebras jump.")});
    DrawText value = text->text();
    int n = 0;
    for (auto _ : state) {
        text->setText(value.withText(value.text() + QString::number(n++ % 10)));
        flushMicrotasks();
        benchmark::DoNotOptimize(text->lineMetrics().size());
    }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

// A pointer moving over a page of pen strokes of range(0) segments each: one hit test per move.
void BM_PenHitTest(benchmark::State& state)
{
    auto root = Drawable::make<FrameDrawable>();
    root->setSize({1920, 1080});
    const int segments = static_cast<int>(state.range(0));
    for (int k = 0; k < 20; ++k) {
        auto pen = Drawable::make<PenLineDrawable>();
        std::vector<CubicBezierSegment> list;
        for (int i = 0; i < segments; ++i) {
            const Pt a(i * 4.0, 40.0 * std::sin(i * 0.3)), b((i + 1) * 4.0, 40.0 * std::sin((i + 1) * 0.3));
            list.emplace_back(a, a + Pt(1, 3), b - Pt(1, 3), b);
        }
        pen->bezier().setSegments(list);
        pen->rebound();
        root->addChildren({pen});
        pen->setPosition(Pt(40.0 + k * 20.0, 50.0 + k * 48.0));
    }
    int i = 0;
    DrawableList results;
    for (auto _ : state) {
        results.clear();
        root->hitTest(Pt(100.0 + (i % 400), 60.0 + (i * 7) % 1000), results);
        ++i;
        benchmark::DoNotOptimize(results.size());
    }
}
BENCHMARK(BM_PenHitTest)->Arg(100)->Unit(benchmark::kMicrosecond);

// Paints the node into a full-HD image in every iteration, placed by its matrix and antialiased, as
// the canvas paints it.
void paintEveryIteration(benchmark::State& state, Drawable& node)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawCanvas canvas(painter);
        canvas.concat(node.matrix());
        node.draw(canvas);
    }
}

// A translucent arrow with marks painted into a full-HD image: the replay through one layer.
void BM_ArrowPaint(benchmark::State& state)
{
    auto arrow = Drawable::make<ArrowLineDrawable>(ArrowLineArgs{
        LineEndType::circle, LineEndType::triangle, "Line",
        std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0, 0.6)), StrokeSettings{.strokeWidth = 6})});
    arrow->setPosition(Pt(200, 200));
    arrow->onDragEndPosition(Pt(900, 600));
    flushMicrotasks();
    paintEveryIteration(state, *arrow);
}
BENCHMARK(BM_ArrowPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reference: the same line and end marks painted straight at the colour's opacity, without the
// layer that keeps their overlaps from darkening.
void BM_ArrowPaintWithoutLayerReference(benchmark::State& state)
{
    QPainterPath marks;
    marks.addEllipse(QPointF(200, 200), 15, 15);
    marks.addPolygon(QPolygonF({QPointF(885, 575), QPointF(870, 600), QPointF(915, 612)}));
    const QColor color(255, 0, 0, 153);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(200, 200), QPointF(900, 600));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(marks);
    }
}
BENCHMARK(BM_ArrowPaintWithoutLayerReference)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A pen circle of 190 units across in `pieces` pieces (a drawn circle's fit gives about a dozen),
// with a stroke `width` units wide.
std::shared_ptr<PenLineDrawable> penCircle(double width, int pieces)
{
    auto pen = Drawable::make<PenLineDrawable>(
        std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0)),
                                        StrokeSettings{.strokeWidth = width}));
    std::vector<CubicBezierSegment> list;
    const double r = 95.0;
    const double k = 4.0 / 3.0 * std::tan(std::numbers::pi / (2 * pieces)) * r;
    for (int i = 0; i < pieces; ++i) {
        const double a = 2 * std::numbers::pi * i / pieces, b = 2 * std::numbers::pi * (i + 1) / pieces;
        const Pt p(r * std::cos(a), r * std::sin(a)), q(r * std::cos(b), r * std::sin(b));
        list.emplace_back(p, p + Pt(-std::sin(a), std::cos(a)) * k, q - Pt(-std::sin(b), std::cos(b)) * k, q);
    }
    pen->bezier().setSegments(list);
    pen->rebound();
    pen->setPosition(Pt(860, 440));
    flushMicrotasks();
    return pen;
}

// Painting that circle into a full-HD image, as the canvas does on every frame that shows it: what
// it costs must not grow with the width (the width of 10 is the reference). With `edge`, the circle
// lies left of the image, so far that the stroke's outer edge crosses the image's middle.
void BM_PenWideStrokePaint(benchmark::State& state)
{
    const double width = static_cast<double>(state.range(0));
    auto pen = penCircle(width, static_cast<int>(state.range(1)));
    if (state.range(2) != 0)
        pen->setPosition(Pt(960.0 - 95.0 - width / 2.0, 440));
    flushMicrotasks();
    paintEveryIteration(state, *pen);
}
BENCHMARK(BM_PenWideStrokePaint)
    ->ArgNames({"width", "pieces", "edge"})
    ->ArgsProduct({benchmark::CreateRange(10, 10000000, 10), {12, 120}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// A rectangle of the circle's size with the same stroke: the reference at every width.
void BM_RectangleWideStrokePaintReference(benchmark::State& state)
{
    const StrokeSettings stroke{.strokeWidth = static_cast<double>(state.range(0))};
    auto rectangle = Drawable::make<RectangleShapeDrawable>(RectangleArgs{
        .strokePainter = std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0)), stroke)});
    rectangle->setSize({190, 190});
    rectangle->setPosition(Pt(860, 440));
    flushMicrotasks();
    paintEveryIteration(state, *rectangle);
}
BENCHMARK(BM_RectangleWideStrokePaintReference)
    ->RangeMultiplier(10)
    ->Range(10, 10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A pointer moving over that circle and around it: one hit test per move.
void BM_PenWideStrokeHitTest(benchmark::State& state)
{
    auto root = Drawable::make<FrameDrawable>();
    root->setSize({1920, 1080});
    auto pen = penCircle(static_cast<double>(state.range(0)), 12);
    root->addChildren({pen});
    int i = 0;
    DrawableList results;
    for (auto _ : state) {
        results.clear();
        root->hitTest(Pt(700.0 + (i * 13) % 500, 300.0 + (i * 7) % 500), results);
        ++i;
        benchmark::DoNotOptimize(results.size());
    }
}
BENCHMARK(BM_PenWideStrokeHitTest)->RangeMultiplier(10)->Range(10, 10000000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vandrel
