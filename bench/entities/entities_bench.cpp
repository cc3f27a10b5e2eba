#include "entities/image_extensions.h"
#include "entities/screenshot_item.h"
#include "platform/microtask_queue.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <random>
#include <vector>

namespace vandrel {
namespace {

std::vector<ScreenshotItemPtr> makeItems(int count, const QString& thumbnailSuffix)
{
    std::vector<ScreenshotItemPtr> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ScreenshotItem::Fields f;
        f.id = i;
        f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i);
        f.filePath = QStringLiteral("/home/user/Pictures/Vandrel/%1.png").arg(i, 8, 10, QChar('0'));
        f.thumbnail = QStringLiteral("/tmp/Vandrel/%1%2.jpg").arg(i).arg(thumbnailSuffix);
        f.width = 1920;
        f.height = 1080;
        items.push_back(std::make_shared<ScreenshotItem>(f));
    }
    return items;
}

// A library of n items merged with n fresh copies in another order, every thumbnail changing.
void BM_ScreenshotListUpdateAll(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ScreenshotItemObservableList list(makeItems(n, ""));
    std::vector<std::vector<ScreenshotItemPtr>> fresh = {makeItems(n, "-a"), makeItems(n, "-b")};
    std::mt19937 random(7);
    for (auto& set : fresh)
        std::shuffle(set.begin(), set.end(), random);
    int listened = 0;
    for (const auto& item : list.peek())
        item->addListener(VoidCallback([&listened] { ++listened; }));
    std::size_t round = 0;
    for (auto _ : state) {
        list.updateAll(fresh[round++ % 2]);
        flushMicrotasks();
    }
    benchmark::DoNotOptimize(listened);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScreenshotListUpdateAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Removing a tenth of a library, picked at random.
void BM_ScreenshotListRemoveAll(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto items = makeItems(n, "");
        ScreenshotItemObservableList list(items);
        std::shuffle(items.begin(), items.end(), std::mt19937(3));
        items.resize(static_cast<std::size_t>(n / 10));
        state.ResumeTiming();
        list.removeAll(items);
        flushMicrotasks();
    }
}
BENCHMARK(BM_ScreenshotListRemoveAll)->Arg(10000)->Unit(benchmark::kMillisecond);

// A capture of three 4K displays side by side in a form that needs converting (the screen grab's
// own 32-bit RGB needs none), made ready for painting on a worker thread.
void BM_ToEngineImageOfAWideCapture(benchmark::State& state)
{
    QImage capture(3 * 3840, 2160, QImage::Format_RGB888);
    capture.fill(qRgb(30, 60, 90));
    ReplyChannelOwner owner;
    for (auto _ : state) {
        ThreadReply<QImage> reply = toEngineImage(owner.channel(), capture);
        while (!reply.isDone()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            flushMicrotasks();
        }
        benchmark::DoNotOptimize(reply.value());
    }
}
BENCHMARK(BM_ToEngineImageOfAWideCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview of a 4K capture: 128 pixels wide.
void BM_CopyResizeToPreview(benchmark::State& state)
{
    QImage capture(3840, 2160, QImage::Format_RGB32);
    capture.fill(qRgb(30, 60, 90));
    for (auto _ : state)
        benchmark::DoNotOptimize(copyResize(capture, 128, std::nullopt));
}
BENCHMARK(BM_CopyResizeToPreview)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vandrel
