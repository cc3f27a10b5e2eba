// The capture road of the whole program on a private X server of 3840 x 2160, beside two screenshot
// programs from Debian on the same server in the same run (whole process for them):
// - hot key to overlay: from sending Print until the capture window has painted the frozen screen,
//   warm (the first capture of the run is left out); Escape ends each capture; the next one comes
//   at once, or after the program has sat idle and given the last capture's memory back;
// - the peers: `flameshot full -p <folder>` and `ksnip -f -p <file>`, from their start until they
//   end with the whole screen written as a PNG file (a grab, an encoding and a file, which the
//   in-process Enter benchmark measures for Vandrel). A peer that is not installed is skipped.
#include "data/synthetic_screen.h"
#include "program_launch.h"
#include "support/test_support.h"
#include "smoke.h"

#include <benchmark/benchmark.h>

#include <QStandardPaths>

#include <sched.h>

#include <functional>
#include <memory>

namespace {

using vandrel::bench::Launch;
using vandrel::bench::monotonicNanoseconds;
using vandrel::test::XvfbServer;

// The server, with a desktop-like wallpaper: what the programs grab and encode.
XvfbServer& server()
{
    static XvfbServer x([] {
        XvfbServer::Options options;
        options.width = 3840;
        options.height = 2160;
        return options;
    }());
    static const bool dressed = x.isRunning() && x.setRootBackground(vandrel::bench::syntheticScreen(3840, 2160));
    (void)dressed;
    return x;
}

void countCores(benchmark::State& state)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof(cores), &cores);
    state.counters["cores"] = static_cast<double>(CPU_COUNT(&cores));
}

// One capture: Print, the painted overlay, then Escape and the main window back.
std::optional<long long> captureOnce(const Launch& vandrel, int patienceMs = 10000)
{
    const long long pressed = monotonicNanoseconds();
    server().run("xdotool", {"key", "Print"});
    const std::optional<long long> painted = vandrel.stepAfter("captureOverlayPainted", pressed, patienceMs);
    server().run("xdotool", {"key", "Escape"});
    // The next press starts a capture once the program has ended this one (the main window is back);
    // a press before that is ignored.
    vandrel.stepAfter("captureEnded", pressed, painted ? 10000 : 2000);
    if (!painted)
        return std::nullopt;
    return *painted - pressed;
}

// Captures one after another; with `pauseMs`, each after the program has sat idle that long (and
// given the memory of the last capture back).
void hotKeyToOverlayPainted(benchmark::State& state, int pauseMs)
{
    if (!server().isRunning()) {
        state.SkipWithError("no X server");
        return;
    }
    Launch vandrel(server(), VANDREL_PROGRAM);
    if (!vandrel.timeUntil({"hotKeysRegistered"})) {
        state.SkipWithError("the program did not start in 10 s");
        return;
    }
    // Warm: the first capture of the program is left out. The hot key is registered a moment
    // before the window's content listens to it, so the first press is repeated until it takes.
    bool warm = false;
    for (int attempt = 0; attempt < 10 && !warm; ++attempt)
        warm = captureOnce(vandrel, 1000).has_value();
    if (!warm) {
        state.SkipWithError("no capture overlay in 10 s");
        return;
    }
    for (auto _ : state) {
        if (pauseMs > 0) {
            state.PauseTiming();
            QThread::msleep(static_cast<unsigned long>(pauseMs));
            state.ResumeTiming();
        }
        const std::optional<long long> elapsed = captureOnce(vandrel);
        if (!elapsed) {
            state.SkipWithError("no capture overlay in 10 s");
            return;
        }
        state.SetIterationTime(static_cast<double>(*elapsed) / 1e9);
    }
    countCores(state);
}

void BM_HotKeyToOverlayPainted4K_Vandrel(benchmark::State& state)
{
    hotKeyToOverlayPainted(state, 0);
}
BENCHMARK(BM_HotKeyToOverlayPainted4K_Vandrel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(vandrel::bench::smokeOr(10, 1));

// The program gives a capture's memory back 1.5 s after the capture ends: the next one, 3 s later,
// maps its buffers again.
void BM_HotKeyToOverlayPainted4K_AfterIdle_Vandrel(benchmark::State& state)
{
    hotKeyToOverlayPainted(state, 3000);
}
BENCHMARK(BM_HotKeyToOverlayPainted4K_AfterIdle_Vandrel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(vandrel::bench::smokeOr(10, 1));

// A peer program run to its end; its output goes into a fresh folder.
void peerFullScreen(benchmark::State& state, const char* program, const std::function<QStringList(const QString&)>& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError((std::string(program) + " is not installed").c_str());
        return;
    }
    if (!server().isRunning()) {
        state.SkipWithError("no X server");
        return;
    }
    QTemporaryDir home;
    QProcessEnvironment env = vandrel::test::programEnvironment(server(), home.path());
    for (auto _ : state) {
        QTemporaryDir out;
        QProcess peer;
        peer.setProcessEnvironment(env);
        peer.setStandardOutputFile(QProcess::nullDevice());
        peer.setStandardErrorFile(QProcess::nullDevice());
        const long long started = monotonicNanoseconds();
        peer.start(path, arguments(out.path()));
        if (!peer.waitForFinished(30000) || QDir(out.path()).entryList({"*.png"}, QDir::Files).isEmpty()) {
            state.SkipWithError((std::string(program) + " wrote no PNG file").c_str());
            return;
        }
        state.SetIterationTime(static_cast<double>(monotonicNanoseconds() - started) / 1e9);
    }
    countCores(state);
}

void BM_FullScreenToFile4K_Flameshot(benchmark::State& state)
{
    peerFullScreen(state, "flameshot", [](const QString& folder) { return QStringList{"full", "-p", folder}; });
}
BENCHMARK(BM_FullScreenToFile4K_Flameshot)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(vandrel::bench::smokeOr(5, 1));

void BM_FullScreenToFile4K_Ksnip(benchmark::State& state)
{
    peerFullScreen(state, "ksnip", [](const QString& folder) { return QStringList{"-f", "-p", folder + "/shot.png"}; });
}
BENCHMARK(BM_FullScreenToFile4K_Ksnip)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(vandrel::bench::smokeOr(5, 1));

} // namespace
