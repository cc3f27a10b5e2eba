#include "data/synthetic_screen.h"
#include "domain/screenshot_library.h"
#include "platform/freed_memory.h"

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
// history. One region of 3840 x 2160, and five of them: the same region five times, so that five
// cost what one costs times five at most when nothing overlaps.
void BM_EnterPath4K(benchmark::State& state)
{
    const int regions = static_cast<int>(state.range(0));
    // The C library set up as the program sets it up.
    static const bool setUp = (FreedMemory::setUpAtStart(), true);
    (void)setUp;
    bench::ScreenshotLibrary library;
    // The grabbed screen; each region is cut from it whole (a copy of its own).
    static const QImage screen = bench::syntheticScreen(3840, 2160);

    for (auto _ : state) {
        std::vector<QImage> images;
        for (int i = 0; i < regions; ++i)
            images.push_back(screen.copy());
        library.save(SaveScreenshotsActionParams{std::move(images)});
        state.PauseTiming();
        library.clear();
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
