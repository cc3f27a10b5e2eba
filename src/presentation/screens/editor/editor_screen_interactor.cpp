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

#include <QFileInfo>

namespace vandrel {

IObservable<ScreenshotItemPtr>& EditorScreenInteractor::lastScreenshotObs()
{
    return configuration_.repositoryProvider().screenshot()->lastScreenshotObs;
}

IObservable<std::optional<UpdateInfo>>& EditorScreenInteractor::updateInfoObs()
{
    return configuration_.repositoryProvider().app()->updateInfoObs;
}

std::shared_ptr<ColorItem> EditorScreenInteractor::selectedColorItem()
{
    return configuration_.repositoryProvider().tools()->selectedColorItem;
}

std::optional<std::string> EditorScreenInteractor::layoutConfigurationText()
{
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

ResultFuture<Unit> EditorScreenInteractor::keepDrawing(QImage picture, std::string drawing, QDateTime changedAt)
{
    SaveScreenshotsActionParams params;
    params.images.push_back(std::move(picture));
    params.drawing = SaveScreenshotsActionParams::KeptDrawing{std::move(drawing), std::move(changedAt)};
    return configuration_.actionProvider().screenshot().saveScreenshots()->call(std::move(params));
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
    runUnawaited(configuration_.actionProvider().window().contentMinimumSize()->call(size), "the window's minimum size");
}

void EditorScreenInteractor::recordOpened()
{
    if (const std::shared_ptr<AppEnvironment>& environment = configuration_.actionProvider().environment())
        environment->workEnded("recordOpened");
}

void EditorScreenInteractor::offerOpenWork(std::function<QCoro::Task<Result<Unit>>()> store)
{
    if (const std::shared_ptr<AppEnvironment>& environment = configuration_.actionProvider().environment())
        environment->storeOpenWork = std::move(store);
}

ThreadReply<ReadDocument> EditorScreenInteractor::readDrawing(std::string text)
{
    // Once the editor has gone (its window closed, the program ending) the read stops where it
    // stands: what it makes is not wanted, and the program's end does not wait for it.
    return runInPool<ReadDocument>(replies_.channel(), [text = std::move(text)](std::stop_token stop) {
        try {
            return readDocument(text, std::move(stop));
        } catch (const ReadStopped&) {
            Logger("EditorScreen").info("The drawing being read was left unread: the editor has gone");
            throw;
        }
    });
}

ThreadReply<bool> EditorScreenInteractor::fileExists(QString path)
{
    // A disk that went away may keep the look-up waiting.
    return runInPool<bool>(replies_.channel(), [path = std::move(path)] { return QFileInfo::exists(path); });
}

} // namespace vandrel
