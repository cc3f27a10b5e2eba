// A large drawing stored and read in the editor screen, in its window: how long the window is held
// at the most (its longest turn of the event loop, which is what freezes it), beside the whole time
// the store or the read takes. The window is hidden once built, so that the canvas's own frames do
// not count. Beside each, the reference: the same work done at once on the window's
// thread, as the editor did it before (the text written whole, or read and built whole), which held
// the window for all of it. A drawing that was read and is stored unchanged writes nothing.
//
// Drawings of the mixed kinds (bench/draw/mixed_page.h) at 20 MB of text, the size a user met
// (ten times that on request, see megabyteSizes); a smoke run takes 2 MB.
#include "draw/mixed_page.h"
#include "editor_bench_support.h"
#include "smoke.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/draw_page.h"
#include "presentation/screens/editor/editor_screen_view.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/test_configuration.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace vandrel {
namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

// The text of a mixed drawing of about `megabytes` MB, made once per size.
const std::string& drawingText(int megabytes)
{
    static std::map<int, std::string> texts;
    auto found = texts.find(megabytes);
    if (found != texts.end())
        return found->second;
    // The size of a node's record, from a thousand of them.
    const std::size_t sample = documentToJson({std::make_shared<DrawPage>(bench::mixedPage(1000, true))}).size();
    const auto nodes = static_cast<std::size_t>(megabytes * kMegabyte / (static_cast<double>(sample) / 1000.0));
    std::string text = documentToJson({std::make_shared<DrawPage>(bench::mixedPage(nodes, true))});
    flushMicrotasks();
    return texts.emplace(megabytes, std::move(text)).first->second;
}

void drain()
{
    flushMicrotasks();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushMicrotasks();
}

// Runs the window's event loop until `done`, timing each turn: the longest one is how long the
// window was held at a time.
template <class Done>
double longestTurnUntil(Done done, double heldAlreadyMs)
{
    double longest = heldAlreadyMs;
    QElapsedTimer turn;
    while (!done()) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        flushMicrotasks();
        longest = std::max(longest, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    }
    return longest;
}

// The editor screen in a window, and a record holding the drawing.
class EditorWithDrawing {
public:
    explicit EditorWithDrawing(int megabytes)
        : text_(drawingText(megabytes)),
          harness_(PageBuilders{{pages::editor,
                                 [](const PageRouteInfo&) { return std::make_unique<bench::EditorBenchScreen>(); }}},
                   std::make_shared<test::TestConfiguration>(), QSize(1600, 1000))
    {
        const QString file = folder_.filePath("shot.png");
        QImage(QSize(1920, 1080), QImage::Format_RGB32).save(file, "PNG");
        ScreenshotItem::Fields f;
        f.id = 1;
        f.filePath = file;
        f.width = 1920;
        f.height = 1080;
        f.data = text_;
        record_ = std::make_shared<ScreenshotItem>(f);
        f.id = 2;
        f.data = std::nullopt;
        other_ = std::make_shared<ScreenshotItem>(f);
        const auto views = descendants<EditorScreenView>(harness_.window());
        if (views.size() == 1 && views.front()->presenterBase())
            presenter_ = &views.front()->presenter();
        // Built, then hidden: the canvas draws a large drawing over frames of its own (with its
        // shadows, a few hundred milliseconds each here), which is not what is measured.
        drain();
        harness_.window()->hide();
    }

    bool ready() const { return presenter_ != nullptr; }
    EditorScreenPresenter& presenter() { return *presenter_; }
    DrawController& draw() { return *presenter_->state->drawController; }
    const std::string& text() const { return text_; }

    // Opens the record as the history does; the longest hold meanwhile.
    double open()
    {
        QElapsedTimer call;
        call.start();
        presenter_->onHistoryItemPressed(record_);
        const double first = static_cast<double>(call.nsecsElapsed()) / 1e6;
        return longestTurnUntil([&] { return !presenter_->state->openingDrawing.peek(); }, first);
    }
    // Another record opened, as the history opens it; the longest hold until every store is done.
    double leave()
    {
        QElapsedTimer call;
        call.start();
        presenter_->onHistoryItemPressed(other_);
        const double first = static_cast<double>(call.nsecsElapsed()) / 1e6;
        return longestTurnUntil([&] { return presenter_->drawingStore().storesUnderWay() == 0; }, first);
    }
    // Another record on the canvas, and the record's drawing as stored.
    void reset()
    {
        presenter_->onHistoryItemPressed(other_);
        while (presenter_->drawingStore().storesUnderWay() > 0)
            drain();
        record_->setData(text_);
        drain();
    }
    // Stores the drawing as the timer does; the longest hold meanwhile, and how the store went.
    double store(DrawingStore::Outcome& outcome)
    {
        QElapsedTimer call;
        call.start();
        ThreadReply<DrawingStore::Outcome> storing = presenter_->saveScreenshotData();
        const double first = static_cast<double>(call.nsecsElapsed()) / 1e6;
        const double longest = longestTurnUntil([&] { return storing.isDone(); }, first);
        outcome = storing.isFailed() ? DrawingStore::Outcome::recordGone : storing.value();
        return longest;
    }
    std::size_t storedBytes() const { return record_->data() ? record_->data()->size() : 0; }

private:
    const std::string& text_;
    QTemporaryDir folder_;
    test::ScreenHarness harness_;
    ScreenshotItemPtr record_;
    ScreenshotItemPtr other_;
    EditorScreenPresenter* presenter_ = nullptr;
};

// 20 MB, or the sizes VANDREL_BENCH_DRAWING_MB lists ("20,200": ten times as large takes about
// 10 GB of memory in the editor's window, too much for a shared machine to run by default).
void megabyteSizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("MB")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::smokeOr(3, 1));
    if (bench::smokeRun()) {
        b->Arg(2);
        return;
    }
    const QByteArray sizes = qgetenv("VANDREL_BENCH_DRAWING_MB");
    if (sizes.isEmpty()) {
        b->Arg(20);
        return;
    }
    for (const QByteArray& size : sizes.split(','))
        if (const int megabytes = size.trimmed().toInt(); megabytes > 0)
            b->Arg(megabytes);
}

// Runs `measured` (which answers how long it held the window at the most, and false when it did
// not do what it should) after `prepare` in each round, in the editor with the drawing.
template <class Prepare, class Measured>
void measureHolds(benchmark::State& state, Prepare prepare, Measured measured, const char* failure)
{
    EditorWithDrawing editor(static_cast<int>(state.range(0)));
    if (!editor.ready())
        return state.SkipWithError("the editor did not start");
    double longest = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(editor);
        state.ResumeTiming();
        double held = 0.0;
        if (!measured(editor, held))
            return state.SkipWithError(failure);
        longest = std::max(longest, held);
    }
    state.counters["window_held_ms"] = longest;
    state.counters["MB_stored"] = static_cast<double>(editor.storedBytes()) / kMegabyte;
}

// The record opened and left as it was, as the history opens it.
void openAsStored(EditorWithDrawing& editor)
{
    editor.reset();
    editor.open();
    drain();
}

// A changed drawing stored as the timer stores it: written a slice at a time, put together on the
// pool, written by the database thread (here: into the record in memory).
void BM_StoreChangedDrawing(benchmark::State& state)
{
    const auto changed = [](EditorWithDrawing& editor) {
        openAsStored(editor);
        auto added = Drawable::make<RectangleShapeDrawable>();
        added->setSize({50, 50});
        editor.draw().addDrawable(added);
        drain();
    };
    measureHolds(state, changed, [](EditorWithDrawing& editor, double& held) {
        DrawingStore::Outcome outcome{};
        held = editor.store(outcome);
        return outcome == DrawingStore::Outcome::written;
    }, "the changed drawing was not stored");
}
BENCHMARK(BM_StoreChangedDrawing)->Apply(megabyteSizes);

// Reference: the text written whole on the window's thread, as every store did before.
void BM_StoreReferenceWrittenAtOnce(benchmark::State& state)
{
    const DrawPageList pages = documentFromJson(drawingText(static_cast<int>(state.range(0))));
    flushMicrotasks();
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = documentToJson(pages).size();
    state.counters["MB_stored"] = static_cast<double>(bytes) / kMegabyte;
}
BENCHMARK(BM_StoreReferenceWrittenAtOnce)->Apply(megabyteSizes);

// A drawing read and left as it was, stored by the timer: nothing is written.
void BM_StoreUnchangedDrawing(benchmark::State& state)
{
    measureHolds(state, openAsStored, [](EditorWithDrawing& editor, double& held) {
        DrawingStore::Outcome outcome{};
        held = editor.store(outcome);
        return outcome == DrawingStore::Outcome::unchanged && editor.storedBytes() == editor.text().size();
    }, "the unchanged drawing was written");
}
BENCHMARK(BM_StoreUnchangedDrawing)->Apply(megabyteSizes);

// The record opened from the history: read on the pool, the screenshot alone on the canvas
// meanwhile, then the drawing put on the canvas.
void BM_ReadLargeDrawing(benchmark::State& state)
{
    measureHolds(state, [](EditorWithDrawing& editor) { editor.reset(); }, [](EditorWithDrawing& editor, double& held) {
        held = editor.open();
        return !editor.draw().drawableController().root()->children().peek().empty();
    }, "the drawing did not open");
}
BENCHMARK(BM_ReadLargeDrawing)->Apply(megabyteSizes);

// Another record opened over the drawing read and left as it was: nothing is stored, and the large
// drawing is taken down (its nodes leave the canvas, the layers and the memory).
void BM_LeaveUnchangedDrawing(benchmark::State& state)
{
    measureHolds(state, openAsStored, [](EditorWithDrawing& editor, double& held) {
        held = editor.leave();
        return editor.storedBytes() == editor.text().size();
    }, "the unchanged drawing was written");
}
BENCHMARK(BM_LeaveUnchangedDrawing)->Apply(megabyteSizes);

// Reference: the text read and built whole on the window's thread, as opening a record did before.
void BM_ReadReferenceBuiltAtOnce(benchmark::State& state)
{
    const std::string& text = drawingText(static_cast<int>(state.range(0)));
    DrawController controller;
    for (auto _ : state) {
        if (!controller.fromJson(text).isSuccess())
            return state.SkipWithError("the drawing did not load");
        flushMicrotasks();
    }
}
BENCHMARK(BM_ReadReferenceBuiltAtOnce)->Apply(megabyteSizes);

} // namespace
} // namespace vandrel
