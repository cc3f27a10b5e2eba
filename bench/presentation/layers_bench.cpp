// The layers list: building a list of 5,000 layers and repainting it after a selection change,
// each beside a plain QTreeView over a QStandardItemModel of the same rows as the reference.
#include "draw/controller/draw_controller.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "platform/microtask_queue.h"
#include "presentation/screens/editor/layers/layers_list_component.h"
#include "presentation/screens/editor/layers/layers_list_view.h"
#include "resources/asset_bundle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>

namespace vandrel {
namespace {

constexpr int kLayers = 5000;

void drain()
{
    flushMicrotasks();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushMicrotasks();
}

// A page of rectangles named "Layer n", nothing selected.
std::unique_ptr<DrawController> pageOfLayers(int count)
{
    static const bool assets = loadAppAssets();
    (void)assets;
    auto controller = std::make_unique<DrawController>();
    DrawableList nodes;
    nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto node = Drawable::make<RectangleShapeDrawable>();
        node->setName(QStringLiteral("Layer %1").arg(i));
        nodes.push_back(node);
    }
    controller->addDrawables(nodes);
    controller->unselectAll();
    drain();
    return controller;
}

// The list component made, laid out and painted once.
void BM_LayersListBuild(benchmark::State& state)
{
    auto controller = pageOfLayers(kLayers);
    for (auto _ : state) {
        auto* component = new LayersListComponent(*controller);
        component->resize(300, 800);
        component->attach();
        component->show();
        component->list()->viewport()->repaint();
        state.PauseTiming();
        delete component;
        drain();
        state.ResumeTiming();
    }
    state.counters["layers"] = kLayers;
}
BENCHMARK(BM_LayersListBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: a plain tree view over the same number of text rows.
void BM_PlainTreeViewBuild(benchmark::State& state)
{
    for (auto _ : state) {
        auto* model = new QStandardItemModel;
        for (int i = 0; i < kLayers; ++i)
            model->appendRow(new QStandardItem(QStringLiteral("Layer %1").arg(i)));
        auto* view = new QTreeView;
        view->setUniformRowHeights(true);
        view->setHeaderHidden(true);
        view->setModel(model);
        view->resize(300, 800);
        view->show();
        view->viewport()->repaint();
        state.PauseTiming();
        delete view;
        delete model;
        drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainTreeViewBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// Another layer selected through the controller (as a press does), then the list repainted: the
// two changed rows are marked and the viewport painted.
void BM_LayersSelectionRepaint(benchmark::State& state)
{
    auto controller = pageOfLayers(kLayers);
    auto* component = new LayersListComponent(*controller);
    component->resize(300, 800);
    component->attach();
    component->show();
    drain();
    LayersListView* list = component->list();
    const DrawableList nodes = controller->drawableController().root()->children().peek();
    std::size_t next = 0;
    for (auto _ : state) {
        controller->unselectAll();
        controller->selectDrawable(nodes[next++ % 20]);
        drain();
        list->viewport()->repaint();
    }
    delete component;
}
BENCHMARK(BM_LayersSelectionRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: a plain tree view's viewport repainted after one item's text changed.
void BM_PlainTreeViewRowRepaint(benchmark::State& state)
{
    QStandardItemModel model;
    for (int i = 0; i < kLayers; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Layer %1").arg(i)));
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setHeaderHidden(true);
    view.setModel(&model);
    view.resize(300, 800);
    view.show();
    drain();
    int next = 0;
    for (auto _ : state) {
        model.item(next++ % 20)->setText(QStringLiteral("Selected %1").arg(next));
        drain();
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_PlainTreeViewRowRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vandrel
