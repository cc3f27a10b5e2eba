// The editor's frames while a large paste comes in, on the offscreen platform, in the editor screen
// of a 1600 x 1000 main window with a 1280 x 720 screenshot open:
// - pointer frame: one pointer move over the canvas and the repaint it causes, together with the
//   work the event loop does in between; its p95 and its longest are reported. The reference has no
//   paste; beside it the same frames while a paste of a list of links to one PNG (640 x 360) is
//   read: a paste starts on the first frame, and once its images have landed (one undo step) and
//   are painted they are undone outside the measured frames and the next paste starts. The frame of
//   the landing, where the document takes 100 image shapes, is reported apart, and so are the frames
//   from it until every landed image is painted. Budget: a frame at 60 Hz.
// - text paste frame: the frame that pastes a text of the given size (it is laid out at once),
//   beside a short text's.
#include "editor_bench_support.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/group_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"
#include "draw/views/draw_canvas_widget.h"
#include "platform/microtask_queue.h"
#include "presentation/screens/editor/editor_screen_view.h"
#include "presentation/screens/editor/panels/canvas_panel.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/test_configuration.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QMap>
#include <QUrl>

#include <ctime>

#include <algorithm>
#include <vector>

namespace vandrel {
namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60;

void drain()
{
    flushMicrotasks();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushMicrotasks();
}

QString pictureFile(const QTemporaryDir& folder, const QString& name, QSize size)
{
    const QString file = folder.filePath(name);
    bench::detailedPicture(size, 200).save(file, "PNG");
    return file;
}

// Another program's offer as the X server hands it over: the bytes of each type as they are (Qt's
// own data would keep a list of links as parsed URLs and encode them anew on each read).
class ForeignMimeData : public QMimeData {
public:
    void offer(const QString& type, QByteArray bytes) { values_[type] = std::move(bytes); }
    QStringList formats() const override { return values_.keys(); }
    bool hasFormat(const QString& type) const override { return values_.contains(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override { return values_.value(type); }

private:
    QMap<QString, QByteArray> values_;
};

// The editor with a screenshot open.
class PasteBench {
public:
    PasteBench()
        : harness_(PageBuilders{{pages::editor, [](const PageRouteInfo&) { return std::make_unique<bench::EditorBenchScreen>(); }}},
                   std::make_shared<test::TestConfiguration>(), QSize(1600, 1000))
    {
        const auto views = descendants<EditorScreenView>(harness_.window());
        if (views.size() != 1 || !views.front()->presenterBase())
            return;
        view_ = views.front();
        ScreenshotItem::Fields f;
        f.id = 1;
        f.filePath = pictureFile(folder_, "screenshot.png", QSize(1280, 720));
        f.width = 1280;
        f.height = 720;
        presenter().onHistoryItemPressed(std::make_shared<ScreenshotItem>(f));
        drain();
    }

    bool ready() const { return view_ != nullptr; }
    EditorScreenPresenter& presenter() const { return view_->presenter(); }
    DrawController& draw() const { return *presenter().state->drawController; }
    std::size_t drawables() const { return draw().drawableController().root()->childrenObs().peek().size(); }
    // Whether every image shape on the page has its image to paint.
    bool imagesShown() const
    {
        for (const DrawablePtr& node : draw().drawableController().root()->childrenObs().peek()) {
            const std::shared_ptr<Painter> painter = node->fillPainter();
            const auto brush = painter ? std::dynamic_pointer_cast<ImageBrush>(painter->brush()) : nullptr;
            if (brush && !brush->croppedImage())
                return false;
        }
        return true;
    }
    QString picture(QSize size) { return pictureFile(folder_, "pasted.png", size); }

    // One pointer move over the canvas and the frame it asks for, after what the event loop has
    // waiting (replies of the paste among it); in milliseconds.
    double frame(int step)
    {
        QWidget& canvas = view_->canvasPanel().canvas();
        const QPointF at(100 + (step * 37) % 1000, 100 + (step * 23) % 500);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        flushMicrotasks();
        QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &move);
        // The canvas is painted anew on each frame, as under a tool that follows the pointer.
        canvas.update();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::sendPostedEvents(harness_.window(), QEvent::UpdateRequest);
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

private:
    QTemporaryDir folder_;
    test::ScreenHarness harness_;
    EditorScreenView* view_ = nullptr;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void reportFrames(benchmark::State& state, std::vector<double> frames)
{
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p95_ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
        state.counters["max_ms"] = frames.back();
    }
    state.counters["budget_ms"] = kFrameBudgetMs;
}

// Pointer frames while lists of `links` links to one PNG are pasted one after the other (0: no
// paste, the reference). The frame in which a paste's images land (added as one step) is reported
// apart: landing_ms, and the UI thread's own time in it; so are the frames from it until all its
// images are painted: shown_ms and shown_ui_cpu_ms.
void BM_EditorPointerFrameWhilePasting(benchmark::State& state)
{
    PasteBench bench;
    if (!bench.ready()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    const auto links = static_cast<int>(state.range(0));
    if (links > 0) {
        const QByteArray link = QUrl::fromLocalFile(bench.picture(QSize(640, 360))).toEncoded() + "\r\n";
        auto data = new ForeignMimeData;
        data->offer(QStringLiteral("text/uri-list"), link.repeated(links));
        QGuiApplication::clipboard()->setMimeData(data);
    }
    const std::size_t base = bench.drawables();
    std::vector<double> frames;
    std::vector<double> landings;
    std::vector<double> landingsCpu;
    std::vector<double> shown;
    std::vector<double> shownCpu;
    bool pasting = false;
    int step = 0;
    for (auto _ : state) {
        const double cpuBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        if (links > 0 && !pasting) {
            // The key press that starts a paste is a frame too.
            bench.presenter().onPaste();
            pasting = true;
        }
        bench.frame(step++);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        if (!pasting || bench.drawables() == base) {
            frames.push_back(ms);
            continue;
        }
        landings.push_back(ms);
        landingsCpu.push_back(threadCpuMs() - cpuBefore);
        if (bench.drawables() != base + 100) {
            state.SkipWithError("a paste did not land whole");
            break;
        }
        // Pointer frames go on until the landed images are painted.
        double shownMs = ms;
        double shownCpuMs = landingsCpu.back();
        for (int frames = 0; !bench.imagesShown(); ++frames) {
            if (frames == 1000) {
                state.SkipWithError("the pasted images were never painted");
                return;
            }
            const double cpu = threadCpuMs();
            QElapsedTimer more;
            more.start();
            bench.frame(step++);
            shownMs += static_cast<double>(more.nsecsElapsed()) / 1e6;
            shownCpuMs += threadCpuMs() - cpu;
        }
        shown.push_back(shownMs);
        shownCpu.push_back(shownCpuMs);
        // Undone outside the measured frames; the next paste starts on the next frame.
        state.PauseTiming();
        bench.draw().undo();
        drain();
        pasting = false;
        state.ResumeTiming();
    }
    reportFrames(state, std::move(frames));
    state.counters["links"] = links;
    state.counters["pastes"] = static_cast<double>(landings.size());
    if (!landings.empty()) {
        std::sort(landings.begin(), landings.end());
        std::sort(landingsCpu.begin(), landingsCpu.end());
        state.counters["landing_ms"] = landings[landings.size() / 2];
        state.counters["landing_ui_cpu_ms"] = landingsCpu[landingsCpu.size() / 2];
        std::sort(shown.begin(), shown.end());
        std::sort(shownCpu.begin(), shownCpu.end());
        state.counters["shown_ms"] = shown[shown.size() / 2];
        state.counters["shown_ui_cpu_ms"] = shownCpu[shownCpu.size() / 2];
    }
}
BENCHMARK(BM_EditorPointerFrameWhilePasting)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->MinTime(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The frame that pastes a text of `bytes` bytes, and the pointer frame after it; a short text is
// the reference.
void BM_EditorTextPasteFrame(benchmark::State& state)
{
    PasteBench bench;
    if (!bench.ready()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    const auto bytes = static_cast<qsizetype>(state.range(0));
    QByteArray line = "The quick brown fox jumps over the lazy dog, and again. ";
    QByteArray text = line.repeated(bytes / line.size() + 1).left(bytes);
    auto data = new ForeignMimeData;
    data->offer(QStringLiteral("text/plain"), text);
    QGuiApplication::clipboard()->setMimeData(data);
    std::vector<double> after;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench.presenter().onPaste();
        double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        ms += bench.frame(step++);
        state.SetIterationTime(ms / 1e3);
        after.push_back(bench.frame(step++));
        bench.draw().undo();
        drain();
    }
    reportFrames(state, std::move(after));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EditorTextPasteFrame)->Arg(1 << 10)->Arg(64 << 10)->Arg(20 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vandrel
