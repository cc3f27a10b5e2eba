#include "draw/common/bezier_optimizer.h"
#include "draw/common/matrix2d.h"
#include "draw/common/recto.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace vandrel {
namespace {

// A long pen stroke as the pointer reports it: points a few pixels apart along a meandering path,
// with the jitter of a hand.
std::vector<Pt> pointerStroke(std::size_t count)
{
    std::mt19937 random(7);
    std::normal_distribution<double> jitter(0.0, 0.35);
    std::vector<Pt> points;
    points.reserve(count);
    double x = 0, y = 0, heading = 0;
    for (std::size_t i = 0; i < count; ++i) {
        heading += 0.04 * std::sin(i * 0.013) + 0.02 * std::cos(i * 0.0031);
        x += 2.5 * std::cos(heading);
        y += 2.5 * std::sin(heading);
        points.emplace_back(std::round(x + jitter(random)), std::round(y + jitter(random)));
    }
    return points;
}

void BM_FitCurvePointerStroke(benchmark::State& state)
{
    const std::vector<Pt> points = pointerStroke(static_cast<std::size_t>(state.range(0)));
    std::size_t segments = 0;
    for (auto _ : state) {
        const auto chain = BezierOptimizer::fitCurve(points);
        segments = chain.size();
        benchmark::DoNotOptimize(chain.data());
    }
    state.counters["segments"] = static_cast<double>(segments);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FitCurvePointerStroke)->Arg(10000)->Unit(benchmark::kMillisecond);

// A straight back-and-forth stroke splits at one end every time: the worst case for the split order.
void BM_FitCurveZigzag(benchmark::State& state)
{
    std::vector<Pt> points;
    for (int i = 0; i < state.range(0); ++i)
        points.emplace_back(i * 3.0, (i % 2) * 10.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(BezierOptimizer::fitCurve(points).data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FitCurveZigzag)->Arg(10000)->Unit(benchmark::kMillisecond);

std::vector<Matrix2D> someMatrices(std::size_t count)
{
    std::vector<Matrix2D> matrices;
    matrices.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double f = static_cast<double>(i);
        matrices.emplace_back(Pt(f, -f * 0.5, 0), f * 0.01, Pts(Pt(1.0 + f * 0.001, (i % 2 ? -1.0 : 1.0), 1)));
    }
    return matrices;
}

// Runs `operation` on matrix i and its neighbour, round the list, once per iteration.
template <class Operation>
void overMatrices(benchmark::State& state, Operation operation)
{
    const auto matrices = someMatrices(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operation(matrices[i & 1023], matrices[(i + 1) & 1023]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// A child's placement composed onto its parent's.
void BM_MatrixCompose(benchmark::State& state)
{
    overMatrices(state, [](const Matrix2D& a, const Matrix2D& b) { return a.multiplied(b).entries(); });
}
BENCHMARK(BM_MatrixCompose);

void BM_MatrixInvert(benchmark::State& state)
{
    overMatrices(state, [](const Matrix2D& a, const Matrix2D&) { return a.inv().entries(); });
}
BENCHMARK(BM_MatrixInvert);

void BM_MatrixTransformPoint(benchmark::State& state)
{
    overMatrices(state, [](const Matrix2D& a, const Matrix2D&) { return a.transformPoint(Pt(3, 4, 0)); });
}
BENCHMARK(BM_MatrixTransformPoint);

// What a hover test does per node: map the pointer into the node's frame.
void BM_MatrixInvertTransformPoint(benchmark::State& state)
{
    overMatrices(state, [](const Matrix2D& a, const Matrix2D&) { return a.invertTransformPoint(Pt(250, 120, 0)); });
}
BENCHMARK(BM_MatrixInvertTransformPoint);

// The rubber band against a rotated node, once per node per frame.
void BM_RectoIntersectRotated(benchmark::State& state)
{
    const Recto selection = Recto::fromLTRB(0, 0, 300, 200);
    const Recto box = Recto::fromLTWH(0, 0, 120, 80);
    overMatrices(state, [&](const Matrix2D& a, const Matrix2D&) { return selection.intersectRect(box, a); });
}
BENCHMARK(BM_RectoIntersectRotated);

} // namespace
} // namespace vandrel
