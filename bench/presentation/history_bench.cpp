// The screenshot history over a library read from a generated database of 10,000 and of 100,000
// records (20 a day, a few minutes apart, each with a preview): the list built (its model, layout
// and first frame), one scroll step painted, and one record coming and going (a capture added to
// the library, then removed again, the frame painted after each), each beside a plain QListView of
// the same rows (the day headers and file names as text). Budgets at 10,000 records: build ≤ 50 ms,
// scroll frame ≤ 8 ms.
#include "written_library.h"
#include "platform/microtask_queue.h"
#include "presentation/components/screenshot_list/screenshot_list_component_grid.h"
#include "resources/asset_bundle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <stdexcept>

namespace vandrel {
namespace {

constexpr int kPerDay = 20;

void settleHistory()
{
    flushMicrotasks();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushMicrotasks();
}

// What a change of the library costs before its frame: the list's deliveries and the view's queued
// calls (not its update requests: the benchmark paints the frame itself).
void applyChange()
{
    flushMicrotasks();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

class BenchLibrary : public IScreenshotListComponentInteractor {
public:
    explicit BenchLibrary(ScreenshotItemObservableList& list) : list_(list) {}
    ScreenshotItemObservableList& screenshotList() override { return list_; }
    QString documentsDirectory() override { return {}; }
    void deleteScreenshots(std::vector<ScreenshotItemPtr>, bool) override {}
    QCoro::Task<void> duplicateScreenshots(std::vector<ScreenshotItemPtr>) override { co_return; }
    void makePreviewScreenshots(std::vector<ScreenshotItemPtr>) override {}

private:
    ScreenshotItemObservableList& list_;
};

// The library of `records` rows, written into a new database and read back by the repository as
// the program reads it at start; eight preview files shared round the library, so reading them
// costs what it costs in use. Made once per size.
struct HistoryLibrary {
    explicit HistoryLibrary(int records)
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
        database = Database::build(folder.path());
        repository = bench::writtenLibrary(database, records, kPerDay, [&](int i) {
            return std::pair(folder.filePath(QString("%1.png").arg(i)), previews[i % previews.size()]);
        });
        for (const auto& [day, items] : ScreenshotListModel::groupsOf(repository->screenshotList.peek())) {
            rowNames.append(day.toString(Qt::ISODate));
            for (const ScreenshotItemPtr& item : items)
                rowNames.append(QFileInfo(item->filePath()).fileName());
        }
        settleHistory();
    }

    ScreenshotItemObservableList& list() { return repository->screenshotList; }

    // A capture of a minute after the newest record, with a preview.
    ScreenshotItemPtr newCapture() const
    {
        ScreenshotItem::Fields fields = repository->screenshotList.peek().back()->fields();
        fields.id += 1;
        fields.filePath = folder.filePath("new.png");
        fields.createdAt = fields.createdAt.addSecs(60);
        return std::make_shared<ScreenshotItem>(fields);
    }

    QTemporaryDir folder;
    std::shared_ptr<Database> database;
    std::shared_ptr<ScreenshotRepository> repository;
    QStringList rowNames;
};

HistoryLibrary& library(int records)
{
    static std::map<int, std::unique_ptr<HistoryLibrary>> made;
    std::unique_ptr<HistoryLibrary>& entry = made[records];
    if (!entry)
        entry = std::make_unique<HistoryLibrary>(records);
    return *entry;
}

// The history list's module over the library: its state (which groups the records) and presenter.
std::unique_ptr<ScreenshotListComponentPresenter> historyOver(HistoryLibrary& library)
{
    ScreenshotListComponentConfiguration configuration;
    configuration.state = std::make_shared<ScreenshotListComponentState>(library.list());
    configuration.interactor = std::make_shared<BenchLibrary>(library.list());
    return std::make_unique<ScreenshotListComponentPresenter>(std::move(configuration));
}

// The list shown over the library, settled.
struct ShownHistory {
    explicit ShownHistory(HistoryLibrary& records) : presenter(historyOver(records)), grid(*presenter)
    {
        grid.resize(400, 800);
        grid.show();
        settleHistory();
    }

    std::unique_ptr<ScreenshotListComponentPresenter> presenter;
    ScreenshotListComponentGrid grid;
};

std::unique_ptr<QListView> plainListOver(QStringListModel& model)
{
    auto view = std::make_unique<QListView>();
    view->setUniformItemSizes(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setModel(&model);
    view->resize(400, 800);
    return view;
}

void BM_HistoryListBuild(benchmark::State& state)
{
    HistoryLibrary& records = library(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<ScreenshotListComponentPresenter> presenter = historyOver(records);
        auto* grid = new ScreenshotListComponentGrid(*presenter);
        grid->resize(400, 800);
        grid->show();
        grid->viewport()->repaint();
        state.PauseTiming();
        delete grid;
        presenter.reset();
        settleHistory();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_HistoryListBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: a plain list view of the same rows as text.
void BM_PlainListViewBuild(benchmark::State& state)
{
    HistoryLibrary& records = library(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto* model = new QStringListModel(records.rowNames);
        std::unique_ptr<QListView> view = plainListOver(*model);
        view->show();
        view->viewport()->repaint();
        state.PauseTiming();
        view.reset();
        delete model;
        settleHistory();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainListViewBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One wheel step down (a page every eight frames), then the frame painted, an iteration; what comes
// in between frames (previews from the pool) comes in as it would.
void scrollFrames(benchmark::State& state, QAbstractItemView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + 100 >= bar->maximum() ? 0 : bar->value() + 100);
        view.viewport()->repaint();
        state.PauseTiming();
        settleHistory();
        state.ResumeTiming();
    }
}

void BM_HistoryListScrollFrame(benchmark::State& state)
{
    HistoryLibrary& records = library(static_cast<int>(state.range(0)));
    ShownHistory shown(records);
    ScreenshotListComponentGrid* grid = &shown.grid;
    scrollFrames(state, *grid);
}
BENCHMARK(BM_HistoryListScrollFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the plain list view scrolled by the same step.
void BM_PlainListViewScrollFrame(benchmark::State& state)
{
    HistoryLibrary& records = library(static_cast<int>(state.range(0)));
    QStringListModel model(records.rowNames);
    std::unique_ptr<QListView> view = plainListOver(model);
    view->show();
    settleHistory();
    scrollFrames(state, *view);
}
BENCHMARK(BM_PlainListViewScrollFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A capture joins the library at the top of the list and the frame is painted; then it leaves again
// and the frame is painted: two record changes an iteration. The counter change_ms is what the two
// changes cost without their frames.
void BM_HistoryRecordChange(benchmark::State& state)
{
    HistoryLibrary& records = library(static_cast<int>(state.range(0)));
    ShownHistory shown(records);
    ScreenshotListComponentGrid* grid = &shown.grid;
    const ScreenshotItemPtr capture = records.newCapture();
    QElapsedTimer timer;
    qint64 changing = 0;
    for (auto _ : state) {
        timer.start();
        records.list().add(capture);
        applyChange();
        changing += timer.nsecsElapsed();
        grid->viewport()->repaint();
        timer.start();
        records.list().remove(capture);
        applyChange();
        changing += timer.nsecsElapsed();
        grid->viewport()->repaint();
        state.PauseTiming();
        settleHistory();
        state.ResumeTiming();
    }
    state.counters["change_ms"] = benchmark::Counter(static_cast<double>(changing) / 1e6,
                                                     benchmark::Counter::kAvgIterations);
    if (grid->records().tileCount() != static_cast<int>(state.range(0)))
        state.SkipWithError("the list does not follow the library");
}
BENCHMARK(BM_HistoryRecordChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the plain list view with a row inserted at the top and painted, then removed again;
// change_ms as above (its rows laid out again, which it does when it next paints).
void BM_PlainListViewRowChange(benchmark::State& state)
{
    HistoryLibrary& records = library(static_cast<int>(state.range(0)));
    QStringListModel model(records.rowNames);
    std::unique_ptr<QListView> view = plainListOver(model);
    view->show();
    settleHistory();
    QElapsedTimer timer;
    qint64 changing = 0;
    for (auto _ : state) {
        timer.start();
        model.insertRows(1, 1);
        model.setData(model.index(1), QStringLiteral("new.png"));
        applyChange();
        view->visualRect(model.index(model.rowCount() - 1));
        changing += timer.nsecsElapsed();
        view->viewport()->repaint();
        timer.start();
        model.removeRows(1, 1);
        applyChange();
        view->visualRect(model.index(model.rowCount() - 1));
        changing += timer.nsecsElapsed();
        view->viewport()->repaint();
        state.PauseTiming();
        settleHistory();
        state.ResumeTiming();
    }
    state.counters["change_ms"] = benchmark::Counter(static_cast<double>(changing) / 1e6,
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainListViewRowChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vandrel
