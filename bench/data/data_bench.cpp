#include "data/png_writer.h"
#include "data/preview_worker.h"
#include "data/screenshot_dao.h"
#include "data/settings_dao.h"
#include "synthetic_screen.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace vandrel {
namespace {

template <class T>
T await(ThreadReply<T> reply)
{
    while (!reply.isDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (reply.isFailed())
        std::rethrow_exception(reply.error());
    if constexpr (!std::is_void_v<T>)
        return reply.value();
}

// 1,000 settings writes, each its own transaction synced to disk, all queued at once.
void BM_SettingsWrites(benchmark::State& state)
{
    QTemporaryDir folder;
    auto database = Database::build(folder.path());
    await(database->ready());
    SettingsDAO dao(database);
    const int writes = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        ThreadReply<void> last;
        for (int i = 0; i < writes; ++i)
            last = dao.setSettings(SettingsTableCompanion{QString("key%1").arg(i % 8), QString::number(round * writes + i)});
        await(last);
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(BM_SettingsWrites)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 screenshot rows inserted in one transaction and read back by the ids they got.
void BM_ScreenshotRowsBatch(benchmark::State& state)
{
    QTemporaryDir folder;
    auto database = Database::build(folder.path());
    ScreenshotDAO dao(database);
    const int rows = static_cast<int>(state.range(0));
    std::vector<ScreenshotTableCompanion> batch;
    for (int i = 0; i < rows; ++i) {
        ScreenshotTableCompanion row;
        row.createdAt = QDateTime::currentDateTime();
        row.filePath = QString("/home/user/Pictures/%1.png").arg(i);
        row.width = std::optional<std::int64_t>(1920);
        row.height = std::optional<std::int64_t>(1080);
        batch.push_back(row);
    }
    for (auto _ : state) {
        const auto ids = await(dao.addScreenshots(batch));
        const auto back = await(dao.getScreenshotsByIds(ids));
        if (back.size() != static_cast<std::size_t>(rows))
            throw std::runtime_error("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ScreenshotRowsBatch)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

const QImage& capture4K()
{
    static const QImage image = bench::syntheticScreen(3840, 2160);
    return image;
}

// Saving a 4K capture as our PNG (level 6, Paeth rows, synced atomic file)...
void BM_SavePng4K(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/capture.png";
    for (auto _ : state)
        PngWriter::writeFile(capture4K(), path);
    state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_SavePng4K)->Unit(benchmark::kMillisecond)->UseRealTime();

// ... against QImage::save of the same image.
void BM_QImageSavePng4K(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/capture.png";
    for (auto _ : state)
        if (!capture4K().save(path, "PNG"))
            throw std::runtime_error("save failed");
    state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_QImageSavePng4K)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding and previewing 4K captures through the worker, all requested at once. Every request reads
// and decodes the file again, so one source stands for many without filling the disk. One round:
// decoding dominates (about 150 ms a capture here), so 200 take half a minute.
void BM_Preview4K(benchmark::State& state)
{
    QTemporaryDir folder;
    const int count = qEnvironmentVariableIsSet("VANDREL_BENCH_SMOKE") ? 20 : static_cast<int>(state.range(0));
    const QString source = folder.path() + "/capture.png";
    PngWriter::writeFile(capture4K(), source);
    ReplyChannelOwner owner;
    int replies = 0;
    PreviewWorker worker(owner.channel(), [&replies](const std::string&) { ++replies; });
    for (auto _ : state) {
        replies = 0;
        for (int i = 0; i < count; ++i)
            worker.send(PreviewRequest{source,
                                       folder.path() + QString("/previews/%1.jpg").arg(i)}
                            .toJson());
        while (replies < count)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Preview4K)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vandrel
