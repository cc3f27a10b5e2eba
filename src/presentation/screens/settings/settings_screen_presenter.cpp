/*
 * Runs the choice of a screenshot folder as one coroutine: pick the folder, ask about scanning it,
 * then store it and start the scan if wanted. The coroutine is a free function that shares
 * ownership of the interactor and router, so it never touches the presenter.
 */
#include "presentation/screens/settings/settings_screen_presenter.h"

#include "presentation/common/translation.h"

namespace vandrel {

namespace {

QCoro::Task<void> chooseDirectory(std::shared_ptr<ISettingsScreenInteractor> interactor,
                                  std::shared_ptr<ISettingsScreenRouter> router, QString pickerTitle,
                                  DialogScreenInput<bool> question)
{
    QCoro::Task<std::optional<QString>> picking =
        interactor->selectDirectory(std::move(pickerTitle), interactor->screenshotDirectoryObs().value());
    const std::optional<QString> folder = co_await picking;
    if (!folder)
        co_return;
    QCoro::Task<std::optional<bool>> asking = router->navigateToDialog(std::move(question));
    const std::optional<bool> answer = co_await asking;
    // No value ends it with nothing stored. The No button carries false, which is a value: the
    // folder is stored and just the scan is skipped.
    if (!answer)
        co_return;
    interactor->setScreenshotDirectory(*folder);
    if (*answer)
        interactor->findScreenshots(*folder);
}

} // namespace

QCoro::Task<void> SettingsScreenPresenter::chooseScreenshotDirectory(const Translation& texts)
{
    DialogScreenInput<bool> question;
    question.title = texts.settings.folderScanDialog.title;
    question.message = texts.settings.folderScanDialog.message;
    question.buttons = {DialogButtonInfo<bool>{texts.common.yes, false, true},
                        DialogButtonInfo<bool>{texts.common.no, false, false},
                        DialogButtonInfo<bool>{texts.common.cancel, false, std::nullopt}};
    // Copies the title out of texts before returning, so texts need not outlive the call.
    return chooseDirectory(interactor, router, texts.settings.selectScreenshotFolderTitleDialog, std::move(question));
}

} // namespace vandrel
