// A large drawing stored and read in the editor screen, in its window: how long the window is held
// at the most (its longest turn of the event loop, which is what freezes it), beside the whole time
// the store or the read takes. The window is hidden once built, so that the canvas's own frames do
// not count. Beside each, the reference: the same work done at once on the window's
// thread, as the editor did it before (the text written whole, or read and built whole), which held
// the window for all of it. A drawing that was read and is stored unchanged writes nothing.
//
// Drawings of the mixed kinds (bench/draw/mixed_page.h) at 20 MB of text, the size a user met
// (ten times that on request, see megabyteSizes); a smoke run takes 2 MB.
//
// The open as the user meets it is measured too: the window shown, its canvas fitted to the page (a
// zoom other than 100 %, so the screenshot under the drawing is scaled as it is painted) and a
// drawing of texts and of rectangles filled with pictures, from the click until every picture is
// loaded and painted. Target: no hold of the window longer than 250 ms.
#include "draw/mixed_page.h"
#include "editor_bench_support.h"
#include "smoke.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/image_brush.h"
#include "presentation/screens/editor/editor_screen_view.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/test_configuration.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

// Pictures for image fills and a screenshot under the drawing, made once.
struct PictureFiles {
    QTemporaryDir folder;
    QString shot;
    QStringList pictures;
};

const PictureFiles& pictureFiles()
{
    static const PictureFiles* const files = [] {
        auto* made = new PictureFiles;
        made->shot = made->folder.filePath("shot.png");
        bench::detailedPicture(QSize(1920, 1080), 3000).save(made->shot, "PNG");
        for (int i = 0; i < 16; ++i) {
            made->pictures.push_back(made->folder.filePath(QStringLiteral("picture%1.png").arg(i)));
            bench::detailedPicture(QSize(96, 72), 40 + i).save(made->pictures.back(), "PNG");
        }
        return made;
    }();
    return *files;
}

// A page of `count` nodes over the screenshot: every fourth a rectangle filled with a picture (its own
// brush, decoded for itself), every fourth a text of 12 units, the rest of the mixed kinds.
std::shared_ptr<FrameDrawable> picturedPage(std::size_t count)
{
    const PictureFiles& files = pictureFiles();
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto root = Drawable::make<FrameDrawable>();
    root->setSize({1920, 1080});
    root->decoration()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(files.shot)));
    DrawableList nodes;
    for (std::size_t i = 0; i < count; ++i) {
        DrawablePtr node;
        if (i % 4 == 0) {
            const QString& picture = files.pictures[static_cast<qsizetype>(i / 4 % 16)];
            node = Drawable::make<RectangleShapeDrawable>(
                RectangleArgs{0.0, std::make_shared<FillPainter>(std::make_shared<ImageBrush>(picture))});
            node->setSize({40.0 + 120.0 * unit(random), 30.0 + 90.0 * unit(random)});
        } else if (i % 4 == 1) {
            TextArgs args;
            args.text = DrawText(QStringLiteral("Note %1").arg(i), DrawTextStyle().copyWith({.fontSize = 12.0}));
            node = Drawable::make<TextDrawable>(std::move(args));
        } else {
            node = bench::mixedNode(random, i);
        }
        node->setPosition(Pt(1900.0 * unit(random), 1060.0 * unit(random)));
        nodes.push_back(std::move(node));
    }
    root->addChildren(nodes);
    flushMicrotasks();
    return root;
}

// The text of that drawing at about `megabytes` MB, made once per size.
const std::string& picturedDrawingText(int megabytes)
{
    static std::map<int, std::string> texts;
    auto found = texts.find(megabytes);
    if (found != texts.end())
        return found->second;
    const std::size_t sample = documentToJson({std::make_shared<DrawPage>(picturedPage(1000))}).size();
    const auto nodes = static_cast<std::size_t>(megabytes * kMegabyte / (static_cast<double>(sample) / 1000.0));
    std::string text = documentToJson({std::make_shared<DrawPage>(picturedPage(nodes))});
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

// The image brushes of a node and of everything it holds.
void collectImageBrushes(const DrawablePtr& node, std::vector<std::shared_ptr<ImageBrush>>& brushes)
{
    if (auto brush = std::dynamic_pointer_cast<ImageBrush>(node->fillPainter()->brush()))
        brushes.push_back(std::move(brush));
    if (auto group = std::dynamic_pointer_cast<GroupDrawable>(node))
        collectImageBrushes(group->decoration(), brushes);
    for (const DrawablePtr& child : node->children().peek())
        collectImageBrushes(child, brushes);
}

// The editor screen in a window, and a record holding the drawing.
class EditorWithDrawing {
public:
    explicit EditorWithDrawing(int megabytes) : EditorWithDrawing(drawingText(megabytes), std::nullopt) {}
    // Shown, with the record's screenshot `shot`.
    EditorWithDrawing(const std::string& text, std::optional<QString> shot)
        : text_(text),
          harness_(PageBuilders{{pages::editor,
                                 [](const PageRouteInfo&) { return std::make_unique<bench::EditorBenchScreen>(); }}},
                   std::make_shared<test::TestConfiguration>(), QSize(1600, 1000))
    {
        const QString file = shot.value_or(folder_.filePath("shot.png"));
        if (!shot)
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
        // Built, then hidden unless it is what is measured: the canvas draws a large drawing over
        // frames of its own (with its shadows, a few hundred milliseconds each here).
        drain();
        if (!shot)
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
    // Opens the record as the history does; the longest hold until every picture of the drawing is
    // loaded and painted.
    double openWithPictures()
    {
        QElapsedTimer call;
        call.start();
        presenter_->onHistoryItemPressed(record_);
        const double first = static_cast<double>(call.nsecsElapsed()) / 1e6;
        std::vector<std::shared_ptr<ImageBrush>> brushes;
        const double longest = longestTurnUntil(
            [&] {
                if (presenter_->state->openingDrawing.peek())
                    return false;
                if (brushes.empty())
                    collectImageBrushes(draw().drawableController().root(), brushes);
                return std::all_of(brushes.begin(), brushes.end(),
                                   [](const std::shared_ptr<ImageBrush>& brush) { return brush->croppedImage() != nullptr; });
            },
            first);
        // The frame that shows them.
        return longestTurnUntil([turns = 0]() mutable { return turns++ == 2; }, longest);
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

// The record opened from the history as the user meets it: the window shown, the canvas fitted to
// the page, a drawing of texts and pictures; held at the most for as long as the longest turn of
// the window's event loop from the click until every picture is loaded and painted.
void BM_OpenLargeDrawingWithPicturesShown(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    EditorWithDrawing editor(picturedDrawingText(megabytes), pictureFiles().shot);
    if (!editor.ready())
        return state.SkipWithError("the editor did not start");
    double longest = 0.0;
    double zoom = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
        longest = std::max(longest, editor.openWithPictures());
        zoom = editor.draw().zoomObs().peek();
        if (editor.draw().drawableController().root()->children().peek().empty())
            return state.SkipWithError("the drawing did not open");
    }
    state.counters["window_held_ms"] = longest;
    state.counters["budget_ms"] = 250.0;
    state.counters["zoom_percent"] = zoom * 100.0;
    state.counters["MB_stored"] = static_cast<double>(editor.text().size()) / kMegabyte;
}
BENCHMARK(BM_OpenLargeDrawingWithPicturesShown)->Apply(megabyteSizes);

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
