#include "presentation/components/screenshot_list/screenshot_list_component_presenter.h"

#include "presentation/common/translation.h"

#include <QDir>

#include <algorithm>

namespace vandrel {

void ScreenshotListComponentPresenter::onItemPressed(const ScreenshotItemPtr& item, bool control, bool shift)
{
    ObservableSet<ScreenshotItemPtr>& selection = state->selection;
    if (control) {
        if (!selection.remove(item))
            selection.add(item);
        return;
    }
    if (shift && !selection.isEmpty()) {
        // A record the list does not show (the anchor cannot be one: the selection is pruned with
        // the list) leaves no range: the record alone is selected.
        const std::vector<ScreenshotItemPtr> range = state->displayRange(item, selection.items().items().back());
        if (!range.empty()) {
            if (selection.contains(item))
                selection.removeAll(range);
            else
                selection.addAll(range);
            return;
        }
    }
    selection.clear();
    selection.add(item);
}

void ScreenshotListComponentPresenter::onItemDoublePressed(const ScreenshotItemPtr& item)
{
    if (input.onOpen)
        input.onOpen(item);
}

void ScreenshotListComponentPresenter::onSelectAll()
{
    state->selection.clear();
    state->selection.addAll(state->items.items());
}

QCoro::Task<void> ScreenshotListComponentPresenter::onTrashPressed(const Translation& texts)
{
    // What is deleted is what was selected when asked, whatever changes while the question is open.
    const std::vector<ScreenshotItemPtr> chosen = state->selection.items().items();
    // Nothing chosen (the Delete key reaches the list whatever it shows): nothing to ask about.
    if (chosen.empty())
        co_return;
    const int count = static_cast<int>(chosen.size());
    const auto& dialog = texts.editor.history.deleteDialog;
    DialogScreenInput<bool> question;
    question.title = dialog.title;
    question.message = dialog.message(count, dialog.screenshots(count));
    question.buttons = {{texts.common.delete_, true, true}, {dialog.keepFile, false, false}, {texts.common.cancel, false, std::nullopt}};
    // The presenter may be gone when the answer comes: keep what the rest needs.
    std::shared_ptr<IScreenshotListComponentInteractor> library = interactor;
    std::shared_ptr<ScreenshotListComponentState> list = state;
    QCoro::Task<std::optional<bool>> asking = router->navigateDialog(std::move(question));
    const std::optional<bool> answer = co_await asking;
    if (!answer)
        co_return;
    library->deleteScreenshots(chosen, *answer);
    list->selection.clear();
}

QCoro::Task<void> ScreenshotListComponentPresenter::onDuplicatePressed()
{
    std::shared_ptr<IScreenshotListComponentInteractor> library = interactor;
    QCoro::Task<void> copying = library->duplicateScreenshots(state->selection.items().items());
    co_await copying;
}

void ScreenshotListComponentPresenter::onFolderPressed()
{
    const OrderedSet<ScreenshotItemPtr>& members = state->selection.items();
    if (!members.empty())
        router->openFileExplorer(members.items().front()->filePath());
    else
        router->openFileExplorer(QDir(interactor->documentsDirectory()).absolutePath());
}

bool ScreenshotListComponentPresenter::hasPreview(const ScreenshotItem& item)
{
    return item.thumbnail().has_value() && item.width().value_or(0) >= 1 && item.height().value_or(0) > 0;
}

void ScreenshotListComponentPresenter::requestThumbnail(const ScreenshotItemPtr& item)
{
    if (!hasPreview(*item))
        interactor->makePreviewScreenshots({item});
}

void ScreenshotListComponentPresenter::onThumbnailFailed(const ScreenshotItemPtr& item)
{
    interactor->makePreviewScreenshots({item});
}

} // namespace vandrel
