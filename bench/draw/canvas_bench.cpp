#include "core/async/run_in_slices.h"
#include "draw/common/draw_canvas.h"
#include "draw/controller/draw_controller.h"
#include "draw/controller/offstage_capture.h"
#include "draw/drawables/drawable_painter.h"
#include "draw/mixed_page.h"
#include "draw/models/image_brush.h"
#include "draw/modes/draw_mode_select.h"
#include "draw/views/canvas_renderer.h"
#include "draw/views/draw_canvas_widget.h"
#include "draw/views/draw_decoration.h"
#include "draw/views/grid_decoration.h"
#include "platform/frame_scheduler.h"
#include "smoke.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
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

void drawPlain(QPainter& painter, const std::vector<PlainShape>& shapes, const QTransform& view = {})
{
    for (const PlainShape& shape : shapes) {
        painter.setTransform(shape.transform * view);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shape.brush);
        painter.drawPath(shape.fill);
        painter.setPen(shape.pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.stroke);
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
        drawPlain(painter, shapes);
    }
}
BENCHMARK(BM_FullRepaintPlain)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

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
BENCHMARK(BM_FullRepaintModel)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// --- the canvas ----------------------------------------------------------------------------------------

// Frames drawn by hand, the queued deliveries run around each.
struct BenchFrames {
    void runFrame()
    {
        flushMicrotasks();
        frames.runFrame();
        flushMicrotasks();
    }
    ManualFrameScheduler frames;
};

DrawTheme theme()
{
    DrawTheme theme;
    theme.backgroundColor = Color::rgb(0.9, 0.9, 0.9);
    theme.pageShadowFillColor = Color::rgb(0, 0, 0, 0.3);
    theme.pageShadowOutlineColor = Color::rgb(0.5, 0.5, 0.5);
    theme.gridColor = Color::rgb(0.8, 0.8, 0.8);
    RulerTheme& ruler = theme.rulerTheme;
    ruler.pointerMarkerColor = Color::rgb(0.62, 0.62, 0.62);
    ruler.thickness = 26.0;
    ruler.backgroundColor = Color::rgb(0.96, 0.96, 0.96);
    ruler.edgeLineColor = Color::rgb(0.8, 0.8, 0.8);
    ruler.tickColor = Color::rgb(0.8, 0.8, 0.8);
    ruler.tickLength = 5.0;
    ruler.labelStyle = TextStyle::of(QStringLiteral("Noto Sans"), 11, 400).withColor(Color::rgb(0.22, 0.22, 0.22));
    return theme;
}

// A draw controller showing a page in a 1920 x 1080 canvas at rest, its cache filled.
struct CanvasRig {
    explicit CanvasRig(std::shared_ptr<FrameDrawable> page, QSize viewport = {1920, 1080})
        : image(viewport, QImage::Format_RGB32)
    {
        showPage(controller, frames.frames, *page, viewport);
        settle();
    }

    // Puts the page's nodes on the controller's page, fitted into a canvas of `viewport`.
    static void showPage(DrawController& controller, ManualFrameScheduler& frames, FrameDrawable& page, QSize viewport)
    {
        controller.viewer().setFrameScheduler(&frames);
        controller.clearAll();
        flushMicrotasks();
        const std::shared_ptr<FrameDrawable>& root = controller.drawableController().root();
        root->setSize(page.size());
        const DrawableList nodes = page.children().peek();
        root->addChildren(nodes);
        flushMicrotasks();
        controller.viewer().setViewportSize(QSizeF(viewport));
        controller.zoomTo(root);
    }

    void settle()
    {
        while (frames.frames.pendingCount() > 0)
            frames.runFrame();
        flushMicrotasks();
        renderer.renderAll();
        paint();
    }

    // One frame of the canvas: the document layer over `area` (everything when none).
    void paint(std::optional<QRect> area = std::nullopt, double budgetMs = kBudgetMs)
    {
        QPainter painter(&image);
        renderer.paint(painter, area.value_or(QRect(QPoint(0, 0), image.size())), budgetMs);
    }

    static constexpr double kBudgetMs = DrawCanvasWidget::kMovingBudgetMs;
    DrawController controller;
    BenchFrames frames;
    CanvasRenderer renderer{controller, theme()};
    QImage image;
};

double elapsedMs(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Frame times twice: on the wall clock, and as CPU time of the whole process (every thread, Qt's
// raster pool included). On a busy machine the wall clock also counts the time spent waiting for a
// core; the CPU time does not, and bounds what a frame takes on an idle machine.
class FrameStats {
public:
    void start()
    {
        cpuStart_ = processCpuMs();
        wall_.start();
    }
    void stop()
    {
        const double wall = elapsedMs(wall_);
        const double cpu = processCpuMs() - cpuStart_;
        worstWall_ = std::max(worstWall_, wall);
        worstCpu_ = std::max(worstCpu_, cpu);
        overWall_ += wall > kFrameMs ? 1 : 0;
        overCpu_ += cpu > kFrameMs ? 1 : 0;
        totalCpu_ += cpu;
        ++frames_;
    }
    void report(benchmark::State& state) const
    {
        state.counters["worst_ms"] = worstWall_;
        state.counters["frames_over_16ms"] = overWall_;
        state.counters["worst_cpu_ms"] = worstCpu_;
        state.counters["mean_cpu_ms"] = totalCpu_ / std::max(1, frames_);
        state.counters["frames_over_16ms_cpu"] = overCpu_;
        state.counters["frames"] = frames_;
    }

private:
    static constexpr double kFrameMs = 16.0;
    QElapsedTimer wall_;
    double cpuStart_ = 0.0;
    double worstWall_ = 0.0;
    double worstCpu_ = 0.0;
    double totalCpu_ = 0.0;
    int overWall_ = 0;
    int overCpu_ = 0;
    int frames_ = 0;
};

// Times each call of `frame` as one frame and reports the frame statistics.
template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame)
{
    FrameStats stats;
    for (auto _ : state) {
        stats.start();
        frame();
        stats.stop();
    }
    stats.report(state);
}

// A full repaint through the canvas's renderer (its cache dropped first).
void BM_FullRepaintCanvas(benchmark::State& state)
{
    CanvasRig rig(mixedPage(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        rig.renderer.setDevicePixelRatio(2.0); // drops the cache
        rig.renderer.setDevicePixelRatio(1.0);
        rig.renderer.renderAll();
    }
}
BENCHMARK(BM_FullRepaintCanvas)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A drag round a circle of 300 pixels, so that it keeps coming over new ground, of the first shape
// from the middle of the painting order, made 120 x 90 so that the node is of one size at every count.
struct CircleDrag {
    explicit CircleDrag(const FrameDrawable& page)
    {
        const DrawableList nodes = page.children().peek();
        for (std::size_t i = nodes.size() / 2; i < nodes.size() && !node; ++i)
            if (dynamic_cast<ShapeDrawable*>(nodes[i].get()))
                node = nodes[i];
        node->setSize({120.0, 90.0});
        centre = node->position();
    }
    // The next point of the circle, from its centre: two pixels on from the last.
    Pt next()
    {
        angle += 2.0 / 300.0;
        return Pt(300.0 * std::cos(angle), 300.0 * std::sin(angle));
    }
    void step() { node->setPosition(centre + next()); }
    DrawablePtr node;
    Pt centre;
    double angle = 0.0;
};

// One frame of the drag: the node moves, the changes are delivered, and the canvas paints what
// changed. A drag is 300 frames at every count (the work of its first frames shared by as many
// frames). Reports the slowest frame and how many took longer than a frame at 60 Hz.
void BM_DragFrame(benchmark::State& state)
{
    auto page = mixedPage(static_cast<std::size_t>(state.range(0)));
    CircleDrag drag(*page);
    CanvasRig rig(page);
    auto move = [&] {
        drag.step();
        flushMicrotasks();
        rig.paint(rig.renderer.takeDirtyRegion().boundingRect());
    };
    // The first moves start the drag.
    for (int i = 0; i < 3; ++i)
        move();
    timeFrames(state, move);
}
// A drag is 300 frames at every count, timed on the wall clock and as the process's CPU time.
void dragOptions(benchmark::internal::Benchmark* b)
{
    b->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(BM_DragFrame)->Arg(200)->Arg(2000)->Arg(20000)->Apply(dragOptions);

// Hovering: the document controller's hit test and hover flags at a pointer move.
void BM_HoverHitTest(benchmark::State& state)
{
    CanvasRig rig(mixedPage(static_cast<std::size_t>(state.range(0))));
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
    DrawPointerHoverEvent event;
    for (auto _ : state) {
        event.position = Pt(x(random), y(random));
        rig.controller.drawableController().onPointerHover(event);
    }
}
BENCHMARK(BM_HoverHitTest)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// --- a screenshot with annotations ------------------------------------------------------------------------

// A 4K screenshot (an image-filled rectangle) under 150 annotations of the mixed kinds, five with a
// shadow and two with a blur.
std::shared_ptr<FrameDrawable> screenshotPage()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath("screenshot.png");
    if (!QFile::exists(path)) {
        QImage shot(3840, 2160, QImage::Format_RGB32);
        QPainter painter(&shot);
        QLinearGradient gradient(0, 0, 3840, 2160);
        gradient.setColorAt(0, QColor(30, 60, 90));
        gradient.setColorAt(1, QColor(220, 200, 160));
        painter.fillRect(shot.rect(), gradient);
        for (int i = 0; i < 400; ++i)
            painter.fillRect((i * 97) % 3800, (i * 61) % 2100, 40, 12, QColor::fromHsv(i % 360, 120, 200));
        painter.end();
        shot.save(path, "PNG", 0);
    }
    auto brush = std::make_shared<ImageBrush>(path);
    auto screenshot = Drawable::make<RectangleShapeDrawable>(RectangleArgs{0.0, std::make_shared<FillPainter>(brush), nullptr});
    screenshot->setSize({3840, 2160});
    QElapsedTimer waited;
    waited.start();
    while (!brush->croppedImage() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        flushMicrotasks();
    }

    auto root = Drawable::make<FrameDrawable>();
    root->setSize({3840, 2160});
    root->addChildren({screenshot});
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (std::size_t i = 0; i < 150; ++i) {
        DrawablePtr node = bench::mixedNode(random, i);
        node->setPosition(Pt(3840.0 * unit(random), 2160.0 * unit(random)));
        if (i % 30 == 0)
            node->addEffect(std::make_shared<ShadowEffect>(QPointF(6, 6), Color::rgb(0, 0, 0, 0.4), 4.0));
        if (i == 7 || i == 77)
            node->addEffect(std::make_shared<BlurEffect>(3.0));
        root->addChildren({node});
    }
    flushMicrotasks();
    return root;
}

// The reference: the screenshot and the annotations drawn by plain QPainter calls at the fitted zoom.
void BM_ScreenshotRepaintPlain(benchmark::State& state)
{
    auto page = screenshotPage();
    const auto& nodes = page->children().peek();
    auto* brush = dynamic_cast<ImageBrush*>(nodes.front()->fillPainter()->brush().get());
    const QImage shot = *brush->croppedImage();
    std::vector<PlainShape> shapes;
    collectPlain(*page, shapes);
    shapes.erase(shapes.begin()); // the screenshot is drawn as an image
    const double zoom = state.range(0) / 100.0;
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::gray);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QTransform view = QTransform::fromScale(zoom, zoom);
        painter.setTransform(view);
        painter.drawImage(QRectF(0, 0, 3840, 2160), shot);
        drawPlain(painter, shapes, view);
    }
}
BENCHMARK(BM_ScreenshotRepaintPlain)->Arg(100)->Arg(37)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A pointer move over the screenshot at rest: the hover hit test and a repaint of the whole canvas
// from the cache (what an overlay change costs).
void BM_ScreenshotPointerMoveFrame(benchmark::State& state)
{
    CanvasRig rig(screenshotPage());
    rig.controller.viewer().setZoom(state.range(0) / 100.0);
    rig.settle();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
    timeFrames(state, [&] {
        DrawPointerHoverEvent event;
        event.position = rig.controller.worldToScreen(QPointF(x(random), y(random)));
        rig.controller.drawableController().onPointerHover(event);
        flushMicrotasks();
        rig.paint();
    });
}
BENCHMARK(BM_ScreenshotPointerMoveFrame)->Arg(100)->Arg(37)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A 60-frame ease after one wheel notch: every frame steps the view and paints the canvas, with
// the canvas's budget for rendering while the view moves. Reports the slowest frame.
void BM_ScreenshotZoomEase(benchmark::State& state)
{
    CanvasRig rig(screenshotPage());
    const double zoom = state.range(0) / 100.0;
    FrameStats stats;
    bool in = true;
    for (auto _ : state) {
        state.PauseTiming();
        rig.controller.viewer().setZoom(zoom);
        rig.controller.viewer().setPosition(Pt(-1920 * zoom + 960, -1080 * zoom + 540));
        rig.settle();
        DrawPointerScrollEvent wheel;
        wheel.scrollDelta = QPointF(0, in ? -100 : 100);
        in = !in;
        wheel.localPosition = QPointF(700, 400);
        rig.controller.viewer().onPointerScroll(wheel);
        flushMicrotasks();
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) {
            stats.start();
            rig.frames.runFrame();
            rig.paint();
            stats.stop();
        }
    }
    stats.report(state);
}
BENCHMARK(BM_ScreenshotZoomEase)->Arg(100)->Arg(37)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// --- the canvas as the editor shows it --------------------------------------------------------------------

// The canvas widget with its rulers and grid, shown as a window of its own; a frame is what the
// window paints for the updates its widgets asked for, as the event loop would.
struct DecoratedRig {
    explicit DecoratedRig(std::shared_ptr<FrameDrawable> page, QSize viewport = {1920, 1080})
        : canvas(new DrawCanvasWidget(controller, theme())), decoration(canvas, theme())
    {
        canvas->addDecoration(std::make_shared<GridDecoration>(controller.viewer()));
        const int ruler = qRound(theme().rulerTheme.thickness);
        decoration.resize(viewport + QSize(ruler, ruler));
        decoration.show();
        // Nothing paints before the window is exposed.
        QElapsedTimer waited;
        waited.start();
        while (!(decoration.windowHandle() && decoration.windowHandle()->isExposed()) && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        canvas->installEventFilter(&paints);
        decoration.horizontalRuler()->installEventFilter(&paints);
        decoration.verticalRuler()->installEventFilter(&paints);
        CanvasRig::showPage(controller, frames.frames, *page, viewport);
        while (frames.frames.pendingCount() > 0)
            frames.runFrame();
        canvas->renderer().renderAll();
        decoration.repaint();
        frame();
    }
    ~DecoratedRig() { controller.viewer().setFrameScheduler(nullptr); }

    void frame()
    {
        flushMicrotasks();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    // Times each call of `step` as one frame after `warmUp` untimed ones, and reports the paint
    // events of the canvas and the rulers per frame, to show that the frames paint.
    template <class Step>
    void measure(benchmark::State& state, Step&& step, int warmUp)
    {
        for (int i = 0; i < warmUp; ++i)
            step();
        paints.canvas = paints.rulers = 0;
        timeFrames(state, step);
        const double frameCount = std::max<double>(1.0, static_cast<double>(state.iterations()));
        state.counters["canvas_paints_per_frame"] = static_cast<double>(paints.canvas) / frameCount;
        state.counters["ruler_paints_per_frame"] = static_cast<double>(paints.rulers) / frameCount;
    }

    struct PaintCounter : QObject {
        explicit PaintCounter(DecoratedRig& rig) : rig(rig) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++(watched == rig.canvas ? canvas : rulers);
            return false;
        }
        DecoratedRig& rig;
        long canvas = 0;
        long rulers = 0;
    };
    void movePointer(QPointF at, Qt::MouseButtons held = Qt::NoButton)
    {
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
    }
    void pressPointer(QPointF at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &press);
    }

    DrawController controller;
    BenchFrames frames;
    DrawCanvasWidget* canvas;
    DrawDecoration decoration;
    PaintCounter paints{*this};
};

// The drag frame of BM_DragFrame through the whole widget: the canvas repaints the area the node
// left and entered with the grid over it, the rulers only when what they show changes.
void BM_DragFrameDecorated(benchmark::State& state)
{
    auto page = mixedPage(static_cast<std::size_t>(state.range(0)));
    CircleDrag drag(*page);
    DecoratedRig rig(page);
    rig.measure(state, [&] {
        drag.step();
        rig.frame();
    }, 3);
}
BENCHMARK(BM_DragFrameDecorated)->Arg(2000)->Apply(dragOptions);

// A drag as the user makes it, in the select mode: the button pressed on a node in the middle of
// the painting order and the mouse moved round a circle of 300 pixels, two pixels an event; each
// event is a frame of the whole widget (the mode moves the node and its selection frame, the
// canvas and the rulers repaint). With `band` the node is not selected first, so the press starts
// a rubber band that selects what it covers at every move.
void BM_MouseDragFrameDecorated(benchmark::State& state)
{
    auto page = mixedPage(static_cast<std::size_t>(state.range(0)));
    CircleDrag drag(*page);
    DecoratedRig rig(page);
    rig.controller.setMode(std::make_shared<DrawModeSelect>(rig.controller));
    const bool band = state.range(1) != 0;
    if (!band) {
        // Selected by a tap before: the press lands in its selection frame.
        rig.controller.selectDrawable(drag.node, true);
        rig.controller.refreshTransformRect();
    }
    rig.frame();
    const QPointF start = rig.controller.viewer().sceneToWorld(drag.node->calculateGlobalMatrix().transformPoint(Pt(60.0, 45.0)));
    rig.movePointer(start);
    rig.pressPointer(start);
    rig.frame();
    const double zoom = rig.controller.viewer().zoom();
    // The circle's point at the start is where the press was.
    const Pt first(300.0, 0.0);
    const Pt before = drag.node->position();
    rig.measure(state, [&] {
        const Pt offset = (drag.next() - first) * zoom;
        rig.movePointer(start + QPointF(offset.x(), offset.y()), Qt::LeftButton);
        rig.frame();
    }, 3);
    // How far the node went: the gesture dragged it, not a rubber band.
    const Pt moved = drag.node->position() - before;
    state.counters["node_moved"] = std::hypot(moved.x(), moved.y());
    state.counters["selected"] = static_cast<double>(rig.controller.drawableController().selectedDrawables().size());
}
BENCHMARK(BM_MouseDragFrameDecorated)->ArgNames({"nodes", "band"})->ArgsProduct({{2000, 20000}, {0, 1}})->Apply(dragOptions);

// BM_ScreenshotPointerMoveFrame through the whole widget: a mouse move over the canvas hovers the
// notes and moves the pointer's marker on both rulers; the canvas, the grid and the rulers repaint.
void BM_ScreenshotPointerMoveFrameDecorated(benchmark::State& state)
{
    DecoratedRig rig(screenshotPage());
    // Selecting, as the editor starts: hovered notes get their outline.
    rig.controller.setMode(std::make_shared<DrawModeSelect>(rig.controller));
    rig.controller.viewer().setZoom(state.range(0) / 100.0);
    while (rig.frames.frames.pendingCount() > 0)
        rig.frames.runFrame();
    rig.canvas->renderer().renderAll();
    rig.frame();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
    rig.measure(state, [&] {
        rig.movePointer(QPointF(x(random), y(random)));
        rig.frame();
    }, 0);
}
BENCHMARK(BM_ScreenshotPointerMoveFrameDecorated)
    ->Arg(100)
    ->Arg(37)
    ->Arg(800) // the pixel grid shows
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// --- a copy of a large page -------------------------------------------------------------------------

// A region of 400 × 300 taken and its page made 10000 × 7500 (the Dimension field's width typed),
// as the story has it: the picture scaled 25 times, and a few shapes over it. Painted for a
// copy a slice at a time on the UI thread: a click waits at most one slice, so the longest
// (longest_slice_ms) must stay well under a quarter of a second; the time is the whole painting.
void BM_CopyLargePageInSlices(benchmark::State& state)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath("region.png");
    if (!QFile::exists(path)) {
        QImage region(400, 300, QImage::Format_RGB32);
        QPainter painter(&region);
        painter.fillRect(region.rect(), QLinearGradient(0, 0, 400, 300));
        for (int i = 0; i < 60; ++i)
            painter.fillRect((i * 37) % 380, (i * 23) % 290, 16, 6, QColor::fromHsv(i * 6 % 360, 120, 200));
        painter.end();
        region.save(path, "PNG");
    }
    auto brush = std::make_shared<ImageBrush>(path);
    auto screenshot = Drawable::make<RectangleShapeDrawable>(RectangleArgs{0.0, std::make_shared<FillPainter>(brush), nullptr});
    screenshot->setSize({10000, 7500});
    QElapsedTimer waited;
    waited.start();
    while (!brush->croppedImage() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        flushMicrotasks();
    }
    auto page = Drawable::make<FrameDrawable>();
    page->setSize({10000, 7500});
    page->addChildren({screenshot});
    std::mt19937 random(17);
    for (std::size_t i = 0; i < 12; ++i) {
        DrawablePtr node = bench::mixedNode(random, i);
        node->setPosition(Pt(800.0 * static_cast<double>(i), 600.0 * static_cast<double>(i)));
        node->setScale(Pts(Pt(10.0, 10.0, 1.0)));
        page->addChildren({node});
    }
    flushMicrotasks();

    // The thread's own time as well: on a busy machine a slice's wall time counts the others' work.
    const auto threadMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    };
    double longest = 0.0;
    double longestCpu = 0.0;
    for (auto _ : state) {
        const Result<std::shared_ptr<OffStagePainting>> started = OffStagePainting::of(page);
        if (!started.isSuccess()) {
            state.SkipWithError("the page cannot be painted");
            return;
        }
        OffStagePainting& painting = **started.value();
        for (bool done = false; !done;) {
            const auto from = std::chrono::steady_clock::now();
            const double fromCpu = threadMs();
            done = painting.paintUntil(from + kSliceBudget);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count());
            longestCpu = std::max(longestCpu, threadMs() - fromCpu);
        }
        benchmark::DoNotOptimize(painting.take());
    }
    state.counters["longest_slice_ms"] = longest;
    state.counters["longest_slice_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_CopyLargePageInSlices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::smokeOr(3, 1));

} // namespace
} // namespace vandrel
