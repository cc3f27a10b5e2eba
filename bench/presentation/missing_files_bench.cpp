// The history opened over a library whose files are all gone (their folder moved away, the
// previews' temporary folder cleaned): the tiles in sight ask for their previews, the preview maker
// finds the files gone and the records leave the library. An iteration runs from the first frame
// until the library is empty, painting a frame on every loop turn as the window does. Counters: the
// UI thread's busy time (ui_ms, its CPU time), the longest loop turn (turn_ms: what a frame waits
// for at worst), the wall time (wall_ms) and the changes of the library's list (changes). Budget: no
// loop turn longer than a frame, 16 ms.
#include "data/app_repository.h"
#include "data/settings_dao.h"
#include "domain/screenshot/screenshot_actions.h"
#include "platform/microtask_queue.h"
#include "presentation/components/screenshot_list/screenshot_list_component_grid.h"
#include "resources/asset_bundle.h"
#include "written_library.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <time.h>

namespace vandrel {
namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The window's library: its repository over a new database of `records` rows whose image and
// preview files do not exist, and its screenshot actions (the one preview maker among them).
struct GoneLibrary {
    explicit GoneLibrary(int records)
    {
        static const bool assets = loadAppAssets();
        (void)assets;
        database = Database::build(folder.path());
        repository = bench::writtenLibrary(database, records, 20, [&](int i) {
            return std::pair(folder.filePath(QString("gone/%1.png").arg(i)), folder.filePath(QString("previews/%1.png").arg(i)));
        });
        appRepository = std::make_shared<AppRepository>(std::make_shared<SettingsDAO>(database));
        appRepository->tempDirectoryObs.setValue(folder.filePath("tmp"));
        actions = std::make_unique<ScreenshotActions>(
            [this] { return repository; }, [] { return std::shared_ptr<IScreenCaptureService>(); },
            [] { return std::shared_ptr<IWindowService>(); }, [this] { return appRepository; },
            [] { return std::shared_ptr<ScreenCapture>(); });
    }

    QTemporaryDir folder;
    std::shared_ptr<Database> database;
    std::shared_ptr<ScreenshotRepository> repository;
    std::shared_ptr<AppRepository> appRepository;
    std::unique_ptr<ScreenshotActions> actions;
};

// The history's way to the library, as the window's interactor goes.
class GoneLibraryInteractor : public IScreenshotListComponentInteractor {
public:
    explicit GoneLibraryInteractor(GoneLibrary& library) : library_(library) {}
    ScreenshotItemObservableList& screenshotList() override { return library_.repository->screenshotList; }
    QString documentsDirectory() override { return {}; }
    void deleteScreenshots(std::vector<ScreenshotItemPtr> items, bool deleteFiles) override
    {
        library_.actions->deleteScreenshots()->call(DeleteScreenshotsActionParams{std::move(items), deleteFiles});
    }
    QCoro::Task<void> duplicateScreenshots(std::vector<ScreenshotItemPtr>) override { co_return; }
    void makePreviewScreenshots(std::vector<ScreenshotItemPtr> items) override
    {
        library_.actions->makePreviewScreenshots().call(MakePreviewScreenshotsActionParams{std::move(items)});
    }

private:
    GoneLibrary& library_;
};

void BM_HistoryOverGoneFiles(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    double ui = 0;
    double longest = 0;
    double wall = 0;
    int changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<GoneLibrary>(records);
        library->repository->screenshotList.addListenerChange(
            Callback<void(const ListChange<ScreenshotItemPtr>&)>([&](const ListChange<ScreenshotItemPtr>&) { ++changes; }));
        ScreenshotListComponentConfiguration configuration;
        configuration.state = std::make_shared<ScreenshotListComponentState>(library->repository->screenshotList);
        configuration.interactor = std::make_shared<GoneLibraryInteractor>(*library);
        auto presenter = std::make_unique<ScreenshotListComponentPresenter>(std::move(configuration));
        auto grid = std::make_unique<ScreenshotListComponentGrid>(*presenter);
        grid->resize(400, 800);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        const double cpuAtStart = threadCpuMs();
        grid->show();
        while (!library->repository->screenshotList.isEmpty()) {
            const double turnStart = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            flushMicrotasks();
            grid->viewport()->repaint();
            longest = std::max(longest, threadCpuMs() - turnStart);
        }
        ui += threadCpuMs() - cpuAtStart;
        wall += static_cast<double>(clock.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        grid.reset();
        presenter.reset();
        library.reset();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["records"] = records;
    state.counters["ui_ms"] = ui / iterations;
    state.counters["turn_ms"] = longest;
    state.counters["wall_ms"] = wall / iterations;
    state.counters["changes"] = changes / iterations;
}
BENCHMARK(BM_HistoryOverGoneFiles)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vandrel
