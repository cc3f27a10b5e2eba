// Opening a record in the editor: a 4K screenshot under 150 annotations, from the stored document
// text to the first frame that shows it (the document read, the view fitted, the screenshot decoded
// and painted). Target: 150 ms for the editor screen in its window, with its panels following the
// new document (layers, tool options). Beside it, in the same run: the bare canvas opening the same
// document (what the panels add is the difference), and the same PNG decoded and painted fitted
// into an image of the canvas's size, the least any viewer does.
#include "editor_bench_support.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/mixed_page.h"
#include "draw/models/draw_theme.h"
#include "draw/models/image_brush.h"
#include "draw/views/draw_canvas_widget.h"
#include "platform/microtask_queue.h"
#include "presentation/screens/editor/editor_screen_view.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/test_configuration.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <random>
#include <string>

namespace vandrel {
namespace {

constexpr QSize kScreenshot(3840, 2160);
constexpr QSize kCanvas(1600, 900);
constexpr double kBudgetMs = 150.0;

void drain()
{
    flushMicrotasks();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushMicrotasks();
}

// A 4K screenshot with colour and detail, so that decoding it costs what a real one does.
const QString& screenshotFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath("screenshot.png");
        bench::detailedPicture(kScreenshot, 2000).save(file, "PNG");
        return file;
    }();
    return path;
}

// Waits until the page's screenshot is decoded (the deadline only guards against a hang).
bool screenshotShown(DrawController& controller)
{
    auto brush = std::dynamic_pointer_cast<ImageBrush>(
        controller.drawableController().root()->decoration()->fillPainter()->brush());
    QElapsedTimer waited;
    waited.start();
    while (brush && !brush->croppedImage() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        flushMicrotasks();
    }
    return brush && brush->croppedImage();
}

// The stored document of the record: the screenshot in the page's decoration, 100 shapes of the
// mixed kinds, 25 arrows and 25 texts over it. Made once; its own screenshot load is waited for, so
// that no decoding of it runs on behind a measured round.
const std::string& storedDocument()
{
    static const std::string text = [] {
        DrawController controller;
        controller.clearAll();
        const std::shared_ptr<FrameDrawable>& root = controller.drawableController().root();
        root->setSize(QSizeF(kScreenshot));
        root->recalculateAspect();
        root->recalculateBounds();
        root->decoration()->setFillPainter(
            std::make_shared<FillPainter>(std::make_shared<ImageBrush>(screenshotFile())));
        std::mt19937 random(29);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        DrawableList annotations;
        for (std::size_t i = 0; i < 150; ++i) {
            DrawablePtr node;
            if (i % 6 == 1) {
                node = Drawable::make<ArrowLineDrawable>(ArrowLineArgs{
                    .endArrowType = LineEndType::normal, .strokePainter = bench::outline(random)});
                node->setSize({100.0 + 400.0 * unit(random), 0.0});
            } else if (i % 6 == 4) {
                TextArgs args;
                args.text = DrawText(QStringLiteral("Note %1: look here").arg(i));
                node = Drawable::make<TextDrawable>(std::move(args));
            } else {
                node = bench::mixedNode(random, i);
            }
            node->setPosition(Pt(kScreenshot.width() * unit(random), kScreenshot.height() * unit(random)));
            annotations.push_back(std::move(node));
        }
        controller.addDrawables(annotations);
        drain();
        if (!screenshotShown(controller))
            return std::string();
        return controller.toJson().value_or(std::string());
    }();
    return text;
}

// Reference: the bare canvas opening the same document, without the editor's panels.
void BM_EditorOpenFirstFrame(benchmark::State& state)
{
    const std::string& document = storedDocument();
    DrawController controller;
    auto* canvas = new DrawCanvasWidget(controller, DrawTheme{});
    canvas->resize(kCanvas);
    canvas->show();
    drain();
    for (auto _ : state) {
        // As the editor opens a record that holds a document.
        if (!controller.fromJson(document).isSuccess()) {
            state.SkipWithError("the document did not load");
            break;
        }
        controller.zoomTo(controller.drawableController().root(), false);
        // The frame counts once the screenshot is in it.
        if (!screenshotShown(controller)) {
            state.SkipWithError("the screenshot did not load");
            break;
        }
        drain();
        canvas->repaint();
    }
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["annotations"] = 150;
    delete canvas;
}
BENCHMARK(BM_EditorOpenFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

ScreenshotItemPtr benchRecord(std::int64_t id, const QString& file, QSize size, std::optional<std::string> data)
{
    ScreenshotItem::Fields f;
    f.id = id;
    f.filePath = file;
    f.width = size.width();
    f.height = size.height();
    f.data = std::move(data);
    return std::make_shared<ScreenshotItem>(f);
}

// The editor screen in the main window (1600 x 1000, the default panel layout), a small record open;
// each round opens the big record and paints the whole window once its screenshot is in. Between
// rounds (not timed) the small record is opened again, which also stores the big one's document.
void BM_EditorScreenOpenFirstFrame(benchmark::State& state)
{
    const std::string& document = storedDocument();
    QTemporaryDir folder;
    const QString smallFile = folder.filePath("small.png");
    QImage small(QSize(640, 360), QImage::Format_RGB32);
    small.fill(QColor(90, 120, 150));
    small.save(smallFile, "PNG");

    test::ScreenHarness harness(
        PageBuilders{{pages::editor, [](const PageRouteInfo&) { return std::make_unique<bench::EditorBenchScreen>(); }}},
        std::make_shared<test::TestConfiguration>(), QSize(1600, 1000));
    const auto views = descendants<EditorScreenView>(harness.window());
    if (views.size() != 1 || !views.front()->presenterBase()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    EditorScreenPresenter& presenter = views.front()->presenter();
    DrawController& controller = *presenter.state->drawController;
    for (auto _ : state) {
        state.PauseTiming();
        presenter.onHistoryItemPressed(benchRecord(1, smallFile, small.size(), std::nullopt));
        const bool smallShown = screenshotShown(controller);
        drain();
        harness.window()->repaint();
        state.ResumeTiming();
        if (!smallShown) {
            state.SkipWithError("the small screenshot did not load");
            break;
        }

        presenter.onHistoryItemPressed(benchRecord(2, screenshotFile(), kScreenshot, document));
        if (controller.drawableController().root()->childrenObs().peek().size() != 150 || !screenshotShown(controller)) {
            state.SkipWithError("the record did not open");
            break;
        }
        drain();
        harness.window()->repaint();
    }
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["annotations"] = 150;
}
BENCHMARK(BM_EditorScreenOpenFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Reference: the same PNG decoded and painted fitted into an image of the canvas's size.
void BM_DecodeAndPaintScreenshot(benchmark::State& state)
{
    const QString& file = screenshotFile();
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QImageReader reader(file);
        reader.setAllocationLimit(0);
        const QImage shot = reader.read();
        frame.fill(Qt::gray);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF fitted = QSizeF(shot.size()).scaled(QSizeF(kCanvas), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), fitted), shot);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["budget_ms"] = kBudgetMs;
}
BENCHMARK(BM_DecodeAndPaintScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
} // namespace vandrel
