#include "draw/common/draw_canvas.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/drawable_painter.h"
#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/draw_effect.h"
#include "draw/models/gradient_brushes.h"
#include "platform/microtask_queue.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <random>

namespace vandrel {
namespace {

std::shared_ptr<FillPainter> solid(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return std::make_shared<FillPainter>(
        std::make_shared<ColorBrush>(Color::rgb(unit(random), unit(random), unit(random), 0.5 + unit(random) / 2)));
}

std::shared_ptr<StrokePainter> outline(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return std::make_shared<StrokePainter>(
        std::make_shared<ColorBrush>(Color::rgb(unit(random), unit(random), unit(random))),
        StrokeSettings{.strokePosition = StrokePosition::center, .strokeWidth = 1.0 + 4.0 * unit(random)});
}

// One of the mixed kinds: rectangles (some rounded, some with a gradient), ellipses and polygons,
// turned and placed at random over a 1920 x 1080 page.
DrawablePtr mixedNode(std::mt19937& random, std::size_t i)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    DrawablePtr node;
    switch (i % 4) {
    case 0: {
        auto rect = Drawable::make<RectangleShapeDrawable>(RectangleArgs{unit(random) * 20.0, solid(random), outline(random)});
        node = rect;
        break;
    }
    case 1:
        node = Drawable::make<EllipseShapeDrawable>(EllipseArgs{solid(random), outline(random)});
        break;
    case 2:
        node = Drawable::make<PolygonShapeDrawable>(PolygonArgs{solid(random), 0.5, 5, outline(random)});
        break;
    default:
        node = Drawable::make<RectangleShapeDrawable>(RectangleArgs{
            8.0,
            std::make_shared<FillPainter>(std::make_shared<LinearGradientBrush>(
                Alignment(-1, -1), ColorList{Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)}, Alignment(1, 1),
                std::vector<double>{0.0, 1.0}, TileMode::clamp)),
            outline(random)});
        break;
    }
    node->setSize({20.0 + 200.0 * unit(random), 20.0 + 200.0 * unit(random)});
    node->setPosition(Pt(1920.0 * unit(random), 1080.0 * unit(random)));
    node->setRotation(unit(random) * 6.28);
    return node;
}

// A page of `count` mixed nodes, every tenth inside a group of ten.
std::shared_ptr<FrameDrawable> mixedPage(std::size_t count, bool withEffects = false)
{
    std::mt19937 random(11);
    auto root = Drawable::make<FrameDrawable>();
    root->setSize({1920, 1080});
    std::shared_ptr<GroupDrawable> current;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 100 == 0) {
            current = Drawable::make<GroupDrawable>();
            current->setSize({300, 300});
            root->addChildren({current});
        }
        DrawablePtr node = mixedNode(random, i);
        if (withEffects && i % 50 == 0)
            node->addEffect(std::make_shared<ShadowEffect>(QPointF(4, 4), Color::rgb(0, 0, 0, 0.4), 3.0));
        (i % 10 == 0 ? static_cast<Drawable&>(*root) : static_cast<Drawable&>(*current)).addChildren({node});
    }
    flushMicrotasks();
    return root;
}

DrawPageList documentOf(std::size_t count)
{
    return {std::make_shared<DrawPage>(mixedPage(count, true), "Page")};
}

void BM_DocumentDump(benchmark::State& state)
{
    const DrawPageList pages = documentOf(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = documentToJson(pages);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DocumentDump)->Arg(10000)->Unit(benchmark::kMillisecond);

// The two halves of a dump: the records of the tree, and their text.
void BM_DocumentRecords(benchmark::State& state)
{
    const DrawPageList pages = documentOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pages[0]->toJson().size());
}
BENCHMARK(BM_DocumentRecords)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocumentText(benchmark::State& state)
{
    const JsonValue records = documentOf(static_cast<std::size_t>(state.range(0)))[0]->toJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(records.dump().size());
}
BENCHMARK(BM_DocumentText)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocumentParse(benchmark::State& state)
{
    const std::string text = documentToJson(documentOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonValue::parse(text).size());
}
BENCHMARK(BM_DocumentParse)->Arg(10000)->Unit(benchmark::kMillisecond);

// Building the tree from parsed JSON, with every notification it causes delivered.
void BM_DocumentRestore(benchmark::State& state)
{
    const JsonValue parsed = JsonValue::parse(documentToJson(documentOf(static_cast<std::size_t>(state.range(0)))));
    const JsonMap content = JsonMap::borrow(parsed["pages"][0]["content"]);
    for (auto _ : state) {
        auto frame = Drawable::make<FrameDrawable>();
        frame->restore(content);
        flushMicrotasks();
        benchmark::DoNotOptimize(frame->children().peek().size());
    }
}
BENCHMARK(BM_DocumentRestore)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state)
{
    auto root = mixedPage(static_cast<std::size_t>(state.range(0)));
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
    DrawableList results;
    for (auto _ : state) {
        results.clear();
        root->hitTest(Pt(x(random), y(random)), results);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_HitTest)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_HitTestRect(benchmark::State& state)
{
    auto root = mixedPage(static_cast<std::size_t>(state.range(0)));
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(0, 1600), y(0, 800);
    DrawableList results;
    for (auto _ : state) {
        const double left = x(random), top = y(random);
        results.clear();
        root->hitTestRect(Recto::fromLTWH(left, top, 300, 200), results);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_HitTestRect)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A full repaint of the page into a 1920 x 1080 image; a few shadows included.
void BM_PaintMixed(benchmark::State& state)
{
    auto root = mixedPage(static_cast<std::size_t>(state.range(0)), true);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawCanvas canvas(painter);
        paintDrawable(canvas, *root);
    }
}
BENCHMARK(BM_PaintMixed)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vandrel
