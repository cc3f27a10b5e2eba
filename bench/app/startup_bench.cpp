// The program's start, whole process, beside a bare Qt 6 widget program on the same private X
// server with a notification area:
// - cold start: from starting the process (with a new, empty home) until its tray icon is shown and
//   its hot key is registered; the reference until its window has painted;
// - idle memory: the resident size after the program has sat idle (10 s; VANDREL_BENCH_IDLE_SECONDS
//   shortens it for the smoke run).
#include "program_launch.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <map>
#include <memory>
#include <optional>

namespace {

using vandrel::bench::Launch;
using vandrel::test::XvfbServer;

XvfbServer& server()
{
    static XvfbServer x([] {
        XvfbServer::Options options;
        options.tray = true;
        return options;
    }());
    return x;
}


void coldStart(benchmark::State& state, const char* program, std::initializer_list<const char*> steps)
{
    if (!server().isRunning()) {
        state.SkipWithError("no X server");
        return;
    }
    for (auto _ : state) {
        Launch launch(server(), program);
        const std::optional<long long> elapsed = launch.timeUntil(steps);
        if (!elapsed) {
            state.SkipWithError("the program did not get there in 10 s");
            return;
        }
        state.SetIterationTime(static_cast<double>(*elapsed) / 1e9);
    }
}

void idleMemory(benchmark::State& state, const char* program, std::initializer_list<const char*> steps)
{
    if (!server().isRunning()) {
        state.SkipWithError("no X server");
        return;
    }
    long rss = 0;
    for (auto _ : state) {
        Launch launch(server(), program);
        const std::optional<long> idle = vandrel::bench::idleResidentKb(launch, steps);
        if (!idle) {
            state.SkipWithError("the program did not start in 10 s");
            return;
        }
        rss = *idle;
        state.SetIterationTime(vandrel::bench::idleSeconds());
    }
    state.counters["rss_MB"] = static_cast<double>(rss) / 1024.0;
}

void BM_ColdStartToTrayAndHotKey_Vandrel(benchmark::State& state)
{
    coldStart(state, VANDREL_PROGRAM, {"trayIconShown", "hotKeysRegistered"});
}

void BM_ColdStartToWindowShown_BareQt(benchmark::State& state)
{
    coldStart(state, BARE_QT_WINDOW, {"shown"});
}

void BM_IdleResidentMemory_Vandrel(benchmark::State& state)
{
    idleMemory(state, VANDREL_PROGRAM, {"trayIconShown", "hotKeysRegistered"});
}

void BM_IdleResidentMemory_BareQt(benchmark::State& state)
{
    idleMemory(state, BARE_QT_WINDOW, {"shown"});
}

BENCHMARK(BM_ColdStartToTrayAndHotKey_Vandrel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ColdStartToWindowShown_BareQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IdleResidentMemory_Vandrel)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_IdleResidentMemory_BareQt)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
