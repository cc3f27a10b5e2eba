// Opening a package's licences on the Licenses screen, from the press on its row to its texts laid
// out and the first screen of them painted: the package with the most text the program ships (Qt,
// whose copyright file and the common licences it names run to hundreds of kilobytes) beside the one
// with the least, in the same run. Target: well under 100 ms for any package.
#include "platform/microtask_queue.h"
#include "presentation/common/license_registry.h"
#include "presentation/screens/licenses/licenses_screen.h"
#include "presentation/screens/licenses/licenses_screen_view.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/test_configuration.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace vandrel {
namespace {

constexpr double kBudgetMs = 100.0;

void drain()
{
    flushMicrotasks();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushMicrotasks();
}

// The shipped licences, read once.
const LicenseData& shippedLicences()
{
    static const LicenseData data(LicenseRegistry::read());
    return data;
}

// The characters of a package's texts.
qsizetype textSize(const LicenseData& data, const QString& package)
{
    qsizetype size = 0;
    for (int index : data.licenseIndices(package))
        for (const LicenseParagraph& paragraph : data.licenses()[static_cast<std::size_t>(index)])
            size += paragraph.text.size();
    return size;
}

// The index of the package with the most text (largest) or the least.
int packageBySize(const LicenseData& data, bool largest)
{
    const std::vector<QString>& packages = data.packages();
    const auto bySize = [&](const QString& a, const QString& b) { return textSize(data, a) < textSize(data, b); };
    const auto at = largest ? std::max_element(packages.begin(), packages.end(), bySize)
                            : std::min_element(packages.begin(), packages.end(), bySize);
    return static_cast<int>(at - packages.begin());
}

void openPackage(benchmark::State& state, bool largest)
{
    const LicenseData& data = shippedLicences();
    if (data.packages().empty()) {
        state.SkipWithError("no licences shipped");
        return;
    }
    const int package = packageBySize(data, largest);
    test::ScreenHarness harness(
        PageBuilders{{pages::licenses,
                      [](const PageRouteInfo& request) {
                          return std::make_unique<LicensesScreen>(request.argsAs<LicensesScreenRouteArgs>()->input);
                      }}},
        std::make_shared<test::TestConfiguration>());
    (void)harness.router().navigateLicensesScreen(LicensesScreenInput{data});
    drain();
    auto* screen = harness.topAs<LicensesScreen>();
    auto* view = screen ? dynamic_cast<LicensesScreenView*>(screen->view()) : nullptr;
    if (!view) {
        state.SkipWithError("the screen did not open");
        return;
    }
    for (auto _ : state) {
        screen->presenter()->onPackagePressed(package);
        drain();
        QWidget* details = view->pager()->second();
        if (!details) {
            state.SkipWithError("the texts did not open");
            break;
        }
        // The page as it shows once it has slid into view.
        details->grab();
        state.PauseTiming();
        screen->presenter()->onPackagePressed(std::nullopt);
        view->pager()->showPage(0, false);
        drain();
        state.ResumeTiming();
    }
    state.SetLabel(data.packages()[static_cast<std::size_t>(package)].toStdString());
    state.counters["characters"] = static_cast<double>(textSize(data, data.packages()[static_cast<std::size_t>(package)]));
    state.counters["budget_ms"] = kBudgetMs;
}

void BM_LicencesOpenLargest(benchmark::State& state)
{
    openPackage(state, true);
}
BENCHMARK(BM_LicencesOpenLargest)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the package with the least text.
void BM_LicencesOpenSmallest(benchmark::State& state)
{
    openPackage(state, false);
}
BENCHMARK(BM_LicencesOpenSmallest)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vandrel
