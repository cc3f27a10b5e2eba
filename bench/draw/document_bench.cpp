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

} // namespace
} // namespace vandrel
