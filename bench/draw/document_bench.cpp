#include "draw/controller/draw_controller.h"
#include "draw/drawables/draw_page.h"
#include "draw/mixed_page.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vandrel {
namespace {

using bench::mixedPage;

// The document sizes every document benchmark runs at, each ten times the one before so that a
// cost growing faster than the nodes shows in the step from one to the next; each size with fresh
// memory and with memory reused (see measure()).
void documentSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"nodes", "fresh"})
        ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
        ->Unit(benchmark::kMillisecond);
}

// The allocator keeps what is freed, in its heap, for the next allocation: only measure() decides
// when memory goes back to the system. (By default a small heap is kept, a large one given back at
// once and large blocks mapped apart and unmapped when freed, so a small document would be
// measured on reused memory and a large one on fresh.)
[[maybe_unused]] const bool allocatorKeepsFreedMemory =
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max()) != 0 && mallopt(M_MMAP_MAX, 0) != 0;

// The text of a mixed page of `count` nodes, made once per size for the whole run (building a page
// of 100,000 nodes node by node takes seconds).
const std::string& documentText(std::size_t count)
{
    static std::map<std::size_t, std::string> texts;
    auto it = texts.find(count);
    if (it == texts.end()) {
        it = texts.emplace(count, documentToJson({std::make_shared<DrawPage>(mixedPage(count, true), "Page")})).first;
        flushMicrotasks();
        malloc_trim(0);
    }
    return it->second;
}

// The document read back from that text.
DrawPageList documentOf(std::size_t count)
{
    DrawPageList pages = documentFromJson(documentText(count));
    flushMicrotasks();
    return pages;
}

// Where a step finds the caches: as the steps before it left them (the same step's previous run,
// so a document that fits the core's own cache is measured from there), or with the core's cache
// emptied of the document (see evictCoreCache()).
enum class CacheStart { asLeft, evicted };

// Fills the core's own cache (2 MB of L2 here) with other data by writing a buffer eight times its
// size, so that a step starts on a document that is not in it at any size, as a document opened or
// saved after other work does. The buffer is mapped apart from the allocator's heap, once.
void evictCoreCache()
{
    constexpr std::size_t bytes = 16 << 20;
    static char* const buffer = [] {
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
    }();
    static unsigned char fill = 0;
    if (!buffer)
        return;
    std::memset(buffer, ++fill, bytes);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Runs `step` once per iteration, timed, and `release` untimed after it, in one of two ways alike
// at every size. With fresh memory the memory freed so far goes back to the system before each
// step, as after a record closes, so that the step pays for every page it touches (on this kind of
// machine a fresh page costs tens of microseconds); with memory reused an untimed first run leaves
// the allocator holding what later runs take again. The "faults/node" counter is the fresh pages
// a step touched per node. With `cache` evicted the core's cache is emptied, untimed, before
// each step as well.
template <class Step, class Release>
void measure(benchmark::State& state, CacheStart cache, Step step, Release release)
{
    const auto nodes = static_cast<double>(state.range(0));
    const bool fresh = state.range(1) != 0;
    if (!fresh) {
        step();
        release();
        flushMicrotasks();
    }
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh)
            malloc_trim(0);
        if (cache == CacheStart::evicted)
            evictCoreCache();
        const long before = minorFaults();
        state.ResumeTiming();
        step();
        state.PauseTiming();
        faults += minorFaults() - before;
        release();
        flushMicrotasks();
        state.ResumeTiming();
    }
    state.counters["faults/node"] =
        benchmark::Counter(static_cast<double>(faults) / nodes, benchmark::Counter::kAvgIterations);
}

// The document's text from the tree, straight through the writer.
void BM_DocumentDump(benchmark::State& state, CacheStart cache)
{
    const DrawPageList pages = documentOf(static_cast<std::size_t>(state.range(0)));
    std::string text;
    std::size_t bytes = 0;
    measure(
        state,
        cache,
        [&] {
            text = documentToJson(pages);
            bytes = text.size();
        },
        [&] { std::string().swap(text); });
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The reference: the same document held as a plain tree, dumped by the tree's writer.
void BM_DocumentDumpReferenceTree(benchmark::State& state)
{
    const JsonValue tree = JsonValue::parse(documentText(static_cast<std::size_t>(state.range(0))));
    std::string text;
    measure(state, CacheStart::asLeft, [&] { text = tree.dump(); }, [&] { std::string().swap(text); });
}
BENCHMARK(BM_DocumentDumpReferenceTree)->Apply(documentSizes);

// Parsing alone: the document reader's parse.
void BM_DocumentParse(benchmark::State& state, CacheStart cache)
{
    const std::string& text = documentText(static_cast<std::size_t>(state.range(0)));
    std::optional<JsonDocument> document;
    measure(state, cache, [&] { document.emplace(text); }, [&] { document.reset(); });
}

// The references: plain simdjson's parse of the same text with a parser of its own, as a document
// is opened, and a whole tree.
void BM_DocumentParseReferenceSimdjson(benchmark::State& state)
{
    const std::string& text = documentText(static_cast<std::size_t>(state.range(0)));
    std::optional<simdjson::dom::parser> parser;
    measure(
        state,
        CacheStart::asLeft,
        [&] {
            parser.emplace();
            simdjson::dom::element root;
            if (parser->parse(text).get(root))
                state.SkipWithError("not parsed");
            benchmark::DoNotOptimize(root);
        },
        [&] { parser.reset(); });
}
BENCHMARK(BM_DocumentParseReferenceSimdjson)->Apply(documentSizes);

void BM_DocumentParseReferenceTree(benchmark::State& state)
{
    const std::string& text = documentText(static_cast<std::size_t>(state.range(0)));
    JsonValue tree;
    measure(state, CacheStart::asLeft, [&] { tree = JsonValue::parse(text); }, [&] { tree = JsonValue(); });
}
BENCHMARK(BM_DocumentParseReferenceTree)->Apply(documentSizes);

// Building the tree from the parsed text, with every notification it causes delivered.
void BM_DocumentRestore(benchmark::State& state, CacheStart cache)
{
    const JsonDocument document(documentText(static_cast<std::size_t>(state.range(0))));
    const JsonRecord content =
        document.root().record().getList("pages").begin().operator*().record().getMap("content");
    std::shared_ptr<FrameDrawable> frame;
    measure(
        state,
        cache,
        [&] {
            frame = Drawable::make<FrameDrawable>();
            frame->readJson(content);
            flushMicrotasks();
        },
        [&] { frame.reset(); });
}

// What opening a document costs: the text to its pages, parse and restore together. Its reference
// is the tree parse above: a plain tree of the same values built from the same text.
void BM_DocumentLoad(benchmark::State& state, CacheStart cache)
{
    const std::string& text = documentText(static_cast<std::size_t>(state.range(0)));
    DrawPageList pages;
    measure(
        state,
        cache,
        [&] {
            pages = documentFromJson(text);
            flushMicrotasks();
        },
        [&] { pages.clear(); });
}

// The four steps at every size, as the caches are left ("BM_DocumentDump") and again from a core
// cache emptied before each step ("BM_DocumentDumpColdCache"): a document that fits the core's
// cache (1,000 nodes nearly does) is otherwise measured warm and one that does not cold, which
// weighs on the step from one size to the next; the cold reading starts every size alike.
[[maybe_unused]] const bool documentStepsRegistered = [] {
    const std::pair<const char*, void (*)(benchmark::State&, CacheStart)> steps[] = {
        {"BM_DocumentDump", BM_DocumentDump},
        {"BM_DocumentParse", BM_DocumentParse},
        {"BM_DocumentRestore", BM_DocumentRestore},
        {"BM_DocumentLoad", BM_DocumentLoad},
    };
    for (const auto& [name, step] : steps) {
        benchmark::RegisterBenchmark(name, step, CacheStart::asLeft)->Apply(documentSizes);
        benchmark::RegisterBenchmark((std::string(name) + "ColdCache").c_str(), step, CacheStart::evicted)
            ->Apply(documentSizes);
    }
    return true;
}();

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
