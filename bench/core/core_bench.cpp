/*
 * Times two costs of the core's observables with Google Benchmark: many value changes delivered to
 * listeners, and one computed sum over many inputs. Both cases build their objects before the
 * timed loop, and each iteration ends with flushMicrotasks, so queued work is paid for in the
 * iteration that caused it.
 */
#include "core/computable.h"
#include "core/observable.h"
#include "platform/microtask_queue.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace vandrel {
namespace {

// 200k changes spread over 1k observables, each with one listener, then one drain.
void BM_ObservableSetAndDeliver(benchmark::State& state)
{
    const int observables = 1000;
    const int changes = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Observable<int>>> items;
    long long delivered = 0;
    for (int i = 0; i < observables; ++i) {
        items.push_back(std::make_unique<Observable<int>>(0));
        items.back()->addListenerValue(Callback<void(const int&)>([&delivered](const int&) { ++delivered; }));
    }
    // Counts on across iterations instead of restarting, so an observable is not handed the value
    // it already holds: the first set is 1 against the initial 0.
    int counter = 0;
    for (auto _ : state) {
        // With 200000 changes, the modulo sets each of the 1000 observables 200 times before the
        // single drain.
        for (int i = 0; i < changes; ++i)
            items[static_cast<std::size_t>(i % observables)]->setValue(++counter);
        flushMicrotasks();
    }
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations() * changes);
}
BENCHMARK(BM_ObservableSetAndDeliver)->Arg(200000)->Unit(benchmark::kMillisecond);

// Every change of one of 1k dependencies recomputes a computable that reads them all.
void BM_ComputableRecompute(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<Observable<int>>> deps;
    for (std::size_t i = 0; i < count; ++i)
        deps.push_back(std::make_unique<Observable<int>>(1));
    // The lambda holds deps by reference, so deps must be declared first to outlive sum.
    Computable<long long> sum([&] {
        long long s = 0;
        for (auto& d : deps)
            s += d->value();
        return s;
    });
    (void)sum.value();
    int counter = 0;
    for (auto _ : state) {
        ++counter;
        deps[static_cast<std::size_t>(counter) % count]->setValue(counter);
        flushMicrotasks();
    }
    benchmark::DoNotOptimize(sum.value());
}
BENCHMARK(BM_ComputableRecompute)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vandrel
