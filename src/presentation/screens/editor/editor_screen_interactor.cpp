/*
 * Connects the editor to the rest of the program by turning each request into a call on what the
 * configuration provides. Observables, the colour and the stored layout are read from
 * repositories, while saves, dialogs and window changes go through actions. Two jobs run here
 * instead, on the thread pool: reading a drawing and looking at a picture file, both answering
 * through the reply channel this object owns. The configuration is held by reference, so it must
 * outlive this object.
 */
#include "presentation/screens/editor/editor_screen_interactor.h"

#include "app/action_provider.h"
#include "app/app_configuration.h"
#include "core/async/run_in_pool.h"
#include "core/async/run_unawaited.h"
#include "core/logger.h"
#include "data/repository_provider.h"
#include "data/tools_repository.h"
#include "domain/app/app_actions.h"
#include "domain/window/window_actions_group.h"
#include "domain/screenshot/save_screenshots_action.h"
#include "domain/screenshot/screenshot_actions.h"
#include "draw/models/off_thread_read.h"

namespace vandrel {

IObservable<ScreenshotItemPtr>& EditorScreenInteractor::lastScreenshotObs()
{
    return configuration_.repositoryProvider().screenshot()->lastScreenshotObs;
}

IObservable<std::optional<UpdateInfo>>& EditorScreenInteractor::updateInfoObs()
{
    return configuration_.repositoryProvider().app()->updateInfoObs;
}

// Shares the repository's object rather than a copy of the colour, so the editor and the
// repository work on one item.
std::shared_ptr<ColorItem> EditorScreenInteractor::selectedColorItem()
{
    return configuration_.repositoryProvider().tools()->selectedColorItem;
}

std::optional<std::string> EditorScreenInteractor::layoutConfigurationText()
{
    // Read once, while the screen's state is built; a layout text stored later does not reach the
    // editor through this call.
    return configuration_.repositoryProvider().app()->layoutConfigurationObs.peek();
}

ThreadReply<void> EditorScreenInteractor::setLayoutConfiguration(std::string text)
{
    return configuration_.actionProvider().app().setLayoutConfiguration()->call(std::move(text));
}

ThreadReply<bool> EditorScreenInteractor::saveScreenshotData(ScreenshotItemPtr item, std::optional<std::string> data)
{
    return configuration_.actionProvider().screenshot().saveScreenshotData()->call(
        SaveScreenshotDataActionParams{std::move(item), std::move(data)});
}

namespace {

// The save of a kept drawing, answered with the record it made (which `record` is told).
QCoro::Task<void> answerWithRecord(ResultFuture<Unit> saving, std::shared_ptr<ScreenshotItemPtr> record,
                                   std::shared_ptr<ResultCompleter<ScreenshotItemPtr>> kept)
{
    const Result<Unit> saved = co_await saving;
    // Each branch completes `kept`, or whoever awaits it would wait forever. A save that succeeds
    // without naming a record counts as cancelled, since there is no record to hand on; the
    // presenter reports that as a failed keep.
    if (saved.isError())
        kept->complete(Result<ScreenshotItemPtr>::error(saved.errorCase().error()));
    else if (saved.isSuccess() && *record)
        kept->complete(Result<ScreenshotItemPtr>::success(*record));
    else
        kept->complete(Result<ScreenshotItemPtr>::cancel());
}

} // namespace

// Returns at once with a future rather than a task, because the presenter keeps it, attaches a
// listener and may await it from more than one coroutine.
ResultFuture<ScreenshotItemPtr> EditorScreenInteractor::keepDrawing(QImage picture, std::string drawing,
                                                                    QDateTime changedAt)
{
    // A slot shared by the save's callback, which fills it, and the coroutine, which reads it
    // after the save ends. Both outlive this call, so it cannot be a local captured by reference.
    auto record = std::make_shared<ScreenshotItemPtr>();
    SaveScreenshotsActionParams params;
    params.images.push_back(std::move(picture));
    params.drawing = SaveScreenshotsActionParams::KeptDrawing{
        std::move(drawing), std::move(changedAt), [record](const ScreenshotItemPtr& item) { *record = item; }};
    auto kept = std::make_shared<ResultCompleter<ScreenshotItemPtr>>();
    runUnawaited(answerWithRecord(configuration_.actionProvider().screenshot().saveScreenshots()->call(std::move(params)),
                                  record, kept),
                 "the keep of a drawing");
    return ResultFuture<ScreenshotItemPtr>(kept);
}

// Carries the picture alone: a caller whose drawing text changed too must also call
// saveScreenshotData.
ResultFuture<Unit> EditorScreenInteractor::saveDrawingPicture(ScreenshotItemPtr item, QImage picture)
{
    return configuration_.actionProvider().screenshot().saveDrawingPicture()->call(
        SaveDrawingPictureActionParams{std::move(item), std::move(picture)});
}

QCoro::Task<bool> EditorScreenInteractor::saveFileDialog(SaveFileDialogActionParams params)
{
    return configuration_.actionProvider().file().saveFileDialog()->call(std::move(params));
}

QCoro::Task<QString> EditorScreenInteractor::saveTempFile(ByteChunks chunks)
{
    return configuration_.actionProvider().file().saveTempFile()->call(SaveTempFileActionParams{std::move(chunks)});
}

void EditorScreenInteractor::focusWindow()
{
    configuration_.actionProvider().window().focus()->call();
}

void EditorScreenInteractor::holdWindowMinimumSize(QSize size)
{
    // The caller gets no reply, so it cannot tell from here whether the size was applied.
    runUnawaited(configuration_.actionProvider().window().contentMinimumSize()->call(size), "the window's minimum size");
}

void EditorScreenInteractor::recordOpened()
{
    // Without an environment there is nothing to notify, and the call does nothing.
    if (const std::shared_ptr<AppEnvironment>& environment = configuration_.actionProvider().environment())
        environment->workEnded("recordOpened");
}

void EditorScreenInteractor::offerOpenWork(std::function<QCoro::Task<Result<Unit>>()> store)
{
    // There is one slot: a new offer replaces the last, and an empty function clears it. The
    // presenter clears it on disposal because its function captures the presenter.
    if (const std::shared_ptr<AppEnvironment>& environment = configuration_.actionProvider().environment())
        environment->storeOpenWork = std::move(store);
}

// The text moves into the job, so the pool thread never reads the record's own string, which may
// change meanwhile.
ThreadReply<ReadDocument> EditorScreenInteractor::readDrawing(std::string text)
{
    // Once the editor has gone (its window closed, the program ending) the read stops where it
    // stands: what it makes is not wanted, and the program's end does not wait for it (nor for the
    // parse of the text, which cannot stop).
    auto read = [text = std::move(text)](std::stop_token stop) {
        try {
            return readDocument(text, std::move(stop));
        } catch (const ReadStopped&) {
            Logger("EditorScreen").info("The drawing being read was left unread: the editor has gone");
            // Rethrown because there is no document to return; other exceptions skip this handler
            // and reach the presenter as a failed reply.
            throw;
        }
    };
    return runInPool<ReadDocument, AtTheEnd::dropped>(replies_.channel(), std::move(read));
}

// The job takes no stop token, so opening another record does not interrupt it; the presenter
// discards an answer whose record is no longer current.
ThreadReply<PictureLook> EditorScreenInteractor::lookAtPicture(QString path)
{
    // A disk that went away may keep the look-up waiting, and a large picture takes a while to read.
    return runInPool<PictureLook>(replies_.channel(), [path = std::move(path)] { return ImageReading::look(path); });
}

} // namespace vandrel
