#include "presentation/screens/editor/editor_screen_presenter.h"

#include "core/except.h"
#include "core/json.h"
#include "core/async/run_unawaited.h"
#include "core/logger.h"
#include "draw/drawables/group_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_select.h"
#include "platform/microtask_queue.h"

namespace vandrel {

namespace {

const Logger& editorLog()
{
    static const Logger log("EditorScreen");
    return log;
}

QCoro::Task<void> askToUpdate(std::shared_ptr<IEditorScreenRouter> router, UpdateInfo info)
{
    const std::optional<bool> answer = co_await router->navigateToUpdateScreen(info);
    if (!answer.value_or(false))
        co_return;
    const bool opened = co_await router->intentLink(info.downloadUrl);
    if (!opened)
        editorLog().warning("No program opened the download link " + info.downloadUrl.toStdString());
}

// The outcome of the writes at the program's end: the failure the start page's keep or the write
// ended with, if any. A keep of a start page left earlier is waited for; its failure was shown then.
QCoro::Task<Result<Unit>> outcomeOf(std::optional<ResultFuture<Unit>> earlier, std::optional<ResultFuture<Unit>> keeping,
                                    std::optional<ThreadReply<bool>> writing)
{
    if (earlier)
        co_await *earlier;
    if (keeping) {
        Result<Unit> kept = co_await *keeping;
        if (kept.isError())
            co_return kept;
        if (kept.isCancel())
            co_return Result<Unit>::error(AppExcept("DrawingNotKeptExcept", "the keep of the start page was cancelled"));
    }
    if (writing) {
        try {
            co_await *writing;
        } catch (...) {
            co_return Result<Unit>::error(std::current_exception());
        }
    }
    co_return Result<Unit>::success(Unit{});
}

} // namespace

EditorScreenPresenter::EditorScreenPresenter(EditorScreenConfiguration configuration)
    : SviperPresenter(std::move(configuration))
{
    saveTimer_.setInterval(kSaveInterval);
    saveTimer_.callOnTimeout([this] { onSaveTimer(); });
    saveTimer_.start();
    // Later additions only: nothing opens at start.
    newScreenshots_ = ScopedSubscription(interactor->lastScreenshotObs().addListenerValue(
        [this](const ScreenshotItemPtr& item) { onNewScreenshot(item); }));
    // The editor starts with the selection: nothing is opened until a record is.
    onCancel();
    updates_ = ScopedSubscription(interactor->updateInfoObs().addListener(VoidCallback([this] { onUpdateChanged(); })));
    // An update found before the editor started is offered too, once the screen is in place.
    MicrotaskQueue::current().schedule([](void* self) { static_cast<EditorScreenPresenter*>(self)->onUpdateChanged(); },
                                       this, alive_);
    interactor->offerOpenWork([this] { return storeDrawing(); });
    // Every step done or undone on the start page dates its drawing.
    DrawableController& document = state->drawController->drawableController();
    startPageSteps_ = ScopedSubscription(document.undoList().addListener(VoidCallback([this, &document] {
        if (!document.hasDocument())
            startPageChangedAt_ = QDateTime::currentDateTime();
    })));
}

void EditorScreenPresenter::onUpdateChanged()
{
    if (!router)
        return;
    const std::optional<UpdateInfo>& info = interactor->updateInfoObs().value();
    if (info)
        runUnawaited(askToUpdate(router, *info), "the update question");
}

void EditorScreenPresenter::onHistoryItemPressed(const ScreenshotItemPtr& item)
{
    if (!item || item->width().value_or(0) <= 0 || item->height().value_or(0) <= 0)
        return;
    saveScreenshotData();
    keepStartPage();
    state->currentScreenshot.setValue(item);
    // A failed export or paste was of the record that was open.
    state->exportError.setValue(std::nullopt);
    state->pasteError.setValue(std::nullopt);
    unreadableDocument_ = nullptr;
    DrawController& draw = *state->drawController;
    onCancel();
    if (item->data()) {
        const Result<Unit> loaded = draw.fromJson(*item->data());
        if (loaded.isSuccess()) {
            draw.zoomTo(draw.drawableController().root(), false);
            interactor->recordOpened();
            lookForScreenshotFile(item);
            return;
        }
        editorLog().error("The drawing of screenshot " + std::to_string(item->id()) +
                          " cannot be read; it opens as the screenshot alone: " +
                          describeException(loaded.errorCase().error()));
        unreadableDocument_ = item;
    }
    openScreenshotAlone(*item);
    interactor->recordOpened();
    lookForScreenshotFile(item);
}

void EditorScreenPresenter::onNewScreenshot(const ScreenshotItemPtr& item)
{
    if (item)
        onHistoryItemPressed(item);
}

void EditorScreenPresenter::openScreenshotAlone(const ScreenshotItem& item)
{
    DrawController& draw = *state->drawController;
    draw.clearAll();
    const std::shared_ptr<FrameDrawable>& frame = draw.drawableController().root();
    frame->setSize(QSizeF(static_cast<double>(*item.width()), static_cast<double>(*item.height())));
    frame->recalculateAspect();
    frame->recalculateBounds();
    // The screenshot fills the decoration rectangle; the background stays for the user's own fill.
    frame->decoration()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(item.filePath())));
    draw.zoomTo(frame, false);
}

void EditorScreenPresenter::lookForScreenshotFile(const ScreenshotItemPtr& item)
{
    const QString path = item->filePath();
    std::weak_ptr<int> alive = alive_;
    interactor->fileExists(path).onDone([this, alive, item, path](const ThreadReply<bool>& done) {
        // Another record opened meanwhile, or the editor has gone: that one is not on the page.
        if (alive.expired() || isDisposed() || done.isFailed() || done.value() || state->currentScreenshot.peek() != item)
            return;
        editorLog().warning("The screenshot file " + path.toStdString() + " of record " + std::to_string(item->id()) +
                            " is missing; the record opens without it");
        if (router)
            router->tellMissingFile(path);
    });
}

bool EditorScreenPresenter::keepsStoredDocument() const
{
    return unreadableDocument_ && unreadableDocument_ == state->currentScreenshot.peek() &&
           !state->drawController->canUndoObs().peek();
}

std::optional<ThreadReply<bool>> EditorScreenPresenter::saveScreenshotData()
{
    const ScreenshotItemPtr item = state->currentScreenshot.peek();
    if (!item || keepsStoredDocument())
        return std::nullopt;
    std::optional<std::string> text = state->drawController->toJson();
    if (!text)
        return std::nullopt;
    const std::int64_t id = item->id();
    std::weak_ptr<EditorScreenState> target = state;
    ThreadReply<bool> writing = interactor->saveScreenshotData(item, std::move(text));
    writing.onDone([target, id](const ThreadReply<bool>& done) {
        const std::shared_ptr<EditorScreenState> live = target.lock();
        if (done.isFailed()) {
            const std::string reason = describeException(done.error());
            editorLog().error("The drawing of screenshot " + std::to_string(id) + " could not be saved: " + reason);
            if (live)
                live->saveError.setValue(QString::fromStdString(reason));
            return;
        }
        if (done.value())
            editorLog().info("Saved the drawing of screenshot " + std::to_string(id));
        else
            editorLog().info("The drawing of screenshot " + std::to_string(id) + " was not stored: its record is gone");
        if (live)
            live->saveError.setValue(std::nullopt);
    });
    return writing;
}

std::optional<ResultFuture<Unit>> EditorScreenPresenter::keepStartPage()
{
    if (state->currentScreenshot.peek())
        return std::nullopt;
    DrawController& draw = *state->drawController;
    std::optional<std::string> work = draw.placeholderWork();
    if (!work)
        return std::nullopt;
    if (keeping_ && keptStartPage_ == work)
        return keeping_;
    // Painted now: the page is about to give way to a record.
    const Result<QImage> picture = draw.captureImage(draw.drawableController().root());
    ResultFuture<Unit> keeping =
        picture.isSuccess() ? interactor->keepDrawing(*picture.value(), *work, startPageChangedAt_)
                            : ResultFuture<Unit>::completed(Result<Unit>::error(picture.errorCase().error()));
    keeping_ = keeping;
    keptStartPage_ = std::move(work);
    std::weak_ptr<EditorScreenState> target = state;
    std::weak_ptr<int> alive = alive_;
    keeping.then([this, target, alive, kept = keptStartPage_](const Result<Unit>& done) {
        const std::shared_ptr<EditorScreenState> live = target.lock();
        if (done.isSuccess()) {
            editorLog().info("Kept the drawing of the start page as a record of its own");
            if (live)
                live->saveError.setValue(std::nullopt);
            return;
        }
        const std::string reason =
            done.isError() ? describeException(done.errorCase().error()) : std::string("the keep was cancelled");
        editorLog().error("The drawing of the start page could not be kept: " + reason);
        if (live)
            live->saveError.setValue(QString::fromStdString(reason));
        // The next leave of the same page tries again.
        if (!alive.expired() && keptStartPage_ == kept)
            keptStartPage_.reset();
    });
    return keeping;
}

QCoro::Task<Result<Unit>> EditorScreenPresenter::storeDrawing()
{
    std::optional<ResultFuture<Unit>> earlier = keeping_;
    std::optional<ResultFuture<Unit>> keeping = keepStartPage();
    return outcomeOf(std::move(earlier), std::move(keeping), saveScreenshotData());
}

void EditorScreenPresenter::onConfigurationChanged(const LayoutConfigurationPtr& configuration)
{
    // The panels are laid out anew from it when the window's theme or language changes.
    state->layoutConfiguration = configuration;
    state->pendingLayoutConfiguration = configuration;
    saveConfiguration();
}

void EditorScreenPresenter::saveConfiguration()
{
    const LayoutConfigurationPtr pending = std::move(state->pendingLayoutConfiguration);
    state->pendingLayoutConfiguration = nullptr;
    if (!pending)
        return;
    interactor->setLayoutConfiguration(pending->toJson().dump()).onDone([](const ThreadReply<void>& done) {
        if (done.isFailed())
            editorLog().error("The panel layout could not be stored: " + describeException(done.error()));
    });
}

void EditorScreenPresenter::onSaveTimer()
{
    saveScreenshotData();
    saveConfiguration();
}

void EditorScreenPresenter::onDelete()
{
    DrawController& draw = *state->drawController;
    const DrawableList selected = draw.getSelectedDrawables();
    if (!selected.empty())
        draw.removeDrawables(selected);
}

void EditorScreenPresenter::onCancel()
{
    DrawController& draw = *state->drawController;
    draw.setMode(DrawModeBuilder(draw).select());
}

void EditorScreenPresenter::onDispose()
{
    saveTimer_.stop();
    newScreenshots_.reset();
    updates_.reset();
    startPageSteps_.reset();
    interactor->offerOpenWork(nullptr);
    // Sent now, the last save runs before the database thread ends.
    onSaveTimer();
}

} // namespace vandrel
