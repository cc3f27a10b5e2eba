#include "platform/x11/x11_screen_grabber.h"
#include "support/xvfb_server.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <xcb/xcb.h>

#include <cstdlib>

#include <map>
#include <memory>
#include <thread>
#include <utility>

namespace vandrel {
namespace {

// One private X server per screen size, started on first use and kept for the run, with a busy
// picture on the root so nothing compresses or shortcuts.
struct Screen {
    std::unique_ptr<test::XvfbServer> server;
    std::shared_ptr<X11Connection> connection;
};

Screen& screenOf(int width, int height)
{
    static std::map<std::pair<int, int>, Screen> screens;
    Screen& screen = screens[{width, height}];
    if (!screen.server) {
        test::XvfbServer::Options options;
        options.width = width;
        options.height = height;
        screen.server = std::make_unique<test::XvfbServer>(options);
        if (screen.server->isRunning())
            screen.connection = X11Connection::open(screen.server->display().toLocal8Bit());
    }
    return screen;
}

void grab(benchmark::State& state, X11ScreenGrabber::Method method, bool firstGrab)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Screen& screen = screenOf(width, height);
    if (!screen.connection) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    std::unique_ptr<X11ScreenGrabber> warm;
    if (!firstGrab) {
        warm = std::make_unique<X11ScreenGrabber>(screen.connection, method);
        warm->warmUp(); // the segment exists and is paged in
    }
    for (auto _ : state) {
        if (firstGrab) {
            // A grabber of its own: a fresh segment, as the first capture of a process has.
            X11ScreenGrabber grabber(screen.connection, method);
            QImage image = grabber.grab(QRect(0, 0, width, height));
            benchmark::DoNotOptimize(image.constBits());
        } else {
            QImage image = warm->grab(QRect(0, 0, width, height));
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(width) * height * 4);
}

// The first grab of a grabber whose warm-up ran on a worker at start-up (the worker's own time is
// not counted: the user is not waiting for it). Within 2x of a warm grab is the aim.
void BM_GrabSharedMemoryFirstAfterBackgroundWarmUp(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Screen& screen = screenOf(width, height);
    if (!screen.connection) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto grabber = std::make_unique<X11ScreenGrabber>(screen.connection, X11ScreenGrabber::Method::sharedMemory);
        std::thread([&grabber] { grabber->warmUp(); }).join();
        state.ResumeTiming();
        QImage image = grabber->grab(QRect(0, 0, width, height));
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        image = QImage();
        grabber.reset();
        // The server lets the old segment go now, not in the next round's timed grab.
        std::free(xcb_get_input_focus_reply(screen.connection->connection(),
                                            xcb_get_input_focus(screen.connection->connection()), nullptr));
        state.ResumeTiming();
    }
}

void BM_GrabSharedMemoryWarm(benchmark::State& state)
{
    grab(state, X11ScreenGrabber::Method::sharedMemory, false);
}
void BM_GrabSharedMemoryFirst(benchmark::State& state)
{
    grab(state, X11ScreenGrabber::Method::sharedMemory, true);
}
void BM_GrabGetImageWarm(benchmark::State& state)
{
    grab(state, X11ScreenGrabber::Method::getImage, false);
}

#define SCREEN_SIZES Args({1920, 1080})->Args({3840, 2160})->Args({7680, 2160})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_GrabSharedMemoryWarm)->SCREEN_SIZES;
BENCHMARK(BM_GrabSharedMemoryFirst)->SCREEN_SIZES;
BENCHMARK(BM_GrabSharedMemoryFirstAfterBackgroundWarmUp)->SCREEN_SIZES;
BENCHMARK(BM_GrabGetImageWarm)->SCREEN_SIZES;

} // namespace
} // namespace vandrel
