#include "app/services/font_service.h"

#include <benchmark/benchmark.h>

namespace vandrel {
namespace {

// The background part of a font load: walk the installed font folders, read every file's name,
// head and fvar tables and group the families.
void BM_FontScanInstalled(benchmark::State& state)
{
    const QStringList folders = FontService::defaultFontFolders();
    std::size_t families = 0;
    std::size_t files = 0;
    for (auto _ : state) {
        const FontFamilies found = FontService::scanFolders(folders);
        families = found.size();
        files = 0;
        for (const FontInfo& family : found)
            files += family.fonts().size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["families"] = static_cast<double>(families);
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_FontScanInstalled)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vandrel
