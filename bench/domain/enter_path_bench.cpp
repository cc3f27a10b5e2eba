#include "data/app_repository.h"
#include "data/database.h"
#include "data/screenshot_dao.h"
#include "data/screenshot_repository.h"
#include "data/settings_dao.h"
#include "data/synthetic_screen.h"
#include "domain/screenshot/screenshot_actions.h"
#include "screen_capture/screen_capture_service.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sched.h>

#include <stdexcept>

namespace vandrel {
namespace {

// The Enter path as the user meets it: the marked regions cut from the grabbed screen, each written
// as a PNG file (synced to disk meanwhile, which nobody waits for), then one batch of rows in the
// history. One region of 3840 x 2160,
// and five of them (the same region five times).
void BM_EnterPath4K(benchmark::State& state)
{
    const int regions = static_cast<int>(state.range(0));
    QTemporaryDir root;
    auto database = Database::build(root.path() + "/db");
    auto repository = std::make_shared<ScreenshotRepository>(std::make_shared<ScreenshotDAO>(database));
    auto appRepository = std::make_shared<AppRepository>(std::make_shared<SettingsDAO>(database));
    auto front = std::make_shared<ScreenCapture>();
    std::shared_ptr<IScreenCaptureService> captureService = std::make_shared<ScreenCaptureService>(*front);
    ScreenshotActions actions([&] { return repository; }, [&] { return captureService; },
                              [] { return std::shared_ptr<IWindowService>(); }, [&] { return appRepository; },
                              [&] { return front; });
    repository->directoryObs.setValue(root.path() + "/library");
    // A grabbed screen twice as wide as the region: the region is cut from it as the overlay does.
    static const QImage screen = bench::syntheticScreen(7680, 2160);

    for (auto _ : state) {
        std::vector<QImage> images;
        for (int i = 0; i < regions; ++i)
            images.push_back(screen.copy(QRect(i * 960, 0, 3840, 2160)));
        auto future = actions.saveScreenshots()->call(SaveScreenshotsActionParams{std::move(images)});
        while (!future.isCompleted())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!future.result()->isSuccess())
            throw std::runtime_error("the save failed");
        state.PauseTiming();
        QDir(root.path() + "/library").removeRecursively();
        state.ResumeTiming();
    }
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof(cores), &cores);
    state.counters["cores"] = static_cast<double>(CPU_COUNT(&cores));
}
BENCHMARK(BM_EnterPath4K)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vandrel
