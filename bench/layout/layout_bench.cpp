// A separator drag runs a whole step per pointer move: the edit, a layout pass with the drop zones,
// the panels' places, and the tree's JSON text for the settings store. The plain layout pass is the
// reference it is measured beside.
#include "layout/layout_stack_math.h"
#include "layout/views/layout_stack.h"
#include "layout/views/layout_widget.h"

#include <benchmark/benchmark.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {
namespace {

constexpr double inf = LayoutConstraints::unbounded;

// The editor's panels: their constraints, with the title strip on the titled ones.
class BenchPanel : public LayoutWidget {
public:
    BenchPanel(const char* id, LayoutConstraints constraints, bool titled)
        : LayoutWidget(id, constraints, LayoutOrientation::both), titled_(titled)
    {
    }
    LayoutConstraints getConstraints(Axis axis) const override
    {
        const LayoutConstraints c = LayoutWidget::getConstraints(axis);
        return titled_ ? c.withStrip(axis, 26, 120) : c;
    }

private:
    bool titled_;
};

std::vector<LayoutWidget*> editorPanels()
{
    return {
        new BenchPanel("ToolbarPanel", LayoutConstraints{52, 52, 52, 312, 312, inf, 1, 1}, false),
        new BenchPanel("LayersPanel", LayoutConstraints{100, 200, inf, 200, 400, inf, 1, 1}, true),
        new BenchPanel("CanvasPanel", LayoutConstraints{350, 640, inf, 100, 480, inf, 10000, 10000}, false),
        new BenchPanel("HistoryPanel", LayoutConstraints{100, 200, inf, 200, 400, inf, 1, 1}, true),
        new BenchPanel("ToolOptionsPanel", LayoutConstraints{250, 250, inf, 200, 400, inf, 1, 1}, true),
    };
}

void BM_LayoutPass(benchmark::State& state)
{
    QWidget owner;
    LayoutStackMath math;
    for (LayoutWidget* panel : editorPanels()) {
        panel->setParent(&owner);
        math.panels()[panel->id()] = panel;
    }
    const LayoutConfigurationPtr root = LayoutConfiguration::defaultConfiguration();
    for (auto _ : state) {
        math.calcPositions(root, LayoutRect(0, 0, 1920, 1040));
        benchmark::DoNotOptimize(math.positionOf(*root));
    }
}
BENCHMARK(BM_LayoutPass);

void BM_SeparatorDragStep(benchmark::State& state)
{
    QWidget window;
    std::size_t stored = 0;
    auto* stack = new LayoutStack(
        LayoutConfiguration::defaultConfiguration(), editorPanels(),
        [&stored](const LayoutConfigurationPtr& configuration) { stored += configuration->toJsonText().size(); },
        LayoutWidgetTheme{}, &window);
    stack->setGeometry(0, 0, 1920, 1040);
    window.resize(1920, 1040);
    window.show();
    LayoutConfigurationGroup& row = *stack->configuration()->childAt(0)->asGroup()->childAt(0)->asGroup();
    double delta = 1.0;
    for (auto _ : state) {
        // Back and forth over the band between the canvas and the toolbar.
        stack->onConfigurationChange([&] { stack->math().onDragMove(row, 2, delta); });
        delta = -delta;
    }
    benchmark::DoNotOptimize(stored);
}
BENCHMARK(BM_SeparatorDragStep);

} // namespace
} // namespace vandrel
