#pragma once

#include "core/callback.h"
#include "core/di/di_provider_builder.h"
#include "data/app_identity.h"
#include "data/app_repository.h"
#include "data/screenshot_repository.h"
#include "domain/screenshot/copy_screenshots_action.h"
#include "domain/screenshot/delete_screenshots_action.h"
#include "domain/screenshot/find_screenshots_action.h"
#include "domain/screenshot/make_preview_screenshots_action.h"
#include "domain/screenshot/save_drawing_picture_action.h"
#include "domain/screenshot/save_screenshot_data_action.h"
#include "domain/screenshot/save_screenshots_action.h"
#include "domain/screenshot/screen_capture_actions.h"

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

class IWindowService;

// The screenshot use cases of one window. Each getter hands out a new action, except the one
// preview maker, which is made (and its worker started) with the group. The capture actions use the
// window's capture front; the pointer is read through the capture service.
class ScreenshotActions : public LifeTracked {
public:
    ScreenshotActions(DiBuilderFunction<ScreenshotRepository> screenshotRepository,
                      DiBuilderFunction<IScreenCaptureService> screenCaptureService,
                      DiBuilderFunction<IWindowService> windowService, DiBuilderFunction<AppRepository> appRepository,
                      DiBuilderFunction<ScreenCapture> screenCapture,
                      std::function<QString()> appName = [] { return QString(appNameText); });
    ScreenshotActions(const ScreenshotActions&) = delete;
    ScreenshotActions& operator=(const ScreenshotActions&) = delete;

    std::shared_ptr<TakeScreenshotAction> takeScreenshot() const;
    std::shared_ptr<GetMousePositionAction> getMousePosition() const;
    std::shared_ptr<MoveMousePositionAction> moveMousePosition() const;
    std::shared_ptr<CheckScreenCapturePermissionAction> checkScreenCapturePermission() const;
    std::shared_ptr<SaveScreenshotsAction> saveScreenshots() const;
    std::shared_ptr<CopyScreenshotsAction> copyScreenshots() const;
    std::shared_ptr<FindScreenshotsAction> findScreenshots();
    std::shared_ptr<DeleteScreenshotsAction> deleteScreenshots() const;
    std::shared_ptr<SaveScreenshotDataAction> saveScreenshotData() const;
    std::shared_ptr<SaveDrawingPictureAction> saveDrawingPicture();
    MakePreviewScreenshotsAction& makePreviewScreenshots() { return *makePreview_; }

private:
    // Asks the preview maker for the previews of the items, while the group lives.
    std::function<void(std::vector<ScreenshotItemPtr>)> previewRequester();

    DiBuilderFunction<ScreenshotRepository> screenshotRepository_;
    DiBuilderFunction<IScreenCaptureService> screenCaptureService_;
    DiBuilderFunction<IWindowService> windowService_;
    DiBuilderFunction<AppRepository> appRepository_;
    DiBuilderFunction<ScreenCapture> screenCapture_;
    // File work of the actions reports back through it; replies stop when the group ends.
    ReplyChannelOwner replies_;
    std::unique_ptr<MakePreviewScreenshotsAction> makePreview_;
};

} // namespace vandrel
