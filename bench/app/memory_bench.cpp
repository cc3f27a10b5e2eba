// Resident memory of the whole program as the work of a day leaves it, on a private X server with a
// notification area, beside a bare Qt 6 widget program on the same server in the same run:
// - idle: after start, once the program has sat in the tray (10 s);
// - after 20 captures in a row, each a region drawn with the pointer and taken with Enter (a file, a
//   record, the record opened in the editor), read at once and again after 5 s of idling; the first
//   capture alone, after 5 s of idling, tells what the main window shown with the editor holds;
//   after 20 more and 5 s of idling, what 40 leave (no more than 20 should);
// - after opening 20 records one after another from the history list (a double press on a tile),
//   read at once and again after 5 s of idling;
// - once the main window is closed to the tray as a window manager's close button does it, after
//   5 s of idling.
// Each reading also splits into private memory (anon: the heap above all) and mapped file pages
// (file: code and fonts).
// VANDREL_BENCH_IDLE_SECONDS shortens both waits for the smoke run.
// The program is asked to the screen size of the argument (1920 x 1080 and 3840 x 2160): what a
// capture holds grows with the screen.
#include "e2e/real_program.h"
#include "e2e/x_screen.h"
#include "program_launch.h"
#include "support/test_support.h"
#include "smoke.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using vandrel::bench::idleResidentKb;
using vandrel::bench::idleSeconds;
using vandrel::bench::Launch;
using vandrel::bench::monotonicNanoseconds;
using vandrel::test::XvfbServer;

// The wallpaper: the test pattern with a block of one colour where the regions are taken, so the
// history's tiles show that colour.
const QColor kBlock(200, 0, 200);

QRect blockArea(QSize screen)
{
    return QRect(screen.width() / 4, screen.height() / 4, screen.width() / 4, screen.height() / 3);
}

XvfbServer& server(int width)
{
    static std::map<int, std::unique_ptr<XvfbServer>> servers;
    std::unique_ptr<XvfbServer>& x = servers[width];
    if (!x) {
        XvfbServer::Options options;
        options.tray = true;
        options.width = width;
        options.height = width * 9 / 16;
        x = std::make_unique<XvfbServer>(options);
        if (x->isRunning()) {
            QImage wallpaper = vandrel::test::patternImage(options.width, options.height);
            QPainter(&wallpaper).fillRect(blockArea({options.width, options.height}), kBlock);
            x->setRootBackground(wallpaper);
        }
    }
    return *x;
}

double megabytes(long kb)
{
    return static_cast<double>(kb) / 1024.0;
}

// One user of the program on the server.
class User {
public:
    User(const XvfbServer& x, const Launch& program) : x_(x), program_(program) {}

    QString xdotool(const QStringList& arguments) const { return x_.run("xdotool", arguments); }

    // Print, a drag over a region inside the block, Enter; true once the program has ended the
    // capture. The hot key is registered a moment before the window's content listens to it: a
    // first press that opens nothing is repeated.
    bool capture(QRect region, int attempts = 1) const
    {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            const long long pressed = monotonicNanoseconds();
            xdotool({"key", "Print"});
            if (!program_.stepAfter("captureOverlayPainted", pressed, attempts > 1 ? 1000 : 10000))
                continue;
            const QPoint from = region.topLeft();
            const QPoint to = region.bottomRight();
            const QPoint middle = (from + to) / 2;
            xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                     QString::number(middle.x()), QString::number(middle.y()), "mousemove", QString::number(to.x()),
                     QString::number(to.y()), "mouseup", "1"});
            xdotool({"key", "Return"});
            return program_.stepAfter("captureEnded", pressed).has_value();
        }
        return false;
    }

    // The centres of the history's tiles in sight: squares of the block's colour of 40 to 96 px (the
    // canvas shows the open record larger, the inspector's fill swatch smaller).
    std::vector<QPoint> tiles(const QRect& window) const
    {
        xdotool({"mousemove", "1", "1"});
        std::vector<QPoint> found;
        const QImage shown = vandrel::test::grabScreen(x_.display(), window);
        for (const QRect& patch : vandrel::test::patchesOf(shown, kBlock.rgb(), 2))
            if (patch.width() >= 40 && patch.width() <= 96 && patch.height() >= 40 && patch.height() <= 96)
                found.push_back(window.topLeft() + patch.center());
        return found;
    }

    // A double press on the tile; true once the editor has opened its record. The list takes two
    // presses for a double press when it handles them within 500 ms: on a busy machine the pair is
    // sent again.
    bool open(QPoint tile) const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const long long pressed = monotonicNanoseconds();
            xdotool({"mousemove", QString::number(tile.x()), QString::number(tile.y()), "click", "--repeat", "2",
                     "--delay", "100", "1"});
            if (program_.stepAfter("recordOpened", pressed, 3000))
                return true;
        }
        return false;
    }

private:
    const XvfbServer& x_;
    const Launch& program_;
};

void BM_ResidentMemoryAfterCapturesAndRecords_Vandrel(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    XvfbServer& x = server(width);
    if (!x.isRunning()) {
        state.SkipWithError("no X server");
        return;
    }
    const QRect block = blockArea({width, width * 9 / 16});
    // The smoke run takes a few: it only shows the road still works.
    const int kCaptures = vandrel::bench::smokeOr(20, 2);
    const int kRecords = vandrel::bench::smokeOr(20, 2);
    // The time the memory has to come back in (shorter in the smoke run).
    const int idleAfterMs = std::min(5, idleSeconds()) * 1000;
    std::map<std::string, long> kb;
    for (auto _ : state) {
        const long long started = monotonicNanoseconds();
        Launch program(x, VANDREL_PROGRAM);
        const std::optional<long> idle = idleResidentKb(program, {"trayIconShown", "hotKeysRegistered"});
        if (!idle) {
            state.SkipWithError("the program did not start in 10 s");
            return;
        }
        // A reading taken once the program has settled: the whole and its two kinds.
        const auto settled = [&kb, &program](const std::string& name) {
            kb[name] = program.residentKb();
            kb[name + "_anon"] = program.residentKb("RssAnon");
            kb[name + "_file"] = program.residentKb("RssFile");
        };
        settled("idle");

        User user(x, program);
        // Regions of a few sizes, all inside the block.
        const auto region = [&block](int i) {
            return QRect(block.topLeft() + QPoint(10 + i * 7, 10 + i * 5),
                         QSize(block.width() / 2 + i * 11, block.height() / 2 + i * 7));
        };
        for (int i = 0; i < kCaptures; ++i) {
            if (!user.capture(region(i), i == 0 ? 10 : 1)) {
                state.SkipWithError("a capture did not end in 10 s");
                return;
            }
            // What the first alone leaves: the main window shown with the editor and its record.
            if (i == 0) {
                QThread::msleep(static_cast<unsigned long>(idleAfterMs));
                kb["first_capture"] = program.residentKb();
            }
        }
        kb["captures_busy"] = program.residentKb();
        QThread::msleep(static_cast<unsigned long>(idleAfterMs));
        settled("captures");
        // As many again: what stays after idling must not grow with the captures.
        for (int i = 0; i < kCaptures; ++i) {
            if (!user.capture(region(i))) {
                state.SkipWithError("a capture did not end in 10 s");
                return;
            }
        }
        QThread::msleep(static_cast<unsigned long>(idleAfterMs));
        settled("captures_40");

        QRect window;
        std::vector<QPoint> tiles;
        for (int attempt = 0; attempt < 50 && tiles.size() < 2; ++attempt) {
            window = vandrel::test::shownMainWindow(x).rect;
            tiles = window.isEmpty() ? std::vector<QPoint>{} : user.tiles(window);
            if (tiles.size() < 2)
                QThread::msleep(100);
        }
        if (tiles.size() < 2) {
            state.SkipWithError("the history shows no tiles");
            return;
        }
        for (int i = 0; i < kRecords; ++i) {
            if (!user.open(tiles[static_cast<std::size_t>(i) % tiles.size()])) {
                state.SkipWithError("a record did not open in 10 s");
                return;
            }
        }
        kb["records_busy"] = program.residentKb();
        QThread::msleep(static_cast<unsigned long>(idleAfterMs));
        settled("records");

        if (const QString error = vandrel::test::requestClose(x.display(), vandrel::test::shownMainWindow(x).id);
            !error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        bool closed = false;
        for (int attempt = 0; attempt < 100 && !closed; ++attempt) {
            closed = vandrel::test::shownMainWindow(x).id.isEmpty();
            if (!closed)
                QThread::msleep(50);
        }
        if (!closed) {
            state.SkipWithError("the main window did not close in 5 s");
            return;
        }
        QThread::msleep(static_cast<unsigned long>(idleAfterMs));
        settled("closed");
        state.counters["tiles"] = static_cast<double>(tiles.size());
        state.SetIterationTime(static_cast<double>(monotonicNanoseconds() - started) / 1e9);
    }
    for (const auto& [name, value] : kb)
        state.counters[name + "_MB"] = megabytes(value);
    state.counters["captures_over_idle_MB"] = megabytes(kb["captures"] - kb["idle"]);
    state.counters["captures_40_over_20_MB"] = megabytes(kb["captures_40"] - kb["captures"]);
    state.counters["records_over_idle_MB"] = megabytes(kb["records"] - kb["idle"]);
    state.counters["closed_over_idle_MB"] = megabytes(kb["closed"] - kb["idle"]);
}

void BM_IdleResidentMemory_BareQt(benchmark::State& state)
{
    XvfbServer& x = server(static_cast<int>(state.range(0)));
    if (!x.isRunning()) {
        state.SkipWithError("no X server");
        return;
    }
    long kb = 0;
    for (auto _ : state) {
        Launch program(x, BARE_QT_WINDOW);
        const std::optional<long> idle = idleResidentKb(program, {"shown"});
        if (!idle) {
            state.SkipWithError("the program did not start in 10 s");
            return;
        }
        kb = *idle;
        state.SetIterationTime(idleSeconds());
    }
    state.counters["idle_MB"] = megabytes(kb);
}

BENCHMARK(BM_IdleResidentMemory_BareQt)->Arg(1920)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ResidentMemoryAfterCapturesAndRecords_Vandrel)
    ->Arg(1920)
    ->Arg(3840)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
