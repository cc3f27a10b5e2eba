// The program's start, whole process, beside a bare Qt 6 widget program on the same private X
// server with a notification area:
// - cold start: from starting the process (with a new, empty home) until its tray icon is shown and
//   its hot key is registered; the reference until its window has painted;
// - the same start with a history of 100,000 screenshots in the home's database (made once by the
//   benchmark through the program's own database code): the start does not wait for the history;
// - idle memory: the resident size after the program has sat idle (10 s; VANDREL_BENCH_IDLE_SECONDS
//   shortens it for the smoke run).
#include "await_reply.h"
#include "program_launch.h"

#include "data/database.h"
#include "data/screenshot_dao.h"
#include "smoke.h"

#include <SQLiteCpp/Database.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

using vandrel::bench::await;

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


// A database file holding `records` screenshot rows (20 a day, a few minutes apart, their files
// missing), made once; each start gets a copy in its documents folder, where the program keeps it.
QString libraryOf(int records)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    std::unique_ptr<QTemporaryDir>& folder = made[records];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        auto database = vandrel::Database::build(folder->path());
        vandrel::ScreenshotDAO dao(database);
        std::vector<vandrel::ScreenshotTableCompanion> rows;
        rows.reserve(static_cast<std::size_t>(records));
        const QDateTime start(QDate(2020, 1, 1), QTime(9, 0));
        for (int i = 0; i < records; ++i) {
            vandrel::ScreenshotTableCompanion row;
            row.createdAt = start.addDays(i / 20).addSecs(60 * (i % 20));
            row.filePath = folder->filePath(QString("missing/%1.png").arg(i));
            row.width = std::optional<std::int64_t>(1920);
            row.height = std::optional<std::int64_t>(1080);
            rows.push_back(std::move(row));
        }
        await(dao.addScreenshots(std::move(rows)));
        // Everything into the main file, so that the file alone is the library.
        await(database->run<int>([](SQLite::Database& db) { return db.exec("PRAGMA wal_checkpoint(TRUNCATE)"); }));
    }
    return QDir(folder->path()).filePath("app.sqlite");
}

void withLibrary(const QDir& home, int records)
{
    home.mkpath("Documents");
    QFile::copy(libraryOf(records), home.filePath("Documents/app.sqlite"));
}

void coldStart(benchmark::State& state, const char* program, std::initializer_list<const char*> steps,
               int records = 0)
{
    if (!server().isRunning()) {
        state.SkipWithError("no X server");
        return;
    }
    std::function<void(const QDir&)> prepare;
    if (records > 0) {
        libraryOf(records);
        prepare = [records](const QDir& home) { withLibrary(home, records); };
    }
    for (auto _ : state) {
        Launch launch(server(), program, prepare);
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

void BM_ColdStartWith100000Screenshots_Vandrel(benchmark::State& state)
{
    coldStart(state, VANDREL_PROGRAM, {"trayIconShown", "hotKeysRegistered"}, 100000);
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

BENCHMARK(BM_ColdStartToTrayAndHotKey_Vandrel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(vandrel::bench::smokeOr(10, 1));
BENCHMARK(BM_ColdStartWith100000Screenshots_Vandrel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(vandrel::bench::smokeOr(10, 1));
BENCHMARK(BM_ColdStartToWindowShown_BareQt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(vandrel::bench::smokeOr(10, 1));
BENCHMARK(BM_IdleResidentMemory_Vandrel)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_IdleResidentMemory_BareQt)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
