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

// The two halves of a dump: the records of the tree, and their text.
void BM_DocumentRecords(benchmark::State& state)
{
    const DrawPageList pages = documentOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pages[0]->toJson().size());
}
BENCHMARK(BM_DocumentRecords)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocumentText(benchmark::State& state)
{
    const JsonValue records = documentOf(static_cast<std::size_t>(state.range(0)))[0]->toJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(records.dump().size());
}
BENCHMARK(BM_DocumentText)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocumentParse(benchmark::State& state)
{
    const std::string text = documentToJson(documentOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonValue::parse(text).size());
}
BENCHMARK(BM_DocumentParse)->Arg(10000)->Unit(benchmark::kMillisecond);

// Building the tree from parsed JSON, with every notification it causes delivered.
void BM_DocumentRestore(benchmark::State& state)
{
    const JsonValue parsed = JsonValue::parse(documentToJson(documentOf(static_cast<std::size_t>(state.range(0)))));
    const JsonMap content = JsonMap::borrow(parsed["pages"][0]["content"]);
    for (auto _ : state) {
        auto frame = Drawable::make<FrameDrawable>();
        frame->restore(content);
        flushMicrotasks();
        benchmark::DoNotOptimize(frame->children().peek().size());
    }
}
BENCHMARK(BM_DocumentRestore)->Arg(10000)->Unit(benchmark::kMillisecond);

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
