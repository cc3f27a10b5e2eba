#include "draw/controller/draw_controller.h"
#include "draw/drawables/draw_page.h"
#include "draw/mixed_page.h"

#include <benchmark/benchmark.h>

namespace vandrel {
namespace {

using bench::mixedPage;

DrawPageList documentOf(std::size_t count)
{
    return {std::make_shared<DrawPage>(mixedPage(count, true), "Page")};
}

// The document's text from the tree, straight through the writer.
void BM_DocumentDump(benchmark::State& state)
{
    const DrawPageList pages = documentOf(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = documentToJson(pages);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DocumentDump)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reference: the same records through the tree (what the writer replaced).
void BM_DocumentDumpThroughTree(benchmark::State& state)
{
    const DrawPageList pages = documentOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonValue::parse(documentToJson(pages)).dump().size());
}
BENCHMARK(BM_DocumentDumpThroughTree)->Arg(10000)->Unit(benchmark::kMillisecond);

// Parsing alone: the document reader's parse, and a whole tree for reference.
void BM_DocumentParse(benchmark::State& state)
{
    const std::string text = documentToJson(documentOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        const JsonDocument document(text);
        benchmark::DoNotOptimize(document.root().isObject());
    }
}
BENCHMARK(BM_DocumentParse)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocumentParseTree(benchmark::State& state)
{
    const std::string text = documentToJson(documentOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonValue::parse(text).size());
}
BENCHMARK(BM_DocumentParseTree)->Arg(10000)->Unit(benchmark::kMillisecond);

// Building the tree from the parsed text, with every notification it causes delivered. The old
// tree is released outside the timing.
void BM_DocumentRestore(benchmark::State& state)
{
    const std::string text = documentToJson(documentOf(static_cast<std::size_t>(state.range(0))));
    const JsonDocument document(text);
    const JsonRecord content = document.root().record().getList("pages").begin().operator*().record().getMap("content");
    for (auto _ : state) {
        auto frame = Drawable::make<FrameDrawable>();
        frame->readJson(content);
        flushMicrotasks();
        benchmark::DoNotOptimize(frame->children().peek().size());
        state.PauseTiming();
        frame.reset();
        flushMicrotasks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentRestore)->Arg(10000)->Unit(benchmark::kMillisecond);

// What opening a document costs: the text to its pages, parse and restore together.
void BM_DocumentLoad(benchmark::State& state)
{
    const std::string text = documentToJson(documentOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        DrawPageList pages = documentFromJson(text);
        flushMicrotasks();
        benchmark::DoNotOptimize(pages.data());
        state.PauseTiming();
        pages.clear();
        flushMicrotasks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state)
{
    auto root = mixedPage(static_cast<std::size_t>(state.range(0)));
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
    DrawableList results;
    for (auto _ : state) {
        results.clear();
        root->hitTest(Pt(x(random), y(random)), results);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_HitTest)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_HitTestRect(benchmark::State& state)
{
    auto root = mixedPage(static_cast<std::size_t>(state.range(0)));
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(0, 1600), y(0, 800);
    DrawableList results;
    for (auto _ : state) {
        const double left = x(random), top = y(random);
        results.clear();
        root->hitTestRect(Recto::fromLTWH(left, top, 300, 200), results);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_HitTestRect)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A document of about range(0) drawables (in groups of a hundred) in a draw controller, with the deliveries of its loading run.
struct SelectionRig {
    explicit SelectionRig(std::size_t count)
    {
        controller.clearAll();
        const DrawableList groups = mixedPage(count)->children().peek();
        controller.drawableController().root()->addChildren(groups);
        flushMicrotasks();
        nodes = controller.drawableController().pageDrawables();
    }

    DrawController controller;
    DrawableList nodes;
};

// A caller reading the selection while nothing changes (the inspector, a tool, a paste): a copy of
// the ten selected nodes, the same at any size of the page.
void BM_SelectionRead(benchmark::State& state)
{
    SelectionRig rig(static_cast<std::size_t>(state.range(0)));
    rig.controller.selectDrawables(DrawableList(rig.nodes.begin(), rig.nodes.begin() + 10), true);
    flushMicrotasks();
    rig.controller.getSelectedDrawables();
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.controller.getSelectedDrawables().size());
}
BENCHMARK(BM_SelectionRead)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A click that selects another node: the action, its deliveries and the new selection frame.
void BM_SelectClick(benchmark::State& state)
{
    SelectionRig rig(static_cast<std::size_t>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        rig.controller.selectDrawable(rig.nodes[i++ % rig.nodes.size()], true);
        flushMicrotasks();
        benchmark::DoNotOptimize(rig.controller.transformRect().peek().get());
    }
}
BENCHMARK(BM_SelectClick)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The reference: one walk over the page's nodes reading their selection flags, the least a
// selected list kept from the flags costs per change.
void BM_PageWalkReference(benchmark::State& state)
{
    SelectionRig rig(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        DrawableList selected;
        for (const DrawablePtr& node : rig.nodes)
            if (node->isSelected())
                selected.push_back(node);
        benchmark::DoNotOptimize(selected.data());
    }
}
BENCHMARK(BM_PageWalkReference)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vandrel
