/*
 * Builds the screenshot actions of a window from the builder functions it was given. The capture
 * and pointer actions receive the builder functions themselves and resolve them when run, whereas
 * the library actions receive a repository resolved here, at the getter call. Some also share the
 * group's reply channel, and the two that need previews get a function leading back to the one
 * preview maker.
 */
#include "domain/screenshot/screenshot_actions.h"

namespace vandrel {

// The preview maker is built from the members, since the parameters have been moved from by then.
// It must stay the last member declared: it is handed *this while the group is still being
// constructed, and being last it is also destroyed first, while the members it was built with
// still exist.
ScreenshotActions::ScreenshotActions(DiBuilderFunction<ScreenshotRepository> screenshotRepository,
                                     DiBuilderFunction<IScreenCaptureService> screenCaptureService,
                                     DiBuilderFunction<IWindowService> windowService,
                                     DiBuilderFunction<AppRepository> appRepository,
                                     DiBuilderFunction<ScreenCapture> screenCapture, std::function<QString()> appName)
    : screenshotRepository_(std::move(screenshotRepository)), screenCaptureService_(std::move(screenCaptureService)),
      windowService_(std::move(windowService)), appRepository_(std::move(appRepository)),
      screenCapture_(std::move(screenCapture)),
      makePreview_(std::make_unique<MakePreviewScreenshotsAction>(screenshotRepository_, appRepository_, *this,
                                                                  std::move(appName)))
{
}

std::shared_ptr<TakeScreenshotAction> ScreenshotActions::takeScreenshot() const
{
    return std::make_shared<TakeScreenshotAction>(screenCapture_, replies_.channel());
}

std::shared_ptr<GetMousePositionAction> ScreenshotActions::getMousePosition() const
{
    return std::make_shared<GetMousePositionAction>(screenCaptureService_);
}

std::shared_ptr<MoveMousePositionAction> ScreenshotActions::moveMousePosition() const
{
    return std::make_shared<MoveMousePositionAction>(screenCaptureService_, screenCapture_);
}

std::shared_ptr<CheckScreenCapturePermissionAction> ScreenshotActions::checkScreenCapturePermission() const
{
    return std::make_shared<CheckScreenCapturePermissionAction>(screenCapture_);
}

std::shared_ptr<SaveScreenshotsAction> ScreenshotActions::saveScreenshots() const
{
    // The action shares ownership of the repository, so it can be run after this group has let go
    // of it.
    return std::make_shared<SaveScreenshotsAction>(screenshotRepository_(), replies_.channel());
}

std::shared_ptr<CopyScreenshotsAction> ScreenshotActions::copyScreenshots() const
{
    return std::make_shared<CopyScreenshotsAction>(screenshotRepository_(), replies_.channel());
}

std::function<void(std::vector<ScreenshotItemPtr>)> ScreenshotActions::previewRequester()
{
    // The function returned holds a bare pointer to the group and may outlive it, so the token is
    // tested before the pointer is used. It is held weakly because a strong copy would keep it
    // from ever expiring. Nothing holds the group during the call, so the function must run on the
    // thread that destroys the group. Items that arrive after its end are dropped.
    std::weak_ptr<const void> alive = lifeToken();
    return [this, alive](std::vector<ScreenshotItemPtr> items) {
        if (!alive.expired())
            makePreviewScreenshots().call(MakePreviewScreenshotsActionParams{std::move(items)});
    };
}

std::shared_ptr<FindScreenshotsAction> ScreenshotActions::findScreenshots()
{
    return std::make_shared<FindScreenshotsAction>(screenshotRepository_(), replies_.channel(), previewRequester());
}

std::shared_ptr<DeleteScreenshotsAction> ScreenshotActions::deleteScreenshots() const
{
    return std::make_shared<DeleteScreenshotsAction>(screenshotRepository_());
}

std::shared_ptr<SaveScreenshotDataAction> ScreenshotActions::saveScreenshotData() const
{
    return std::make_shared<SaveScreenshotDataAction>(screenshotRepository_());
}

std::shared_ptr<SaveDrawingPictureAction> ScreenshotActions::saveDrawingPicture()
{
    return std::make_shared<SaveDrawingPictureAction>(screenshotRepository_(), replies_.channel(), previewRequester());
}

} // namespace vandrel
