#include "await_reply.h"
#include "data/png_writer.h"
#include "data/preview_worker.h"
#include "data/screenshot_dao.h"
#include "data/screenshot_repository.h"
#include "data/settings_dao.h"
#include "synthetic_screen.h"
#include "smoke.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <sched.h>
#include <stdexcept>
#include <thread>

namespace vandrel {
namespace {

using bench::await;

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

QCoro::Task<void> loadInto(ScreenshotRepository& repository, bool& loaded)
{
    QCoro::Task<void> loading = repository.load();
    co_await loading;
    loaded = true;
}

// What the library does for one preview at 1,000 and at 100,000 records (the smaller the reference
// for the larger): the record's preview cleared by path, the record found by its path when the
// reply comes, and the new preview stored by path. The database writes are waited for outside the
// timing.
void BM_LibraryPreviewRound(benchmark::State& state)
{
    QTemporaryDir folder;
    auto database = Database::build(folder.path());
    auto dao = std::make_shared<ScreenshotDAO>(database);
    const int records = static_cast<int>(state.range(0));
    std::vector<ScreenshotTableCompanion> rows;
    for (int i = 0; i < records; ++i) {
        ScreenshotTableCompanion row;
        row.createdAt = QDateTime::currentDateTime();
        row.filePath = QString("/home/user/Pictures/Vandrel/%1.png").arg(i, 6, 10, QChar('0'));
        rows.push_back(std::move(row));
    }
    await(dao->addScreenshots(std::move(rows)));
    ScreenshotRepository library(dao);
    bool loaded = false;
    QCoro::Task<void> loading = loadInto(library, loaded);
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    int round = 0;
    for (auto _ : state) {
        const QString path = QString("/home/user/Pictures/Vandrel/%1.png").arg(round++ * 7919 % records, 6, 10, QChar('0'));
        ScreenshotItemPtr item = library.getScreenshotByPath(path);
        library.updateScreenshot(ScreenshotRepository::toScreenshotTableItem(*item).copyWith(std::nullopt, std::optional<QString>()));
        item = library.getScreenshotByPath(path);
        ThreadReply<bool> stored = library.updateScreenshot(
            ScreenshotRepository::toScreenshotTableItem(*item).copyWith(std::nullopt, QString("/tmp/p.jpg"), 1920, 1080));
        state.PauseTiming();
        await(stored);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryPreviewRound)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

const QImage& capture4K()
{
    static const QImage image = bench::syntheticScreen(3840, 2160);
    return image;
}

// The references for the encoder: libpng on one thread with the same settings (level 6, Paeth on
// every row, RGB), into memory.
void writeToBuffer(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QByteArray libpngEncode(const QImage& image)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed");
    }
    png_set_write_fn(png, &out, writeToBuffer, nullptr);
    png_set_compression_level(png, 6);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encoding a 4K capture into memory: our writer, libpng on one thread, Qt's default; "size" is the
// file against Qt's.
void BM_EncodePng4K(benchmark::State& state)
{
    QByteArray png;
    for (auto _ : state)
        png = PngWriter::encode(capture4K());
    QByteArray qt;
    QBuffer buffer(&qt);
    buffer.open(QIODevice::WriteOnly);
    capture4K().save(&buffer, "PNG");
    state.counters["MB"] = static_cast<double>(png.size()) / 1e6;
    state.counters["size"] = static_cast<double>(png.size()) / static_cast<double>(qt.size());
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof(cores), &cores);
    state.counters["cores"] = static_cast<double>(CPU_COUNT(&cores));
}
BENCHMARK(BM_EncodePng4K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibpngEncodePng4K(benchmark::State& state)
{
    QByteArray png;
    for (auto _ : state)
        png = libpngEncode(capture4K());
    state.counters["MB"] = static_cast<double>(png.size()) / 1e6;
}
BENCHMARK(BM_LibpngEncodePng4K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageEncodePng4K(benchmark::State& state)
{
    QByteArray png;
    for (auto _ : state) {
        png.clear();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        capture4K().save(&buffer, "PNG");
    }
    state.counters["MB"] = static_cast<double>(png.size()) / 1e6;
}
BENCHMARK(BM_QImageEncodePng4K)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saving a 4K capture as our PNG (level 6, Paeth rows, atomic file): synced before it returns (0),
// or with the sync left for later, as the save action waits for it (1)...
void BM_SavePng4K(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/capture.png";
    const auto durability = state.range(0) == 0 ? AtomicFileWriter::Durability::now : AtomicFileWriter::Durability::later;
    for (auto _ : state)
        PngWriter::writeFile(capture4K(), path, durability);
    state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_SavePng4K)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    const int count = vandrel::bench::smokeOr(static_cast<int>(state.range(0)), 20);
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
