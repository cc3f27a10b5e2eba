// The capture road in process, on the offscreen platform:
// - pointer frame: one pointer move over a frozen 3840 x 2160 screen with a region and a colour
//   pick on it, and the repaint of what the move changed (the old and new cross and lens); the p95
//   of the frames is reported;
// - Enter to file and row: the regions of the frozen screen (views of it, as the capture screen
//   takes them), encoded as PNG files, written into the capture result and read back as the main
//   window does, written to disk as they came and listed in the history: one region of 200 x 150,
//   1920 x 1080 and 3840 x 2160, and five regions of 1280 x 720; each with the files lent through the
//   message (what the program does) and, beside it, in base64 in its text;
// - Enter to file and row as the user meets it: the same regions drawn with the pointer on the
//   capture screen, whose files are made while the user moves on to Enter (the benchmark waits for
//   them, as a user's pause would); then Enter, the capture result sent, read, written and listed;
// - the capture result's text alone for a 3840 x 2160 region, lent and in base64.
#include "capture_test_support.h"
#include "data/synthetic_screen.h"
#include "domain/screenshot_library.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <stdexcept>

namespace vandrel {
namespace {

const QImage& frozenScreen()
{
    static const QImage screen = bench::syntheticScreen(3840, 2160);
    return screen;
}

void countCores(benchmark::State& state)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof(cores), &cores);
    state.counters["cores"] = static_cast<double>(CPU_COUNT(&cores));
}

void BM_CapturePointerFrame4K(benchmark::State& state)
{
    test::CaptureScreenHarness harness;
    harness.interactor->displays = {test::display(0, 0, 3840, 2160, true)};
    harness.interactor->image = frozenScreen();
    harness.start();
    test::Pointer pointer{&harness.canvas()};
    pointer.drag({800, 600}, {1900, 1400});
    pointer.click({2500, 300});
    // The dimming has faded in: the steady state the user works in.
    harness.finishAnimations();
    QWidget* window = harness.canvas().window();

    std::vector<double> frames;
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the screen, over the region and off it.
        const int x = 200 + (step * 37) % 3400;
        const int y = 150 + (step * 23) % 1800;
        ++step;
        QElapsedTimer timer;
        timer.start();
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), harness.canvas().mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&harness.canvas(), &move);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        frames.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p50_ms"] = frames[frames.size() / 2];
        state.counters["p95_ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    }
    countCores(state);
}
BENCHMARK(BM_CapturePointerFrame4K)->UseManualTime()->Unit(benchmark::kMillisecond);

// The regions of each case, cut from the frozen screen.
std::vector<QRect> regionsOf(int which)
{
    switch (which) {
    case 0: return {QRect(900, 700, 200, 150)};
    case 1: return {QRect(960, 540, 1920, 1080)};
    case 2: return {QRect(0, 0, 3840, 2160)};
    default: {
        std::vector<QRect> five;
        for (int i = 0; i < 5; ++i)
            five.push_back(QRect(i * 500, i * 300, 1280, 720));
        return five;
    }
    }
}

// The pixels of a rectangle of the screen without copying them, as the capture screen cuts a region.
QImage viewOf(const QImage& screen, const QRect& rect)
{
    return QImage(screen.constBits() + static_cast<qsizetype>(rect.top()) * screen.bytesPerLine() + rect.left() * 4,
                  rect.width(), rect.height(), screen.bytesPerLine(), screen.format());
}

// The capture result's text as the program writes it (the files lent), or with the files in base64.
std::string messageText(const CaptureScreenOutput& output, bool lent, std::vector<SharedBytesLease>& leases)
{
    return lent ? output.toSharedJsonString(leases) : output.toJsonString();
}

void BM_CaptureEnterToFileAndRow(benchmark::State& state)
{
    const std::vector<QRect> regions = regionsOf(static_cast<int>(state.range(0)));
    const bool lent = state.range(1) == 1;
    bench::ScreenshotLibrary library;
    const QImage& screen = frozenScreen();

    // Where the time goes, per iteration on average.
    double encodeMs = 0, messageMs = 0, saveMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The capture window: cut and encode, then the message text.
        CaptureScreenOutput sent;
        for (const QRect& region : regions)
            sent.images.push_back(CapturedImage::encode(viewOf(screen, region)));
        encodeMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        std::vector<SharedBytesLease> leases;
        const std::string text = messageText(sent, lent, leases);
        // The main window: read the message, write the files as they came, list them.
        CaptureScreenOutput received = CaptureScreenOutput::fromJsonString(text);
        if (received.images.size() != regions.size()) {
            state.SkipWithError("a region did not arrive");
            break;
        }
        messageMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        SaveScreenshotsActionParams params;
        for (CapturedImage& image : received.images)
            params.pngFiles.push_back(PngFile{std::move(image.png), image.width, image.height});
        library.save(std::move(params));
        saveMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        library.clear();
        state.ResumeTiming();
    }
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["encode_ms"] = encodeMs / n;
    state.counters["message_ms"] = messageMs / n;
    state.counters["save_ms"] = saveMs / n;
    state.SetLabel(std::to_string(regions.size()) + " x " + std::to_string(regions.front().width()) + "x" +
                   std::to_string(regions.front().height()) + (lent ? ", files lent" : ", base64"));
    countCores(state);
}
BENCHMARK(BM_CaptureEnterToFileAndRow)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pointer drags that draw each case's regions, from corner to corner (the end pixel included).
void drawRegions(test::Pointer& pointer, const std::vector<QRect>& regions)
{
    for (const QRect& region : regions)
        pointer.drag(region.topLeft(), region.bottomRight());
}

void BM_CaptureEnterAfterDrawing(benchmark::State& state)
{
    const std::vector<QRect> regions = regionsOf(static_cast<int>(state.range(0)));
    bench::ScreenshotLibrary library;
    double waitedMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::CaptureScreenHarness harness;
        harness.interactor->displays = {test::display(0, 0, 3840, 2160, true)};
        harness.interactor->image = frozenScreen();
        harness.start();
        test::Pointer pointer{&harness.canvas()};
        drawRegions(pointer, regions);
        // The user's pause before Enter: the files are made meanwhile.
        QElapsedTimer pause;
        pause.start();
        if (!test::waitFor([&] { return harness.presenter().cropFilesReady(); }, 60000)) {
            state.SkipWithError("the regions' files were not made");
            break;
        }
        waitedMs += static_cast<double>(pause.nsecsElapsed()) / 1e6;
        state.ResumeTiming();

        harness.key(Qt::Key_Return);
        if (!test::waitFor([&] { return !harness.interactor->sent.empty(); }, 60000)) {
            state.SkipWithError("no capture result");
            break;
        }
        CaptureScreenOutput received = harness.interactor->message();
        if (received.images.size() != regions.size()) {
            state.SkipWithError("a region did not arrive");
            break;
        }
        SaveScreenshotsActionParams params;
        for (CapturedImage& image : received.images)
            params.pngFiles.push_back(PngFile{std::move(image.png), image.width, image.height});
        library.save(std::move(params));

        state.PauseTiming();
        library.clear();
        state.ResumeTiming();
    }
    state.counters["files_made_ms"] = waitedMs / std::max<double>(1, static_cast<double>(state.iterations()));
    state.SetLabel(std::to_string(regions.size()) + " x " + std::to_string(regions.front().width()) + "x" +
                   std::to_string(regions.front().height()));
    countCores(state);
}
BENCHMARK(BM_CaptureEnterAfterDrawing)->DenseRange(0, 3, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The capture result's text for a 3840 x 2160 region: written by the capture window and read by the
// main window (the PNG file is made once, outside the loop); the file lent, or in base64.
void BM_CaptureMessage4K(benchmark::State& state)
{
    const bool lent = state.range(0) == 1;
    CaptureScreenOutput sent;
    sent.images.push_back(CapturedImage::encode(frozenScreen()));
    for (auto _ : state) {
        std::vector<SharedBytesLease> leases;
        const std::string text = messageText(sent, lent, leases);
        CaptureScreenOutput received = CaptureScreenOutput::fromJsonString(text);
        if (received.images.size() != 1) {
            state.SkipWithError("the region did not arrive");
            break;
        }
        benchmark::DoNotOptimize(received.images.front().png.size());
    }
    state.counters["png_MB"] = static_cast<double>(sent.images.front().png.size()) / 1e6;
    state.SetLabel(lent ? "file lent" : "base64");
}
BENCHMARK(BM_CaptureMessage4K)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vandrel
