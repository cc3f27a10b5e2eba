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

// The outcome of a write: the failure it ended with, if any.
QCoro::Task<Result<Unit>> outcomeOf(std::optional<ThreadReply<bool>> writing)
{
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

QCoro::Task<Result<Unit>> EditorScreenPresenter::storeDrawing()
{
    return outcomeOf(saveScreenshotData());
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
    interactor->offerOpenWork(nullptr);
    // Sent now, the last save runs before the database thread ends.
    onSaveTimer();
}

} // namespace vandrel
