// The program's start, whole process, beside a bare Qt 6 widget program on the same private X
// server with a notification area:
// - cold start: from starting the process (with a new, empty home) until its tray icon is shown and
//   its hot key is registered; the reference until its window has painted;
// - idle memory: the resident size after the program has sat idle (10 s; VANDREL_BENCH_IDLE_SECONDS
//   shortens it for the smoke run).
#include "support/xvfb_server.h"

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

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A program started with a home of its own on the benchmark's X server.
class Launch {
public:
    explicit Launch(const QString& program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server().display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        const QString runtime = home_.filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("HOME", home_.path());
        env.insert("XDG_CONFIG_HOME", home_.filePath(".config"));
        env.insert("XDG_DATA_HOME", home_.filePath(".local/share"));
        env.insert("XDG_CACHE_HOME", home_.filePath(".cache"));
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("VANDREL_STARTUP_TRACE", home_.filePath("trace"));
        env.remove("VANDREL_APP_LIBRARY");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        process_.setProcessEnvironment(env);
        process_.setProgram(program);
        started_ = monotonicNanoseconds();
        process_.start();
        process_.waitForStarted(5000);
    }
    ~Launch()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // Nanoseconds from the start of the process until every step was noted; none in 10 s.
    std::optional<long long> timeUntil(std::initializer_list<const char*> steps)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            const std::map<QByteArray, long long> noted = trace();
            long long last = 0;
            bool all = true;
            for (const char* step : steps) {
                auto it = noted.find(step);
                if (it == noted.end()) {
                    all = false;
                    break;
                }
                last = std::max(last, it->second);
            }
            if (all)
                return last - started_;
            QThread::usleep(500);
        }
        return std::nullopt;
    }

    // Resident memory in kB.
    long residentKb() const
    {
        QFile status(QString("/proc/%1/status").arg(process_.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').front().toLong();
        }
        return -1;
    }

private:
    std::map<QByteArray, long long> trace() const
    {
        std::map<QByteArray, long long> steps;
        QFile file(home_.filePath("trace"));
        if (!file.open(QIODevice::ReadOnly))
            return steps;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                steps.emplace(parts[0], parts[1].toLongLong());
        }
        return steps;
    }

    QTemporaryDir home_;
    QProcess process_;
    long long started_ = 0;
};

void coldStart(benchmark::State& state, const char* program, std::initializer_list<const char*> steps)
{
    if (!server().isRunning()) {
        state.SkipWithError("no X server");
        return;
    }
    for (auto _ : state) {
        Launch launch(program);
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
    const int idleSeconds = qEnvironmentVariableIsSet("VANDREL_BENCH_IDLE_SECONDS")
                                ? qEnvironmentVariableIntValue("VANDREL_BENCH_IDLE_SECONDS")
                                : 10;
    long rss = 0;
    for (auto _ : state) {
        Launch launch(program);
        if (!launch.timeUntil(steps)) {
            state.SkipWithError("the program did not start in 10 s");
            return;
        }
        QThread::sleep(static_cast<unsigned long>(idleSeconds));
        rss = launch.residentKb();
        state.SetIterationTime(idleSeconds);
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
