#include "presentation/screens/editor/editor_screen_presenter.h"

#include "core/except.h"
#include "core/json.h"
#include "core/async/run_in_slices.h"
#include "core/async/run_unawaited.h"
#include "core/logger.h"
#include "domain/app/app_environment.h"
#include "domain/screenshot/screenshot_files.h"
#include "draw/drawables/group_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/off_thread_read.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_select.h"
#include "platform/microtask_queue.h"

#include <algorithm>
#include <string>
#include <utility>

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

// The outcome of the writes at the program's end: the failure the start page's keep or the store
// ended with, if any. A keep of a start page left earlier is waited for; its failure was shown then.
// The repaint of a record's picture is waited for too; its failure is only logged, as the drawing
// it shows is stored.
QCoro::Task<Result<Unit>> outcomeOf(std::optional<ResultFuture<ScreenshotItemPtr>> earlier,
                                    std::optional<ResultFuture<ScreenshotItemPtr>> keeping,
                                    ThreadReply<DrawingStore::Outcome> storing,
                                    std::optional<ResultFuture<Unit>> repainting)
{
    if (earlier)
        co_await *earlier;
    if (keeping) {
        const Result<ScreenshotItemPtr> kept = co_await *keeping;
        if (kept.isError())
            co_return Result<Unit>::error(StartPageNotKeptExcept(kept.errorCase().error()));
        if (kept.isCancel())
            co_return Result<Unit>::error(StartPageNotKeptExcept(
                std::make_exception_ptr(AppExcept("DrawingNotKeptExcept", "the keep of the start page was cancelled"))));
    }
    try {
        co_await storing;
    } catch (...) {
        co_return Result<Unit>::error(std::current_exception());
    }
    if (repainting)
        co_await *repainting;
    co_return Result<Unit>::success(Unit{});
}

// A picture painted again of its record's drawing that could not be written is only logged: the
// drawing it shows is stored.
void noteRepaintFailure(const ScreenshotItem& item, const Result<Unit>& repainted)
{
    if (repainted.isError())
        editorLog().error("The picture of screenshot " + std::to_string(item.id()) + " could not be painted again: " +
                          describeException(repainted.errorCase().error()));
}

// The start page changed while it was being kept, and is kept again: once the first keep is done,
// its record takes the page as it is now (drawing and picture); when the first keep failed, the page
// is kept anew. `done` hears the record.
QCoro::Task<void> keepAfter(ResultFuture<ScreenshotItemPtr> first, std::shared_ptr<IEditorScreenInteractor> interactor,
                            QImage picture, std::string text, QDateTime changedAt,
                            std::shared_ptr<ResultCompleter<ScreenshotItemPtr>> done)
{
    const Result<ScreenshotItemPtr> kept = co_await first;
    if (!kept.isSuccess()) {
        ResultFuture<ScreenshotItemPtr> again = interactor->keepDrawing(std::move(picture), std::move(text), changedAt);
        done->complete(co_await again);
        co_return;
    }
    const ScreenshotItemPtr item = kept.value().value_or(nullptr);
    if (!item) {
        done->complete(kept);
        co_return;
    }
    ThreadReply<bool> storing = interactor->saveScreenshotData(item, std::move(text));
    ResultFuture<Unit> repainting = interactor->saveDrawingPicture(item, std::move(picture));
    try {
        co_await storing;
    } catch (...) {
        done->complete(Result<ScreenshotItemPtr>::error(std::current_exception()));
        co_return;
    }
    const Result<Unit> repainted = co_await repainting;
    noteRepaintFailure(*item, repainted);
    done->complete(Result<ScreenshotItemPtr>::success(item));
}

// Writes the picture of the record's drawing once the store has written the drawing; a store that
// writes nothing (the same text after all, or a failure) leaves the picture as it is. `done` hears
// how the write went.
QCoro::Task<void> writePictureOnceStored(ThreadReply<DrawingStore::Outcome> storing,
                                         std::shared_ptr<IEditorScreenInteractor> interactor, ScreenshotItemPtr item,
                                         QImage picture, std::shared_ptr<ResultCompleter<Unit>> done)
{
    bool written = false;
    try {
        written = co_await storing == DrawingStore::Outcome::written;
    } catch (...) {
    }
    if (!written) {
        done->complete(Result<Unit>::successEmpty());
        co_return;
    }
    ResultFuture<Unit> writing = interactor->saveDrawingPicture(item, std::move(picture));
    const Result<Unit> repainted = co_await writing;
    noteRepaintFailure(*item, repainted);
    done->complete(repainted);
}

// Whether a page of the document paints the file as its screenshot: a picture that its own drawing
// shows is no picture of that drawing.
bool pagesShow(const DrawPageList& pages, const QString& path)
{
    for (const std::shared_ptr<DrawPage>& page : pages) {
        const std::shared_ptr<FrameDrawable>& root = page ? page->content() : nullptr;
        const auto& decoration = root ? root->decoration() : nullptr;
        const std::shared_ptr<FillPainter>& fill = decoration ? decoration->fillPainter() : nullptr;
        const auto image = fill ? std::dynamic_pointer_cast<ImageBrush>(fill->brush()) : nullptr;
        if (image && image->imagePath() == path)
            return true;
    }
    return false;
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
    const std::optional<UpdateInfo> info = interactor->updateInfoObs().value();
    if (!info)
        return;
    runUnawaited(askToUpdate(router, *info), "the update question");
    editorLog().info("The update question offers version " + info->shortVersionString.toStdString());
}

void EditorScreenPresenter::onHistoryItemPressed(const ScreenshotItemPtr& item)
{
    if (!item || item->width().value_or(0) <= 0 || item->height().value_or(0) <= 0)
        return;
    saveScreenshotData();
    keepStartPage();
    // The record opens with the drawing last stored into it.
    store_.finishStoresOf(item);
    state->currentScreenshot.setValue(item);
    // A failed export or paste was of the record that was open.
    state->exportError.setValue(std::nullopt);
    state->pasteError.setValue(std::nullopt);
    unreadableDocument_ = nullptr;
    drawingPicture_ = nullptr;
    ++opening_;
    state->openingDrawing.setValue(false);
    onCancel();
    lookAtScreenshotFile(item);
    if (!item->data()) {
        openScreenshotAlone(*item);
        store_.opened(item, std::nullopt);
        interactor->recordOpened();
        return;
    }
    if (item->data()->size() > kReadAtOnceBytes) {
        readOffThread(item);
        return;
    }
    try {
        showDocument(item, readDocument(*item->data()));
    } catch (...) {
        openUnreadable(item, std::current_exception());
    }
}

void EditorScreenPresenter::readOffThread(const ScreenshotItemPtr& item)
{
    DrawController& draw = *state->drawController;
    store_.closed();
    draw.showPlaceholder(screenshotPage(*item));
    draw.zoomTo(draw.drawableController().root(), false);
    state->openingDrawing.setValue(true);
    const std::uint64_t opening = opening_;
    // The read gets a copy of the record's text, made a slice per turn. Should the record change
    // meanwhile (the library read it again), the copy starts over from its new text.
    struct TextCopy {
        std::string text;
        ScopedSubscription changed;
    };
    auto copy = std::make_shared<TextCopy>();
    copy->text.reserve(item->data()->size());
    copy->changed = ScopedSubscription(item->addListener(VoidCallback([weak = std::weak_ptr<TextCopy>(copy)] {
        if (const std::shared_ptr<TextCopy> held = weak.lock())
            held->text.clear();
    })));
    runInSlices(replies_.channel(), [this, item, copy, opening] {
        // A record that has lost its text reads as an empty one: unreadable, shown so, and left as
        // it is stored.
        if (opening != opening_ || !item->data())
            return true;
        const std::string& from = *item->data();
        const std::size_t done = copy->text.size();
        copy->text.append(from, done, std::min(kTextCopySliceBytes, from.size() - done));
        return copy->text.size() == from.size();
    }).onDone([this, item, copy, opening](const ThreadReply<void>& copied) {
        if (isDisposed() || opening != opening_)
            return;
        copy->changed.reset();
        if (copied.isFailed()) {
            state->openingDrawing.setValue(false);
            openUnreadable(item, copied.error());
            return;
        }
        readOnPool(item, std::move(copy->text));
    });
}

void EditorScreenPresenter::readOnPool(const ScreenshotItemPtr& item, std::string text)
{
    editorLog().info("Reading the drawing of screenshot " + std::to_string(item->id()) + " (" +
                     std::to_string(text.size()) + " bytes) off the window's thread");
    const std::uint64_t opening = opening_;
    std::weak_ptr<int> alive = alive_;
    interactor->readDrawing(std::move(text)).onDone([this, alive, item, opening](const ThreadReply<ReadDocument>& done) {
        // Another record opened meanwhile, or the editor has gone: the drawing read is not wanted.
        if (alive.expired() || isDisposed() || opening != opening_)
            return;
        if (done.isFailed()) {
            state->openingDrawing.setValue(false);
            openUnreadable(item, done.error());
            return;
        }
        finishOffThreadRead(item, done.value());
    });
}

void EditorScreenPresenter::finishOffThreadRead(const ScreenshotItemPtr& item, ReadDocument read)
{
    // What the read left to this thread (a text's layout, a picture's load: thousands in a large
    // drawing) is done a slice per turn, the screenshot alone still showing, before the drawing
    // takes the canvas.
    const std::uint64_t opening = opening_;
    std::shared_ptr<OffThreadRead> held = read.held;
    runInSlices(replies_.channel(), [this, held, opening] {
        return opening != opening_ || held->startFor(kSliceBudget);
    }).onDone([this, item, read = std::move(read), opening](const ThreadReply<void>& done) mutable {
        if (isDisposed() || opening != opening_)
            return;
        state->openingDrawing.setValue(false);
        if (done.isFailed())
            openUnreadable(item, done.error());
        else
            showDocument(item, std::move(read));
    });
}

void EditorScreenPresenter::showDocument(const ScreenshotItemPtr& item, ReadDocument read)
{
    DrawController& draw = *state->drawController;
    // What the read left to this thread (the texts' layouts, the pictures' loads), and what that
    // tells the nodes, before the pages are on the canvas: none of it is an edit.
    read.held->start();
    flushMicrotasks();
    draw.loadPages(std::move(read.pages));
    draw.zoomTo(draw.drawableController().root(), false);
    store_.opened(item, read.written);
    interactor->recordOpened();
}

void EditorScreenPresenter::openUnreadable(const ScreenshotItemPtr& item, const std::exception_ptr& error)
{
    editorLog().error("The drawing of screenshot " + std::to_string(item->id()) +
                      " cannot be read; it opens as the screenshot alone: " + describeException(error));
    unreadableDocument_ = item;
    openScreenshotAlone(*item);
    store_.opened(item, std::nullopt);
    interactor->recordOpened();
}

void EditorScreenPresenter::onNewScreenshot(const ScreenshotItemPtr& item)
{
    if (item)
        onHistoryItemPressed(item);
}

std::shared_ptr<DrawPage> EditorScreenPresenter::screenshotPage(const ScreenshotItem& item)
{
    auto frame = Drawable::make<FrameDrawable>();
    frame->setSize(QSizeF(static_cast<double>(*item.width()), static_cast<double>(*item.height())));
    frame->recalculateAspect();
    frame->recalculateBounds();
    // The screenshot fills the decoration rectangle; the background stays for the user's own fill.
    frame->decoration()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(item.filePath())));
    return std::make_shared<DrawPage>(std::move(frame), QStringLiteral("Page"));
}

void EditorScreenPresenter::openScreenshotAlone(const ScreenshotItem& item)
{
    DrawController& draw = *state->drawController;
    draw.loadPages({screenshotPage(item)});
    draw.zoomTo(draw.drawableController().root(), false);
}

void EditorScreenPresenter::lookAtScreenshotFile(const ScreenshotItemPtr& item)
{
    const QString path = item->filePath();
    std::weak_ptr<int> alive = alive_;
    interactor->lookAtPicture(path).onDone([this, alive, item, path](const ThreadReply<PictureLook>& done) {
        // Another record opened meanwhile, or the editor has gone: that one is not on the page.
        if (alive.expired() || isDisposed() || done.isFailed() || state->currentScreenshot.peek() != item)
            return;
        const PictureLook& look = done.value();
        const std::string record = "The screenshot file " + path.toStdString() + " of record " + std::to_string(item->id());
        switch (look.kind) {
        case PictureLook::Kind::readable:
            if (ScreenshotFiles::isDrawingPicture(look.texts))
                drawingPicture_ = item;
            return;
        case PictureLook::Kind::missing:
            editorLog().warning(record + " is missing; the record opens without it");
            if (router)
                router->tellMissingFile(path);
            return;
        case PictureLook::Kind::unreadable:
            editorLog().warning(record + " cannot be read (" + look.problem + "); the record opens without it");
            if (router)
                router->tellUnreadableFile(path);
            return;
        }
    });
}

bool EditorScreenPresenter::keepsStoredDocument() const
{
    return unreadableDocument_ && unreadableDocument_ == state->currentScreenshot.peek() &&
           !state->drawController->canUndoObs().peek();
}

ThreadReply<DrawingStore::Outcome> EditorScreenPresenter::saveScreenshotData(DrawingStore::Pace pace)
{
    const ScreenshotItemPtr item = state->currentScreenshot.peek();
    repainting_.reset();
    if (!item || keepsStoredDocument())
        return ThreadReply<DrawingStore::Outcome>::completed(DrawingStore::Outcome::unchanged);
    const std::int64_t id = item->id();
    std::weak_ptr<EditorScreenState> target = state;
    // Painted before the store begins: a store done at once holds the drawing as stored after it.
    std::optional<QImage> picture = paintDrawingPicture(item);
    ThreadReply<DrawingStore::Outcome> storing = store_.store(pace);
    if (picture)
        repainting_ = repaintOnceStored(item, storing, std::move(*picture));
    storing.onDone([target, id](const ThreadReply<DrawingStore::Outcome>& done) {
        const std::shared_ptr<EditorScreenState> live = target.lock();
        if (done.isFailed()) {
            const std::string reason = describeException(done.error());
            editorLog().error("The drawing of screenshot " + std::to_string(id) + " could not be saved: " + reason);
            if (live)
                live->saveError.setValue(QString::fromStdString(reason));
            return;
        }
        switch (done.value()) {
        case DrawingStore::Outcome::written:
            editorLog().info("Saved the drawing of screenshot " + std::to_string(id));
            break;
        case DrawingStore::Outcome::recordGone:
            editorLog().info("The drawing of screenshot " + std::to_string(id) + " was not stored: its record is gone");
            break;
        case DrawingStore::Outcome::unchanged:
            // Nothing written: a failure shown earlier stays until the record takes a drawing.
            return;
        }
        if (live)
            live->saveError.setValue(std::nullopt);
    });
    return storing;
}

std::optional<QImage> EditorScreenPresenter::paintDrawingPicture(const ScreenshotItemPtr& item)
{
    DrawController& draw = *state->drawController;
    if (!item || drawingPicture_ != item || !store_.hasChanges() ||
        pagesShow(draw.drawableController().pages().peek(), item->filePath()))
        return std::nullopt;
    const Result<QImage> painted = draw.captureImage(draw.drawableController().root());
    if (!painted.isSuccess()) {
        editorLog().error("The picture of screenshot " + std::to_string(item->id()) + " could not be painted: " +
                          describeException(painted.errorCase().error()));
        return std::nullopt;
    }
    return *painted.value();
}

ResultFuture<Unit> EditorScreenPresenter::repaintOnceStored(const ScreenshotItemPtr& item,
                                                            const ThreadReply<DrawingStore::Outcome>& storing,
                                                            QImage picture)
{
    auto repainted = std::make_shared<ResultCompleter<Unit>>();
    runUnawaited(writePictureOnceStored(storing, interactor, item, std::move(picture), repainted),
                 "the picture of a kept drawing");
    return ResultFuture<Unit>(repainted);
}

std::optional<ResultFuture<ScreenshotItemPtr>> EditorScreenPresenter::keepStartPage()
{
    if (state->currentScreenshot.peek())
        return std::nullopt;
    DrawController& draw = *state->drawController;
    DrawableController& document = draw.drawableController();
    std::optional<std::string> work = draw.placeholderWork();
    if (!work)
        return std::nullopt;
    const std::uint64_t page = document.documentNumber();
    const bool underWay = keeping_ && keptPage_ == page;
    if (underWay && keptStartPage_ == work)
        return keeping_;
    // Painted now: the page may be about to give way to a record.
    const Result<QImage> picture = draw.captureImage(document.root());
    ResultFuture<ScreenshotItemPtr> keeping;
    if (!picture.isSuccess()) {
        keeping = ResultFuture<ScreenshotItemPtr>::completed(
            Result<ScreenshotItemPtr>::error(picture.errorCase().error()));
    } else if (underWay && !keeping_->isCompleted()) {
        auto done = std::make_shared<ResultCompleter<ScreenshotItemPtr>>();
        runUnawaited(keepAfter(*keeping_, interactor, *picture.value(), *work, startPageChangedAt_, done),
                     "the keep of the start page");
        keeping = ResultFuture<ScreenshotItemPtr>(done);
    } else {
        keeping = interactor->keepDrawing(*picture.value(), *work, startPageChangedAt_);
    }
    keeping_ = keeping;
    keptStartPage_ = work;
    keptPage_ = page;
    std::weak_ptr<EditorScreenState> target = state;
    std::weak_ptr<int> alive = alive_;
    keeping.then([this, target, alive, kept = std::move(work), page, revision = document.revision()](
                     const Result<ScreenshotItemPtr>& done) {
        const std::shared_ptr<EditorScreenState> live = target.lock();
        if (done.isSuccess()) {
            editorLog().info("Kept the drawing of the start page as a record of its own");
            if (live)
                live->saveError.setValue(std::nullopt);
            if (!alive.expired() && !isDisposed())
                adoptStartPage(done.value().value_or(nullptr), *kept, page, revision);
            return;
        }
        const std::string reason =
            done.isError() ? describeException(done.errorCase().error()) : std::string("the keep was cancelled");
        editorLog().error("The drawing of the start page could not be kept: " + reason);
        if (live)
            live->saveError.setValue(QString::fromStdString(reason));
        // The next store, or leave of the same page, tries again.
        if (!alive.expired() && keptStartPage_ == kept)
            keptStartPage_.reset();
    });
    return keeping;
}

void EditorScreenPresenter::adoptStartPage(const ScreenshotItemPtr& item, const std::string& text, std::uint64_t page,
                                           std::uint64_t revision)
{
    DrawableController& document = state->drawController->drawableController();
    // Left meanwhile: the record is not opened in place of what the user opened.
    if (!item || state->currentScreenshot.peek() || document.hasDocument() || document.documentNumber() != page)
        return;
    document.adoptPlaceholder();
    state->currentScreenshot.setValue(item);
    store_.opened(item, TextFingerprint::of(text), revision);
    drawingPicture_ = item;
    keeping_.reset();
    keptStartPage_.reset();
    editorLog().info("The start page is screenshot " + std::to_string(item->id()) + " from now on");
}

QCoro::Task<Result<Unit>> EditorScreenPresenter::storeDrawing()
{
    std::optional<ResultFuture<ScreenshotItemPtr>> earlier = keeping_;
    std::optional<ResultFuture<ScreenshotItemPtr>> keeping = keepStartPage();
    ThreadReply<DrawingStore::Outcome> storing = saveScreenshotData(DrawingStore::Pace::atOnce);
    return outcomeOf(std::move(earlier), std::move(keeping), std::move(storing), std::exchange(repainting_, std::nullopt));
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
    keepStartPage();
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
    // Sent now and written at once (no event loop may be left), the last save runs before the
    // database thread ends.
    saveScreenshotData(DrawingStore::Pace::atOnce);
    saveConfiguration();
}

} // namespace vandrel
