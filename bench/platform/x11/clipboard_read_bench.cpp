// Another program's clipboard read over the reader's own connection, on a private X server, with a
// holder program that makes its value as it sends it in parts of 1 MiB (the INCR protocol, as xclip
// sends a large value), read with the paste's cap of an image, 512 MiB (the smoke run reads less
// with a smaller cap):
// - a value of 2 GiB, refused: with its size announced (the reader may refuse it at once) and with
//   none announced (the reader learns it only by reading up to the cap);
// - a value of 256 MiB, read whole: how long an honest large value takes.
// Counters: "peak MiB", the most resident memory the read held at once above what the process held
// before it (the kernel's peak, reset before each read); "stall ms", the longest the thread went
// without running its events meanwhile (a timer asks every millisecond); "read MiB", what the read
// brought. Targets: the peak within the cap and a part or two; the stall a few frames at 60 Hz at
// most, the longest being the moment a refused value's memory goes back to the system.
#include "platform/x11_clipboard_source.h"
#include "smoke.h"
#include "support/task_runner.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace vandrel {
namespace {

constexpr qint64 kMiB = qint64(1) << 20;

test::XvfbServer& server()
{
    static test::XvfbServer x;
    return x;
}

long statusKb(const QByteArray& label)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(label + ':'))
            return line.mid(label.size() + 1).trimmed().split(' ').front().toLong();
    return -1;
}

// The kernel's peak of resident memory starts again from what is resident now.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The holder offering `bytes` of image/png in parts, once it holds the clipboard.
std::unique_ptr<QProcess> holder(qint64 bytes, bool announced)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(server().processEnvironment());
    process->start(VANDREL_CLIPBOARD_HOLDER, {"parts", "image/png", QString::number(bytes), QString::number(kMiB), "0",
                                              announced ? QString::number(std::min<qint64>(bytes, UINT32_MAX)) : "0"});
    QByteArray said;
    const bool holding = test::waitFor([&] {
        said += process->readAllStandardOutput();
        return said.contains("holding");
    });
    return holding ? std::move(process) : nullptr;
}

void readInParts(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * kMiB;
    const bool announced = state.range(1) != 0;
    const qint64 cap = state.range(2) * kMiB;
    if (!server().isRunning()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    double peakMiB = 0;
    double stallMs = 0;
    double readMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QProcess> owner = holder(bytes, announced);
        if (!owner || !resetPeak()) {
            state.SkipWithError("the holder did not take the clipboard, or the peak cannot be reset");
            return;
        }
        const long before = statusKb("VmRSS");
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.restart());
        });
        state.ResumeTiming();
        sinceTick.start();
        ticks.start(1);
        const test::TaskOutcome<ClipRead> read =
            test::runTask(openX11ClipSource(server().display().toLocal8Bit())->read(ClipFormat::png, cap), 600000);
        longest = std::max(longest, sinceTick.elapsed());
        state.PauseTiming();
        ticks.stop();
        peakMiB = std::max(peakMiB, static_cast<double>(statusKb("VmHWM") - before) / 1024);
        stallMs = std::max(stallMs, static_cast<double>(longest));
        readMiB = read.value && read.value->value ? static_cast<double>(read.value->value->size()) / kMiB : 0;
        test::endProcess(*owner);
        state.ResumeTiming();
    }
    state.counters["peak MiB"] = peakMiB;
    state.counters["stall ms"] = stallMs;
    state.counters["read MiB"] = readMiB;
}

void BM_ClipboardValueInPartsRefusedAtTheCap(benchmark::State& state)
{
    readInParts(state);
}
BENCHMARK(BM_ClipboardValueInPartsRefusedAtTheCap)
    ->ArgNames({"MiB", "announced", "cap"})
    ->Args({bench::smokeOr<long>(2048, 16), 1, bench::smokeOr<long>(512, 8)})
    ->Args({bench::smokeOr<long>(2048, 16), 0, bench::smokeOr<long>(512, 8)})
    ->Iterations(bench::smokeOr(3, 1))
    ->Unit(benchmark::kMillisecond);

void BM_ClipboardValueInPartsReadWhole(benchmark::State& state)
{
    readInParts(state);
}
BENCHMARK(BM_ClipboardValueInPartsReadWhole)
    ->ArgNames({"MiB", "announced", "cap"})
    ->Args({bench::smokeOr<long>(256, 4), 1, 512})
    ->Iterations(bench::smokeOr(3, 1))
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vandrel
