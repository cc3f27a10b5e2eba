// Opening a record in the editor: a 4K screenshot under 150 annotations, from the stored document
// text to the first frame of the canvas that shows it (the document read, the view fitted, the
// screenshot decoded and the canvas painted). Target: 150 ms. The reference beside it decodes the
// same PNG and paints it fitted into an image of the canvas's size, the least any viewer does.
#include "draw/controller/draw_controller.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/mixed_page.h"
#include "draw/models/draw_theme.h"
#include "draw/models/image_brush.h"
#include "draw/views/draw_canvas_widget.h"
#include "platform/microtask_queue.h"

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
        QImage shot(kScreenshot, QImage::Format_RGB32);
        QPainter painter(&shot);
        QLinearGradient gradient(0, 0, kScreenshot.width(), kScreenshot.height());
        gradient.setColorAt(0, QColor(30, 60, 90));
        gradient.setColorAt(1, QColor(220, 200, 160));
        painter.fillRect(shot.rect(), gradient);
        for (int i = 0; i < 2000; ++i)
            painter.fillRect((i * 97) % 3800, (i * 61) % 2140, 40, 12, QColor::fromHsv(i % 360, 120, 200));
        painter.end();
        shot.save(file, "PNG");
        return file;
    }();
    return path;
}

// The stored document of the record: the screenshot in the page's decoration, 100 shapes of the
// mixed kinds, 25 arrows and 25 texts over it.
std::string storedDocument()
{
    DrawController controller;
    controller.clearAll();
    const std::shared_ptr<FrameDrawable>& root = controller.drawableController().root();
    root->setSize(QSizeF(kScreenshot));
    root->recalculateAspect();
    root->recalculateBounds();
    root->decoration()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(screenshotFile())));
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
    return controller.toJson().value_or(std::string());
}

void BM_EditorOpenFirstFrame(benchmark::State& state)
{
    const std::string document = storedDocument();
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
        auto brush = std::dynamic_pointer_cast<ImageBrush>(
            controller.drawableController().root()->decoration()->fillPainter()->brush());
        // The frame counts once the screenshot is in it (the deadline only guards against a hang).
        QElapsedTimer waited;
        waited.start();
        while (brush && !brush->croppedImage() && waited.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            flushMicrotasks();
        }
        if (!brush || !brush->croppedImage()) {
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
