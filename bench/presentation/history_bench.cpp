// The screenshot history with 10,000 records over 500 days: the list built (model, layout and the
// first frame) and one scroll step painted, each beside a plain QListView over the same model.
// Budgets: build ≤ 50 ms, scroll frame ≤ 8 ms.
#include "platform/microtask_queue.h"
#include "presentation/components/screenshot_list/screenshot_list_component_grid.h"
#include "resources/asset_bundle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace vandrel {
namespace {

constexpr int kRecords = 10000;
constexpr int kPerDay = 20;

void settleHistory()
{
    flushMicrotasks();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushMicrotasks();
}

class BenchLibrary : public IScreenshotListComponentInteractor {
public:
    ScreenshotItemObservableList& screenshotList() override { return list; }
    QString documentsDirectory() override { return {}; }
    void deleteScreenshots(std::vector<ScreenshotItemPtr>, bool) override {}
    QCoro::Task<void> duplicateScreenshots(std::vector<ScreenshotItemPtr>) override { co_return; }
    void makePreviewScreenshots(std::vector<ScreenshotItemPtr>) override {}

    ScreenshotItemObservableList list;
};

// The library: records a few minutes apart, each with a preview of its own size (eight preview
// files shared round the library, so reading them costs what it costs in use).
struct HistoryFixture {
    HistoryFixture()
    {
        static const bool assets = loadAppAssets();
        (void)assets;
        QStringList previews;
        for (int i = 0; i < 8; ++i) {
            QImage image(192, 108, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 40, 160, 220));
            previews.append(folder.filePath(QString("preview-%1.png").arg(i)));
            image.save(previews.back());
        }
        const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
        std::vector<ScreenshotItemPtr> items;
        items.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            ScreenshotItem::Fields fields;
            fields.id = i + 1;
            fields.filePath = folder.filePath(QString("%1.png").arg(i));
            fields.createdAt = start.addDays(i / kPerDay).addSecs(60 * (i % kPerDay));
            fields.thumbnail = previews[i % previews.size()];
            fields.width = 1920;
            fields.height = 1080;
            items.push_back(std::make_shared<ScreenshotItem>(fields));
        }
        library->list.setValue(std::move(items));
        ScreenshotListComponentConfiguration configuration;
        configuration.state = std::make_shared<ScreenshotListComponentState>(library->list);
        configuration.interactor = library;
        presenter = std::make_unique<ScreenshotListComponentPresenter>(std::move(configuration));
        settleHistory();
    }

    QTemporaryDir folder;
    std::shared_ptr<BenchLibrary> library = std::make_shared<BenchLibrary>();
    std::unique_ptr<ScreenshotListComponentPresenter> presenter;
};

void BM_HistoryListBuild(benchmark::State& state)
{
    HistoryFixture fixture;
    for (auto _ : state) {
        auto* grid = new ScreenshotListComponentGrid(*fixture.presenter);
        grid->resize(400, 800);
        grid->show();
        grid->viewport()->repaint();
        state.PauseTiming();
        delete grid;
        settleHistory();
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_HistoryListBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: a plain list view over the same model, its rows the file names.
void BM_PlainListViewBuild(benchmark::State& state)
{
    HistoryFixture fixture;
    for (auto _ : state) {
        auto* model = new ScreenshotListModel;
        model->setRecords(fixture.library->list.peek());
        auto* view = new QListView;
        view->setUniformItemSizes(true);
        view->setModel(model);
        view->resize(400, 800);
        view->show();
        view->viewport()->repaint();
        state.PauseTiming();
        delete view;
        delete model;
        settleHistory();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainListViewBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// One wheel step down (a page every eight frames), then the frame painted; previews come in from the
// pool between frames as they would.
void BM_HistoryListScrollFrame(benchmark::State& state)
{
    HistoryFixture fixture;
    auto grid = std::make_unique<ScreenshotListComponentGrid>(*fixture.presenter);
    grid->resize(400, 800);
    grid->show();
    settleHistory();
    QScrollBar* bar = grid->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + 100 >= bar->maximum() ? 0 : bar->value() + 100);
        grid->viewport()->repaint();
        state.PauseTiming();
        settleHistory();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryListScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the plain list view scrolled by the same step.
void BM_PlainListViewScrollFrame(benchmark::State& state)
{
    HistoryFixture fixture;
    ScreenshotListModel model;
    model.setRecords(fixture.library->list.peek());
    QListView view;
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setModel(&model);
    view.resize(400, 800);
    view.show();
    settleHistory();
    QScrollBar* bar = view.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + 100 >= bar->maximum() ? 0 : bar->value() + 100);
        view.viewport()->repaint();
        state.PauseTiming();
        settleHistory();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainListViewScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vandrel
