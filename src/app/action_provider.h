#pragma once

#include "app/services/i_app_hot_key_service.h"
#include "app/services/i_file_dialog_service.h"
#include "app/services/i_font_service.h"
#include "core/di/di_provider_builder.h"
#include "domain/app/app_actions.h"
#include "domain/file/file_actions.h"
#include "domain/screenshot/screenshot_actions.h"
#include "domain/tools/tools_actions.h"
#include "domain/window/window_actions_group.h"

#include <memory>

namespace vandrel {

// The one entry to every domain action of a window. Screens take it from the window's
// configuration, ask it for a group and the group for an action, and run that:
//
//     configuration.actionProvider().app().setThemeBrightness()->call(AppThemeType::dark);
//
// Each group is made on its first request and kept; each request to a group makes a new action.
class ActionProvider {
public:
    struct Dependencies {
        std::shared_ptr<IAppHotKeyService> hotKeys;
        std::shared_ptr<IFontService> fonts;
        std::shared_ptr<PackageInfoService> packageInfo;
        std::shared_ptr<IUpdaterService> updater;
        DiBuilderFunction<ScreenshotRepository> screenshotRepository;
        DiBuilderFunction<IScreenCaptureService> screenCaptureService;
        DiBuilderFunction<IWindowService> windowService;
        DiBuilderFunction<AppRepository> appRepository;
        DiBuilderFunction<RepositoryProvider> repositoryProvider;
        DiBuilderFunction<ITrayService> trayService;
        DiBuilderFunction<IPathService> pathService;
        DiBuilderFunction<WindowRepository> windowRepository;
        DiBuilderFunction<ToolsRepository> toolsRepository;
        // Beside the nine builders: the window's capture front, its file dialogs and what the
        // application actions need of the window and the UI kit.
        DiBuilderFunction<ScreenCapture> screenCapture;
        DiBuilderFunction<IFileDialogService> fileDialogs;
        std::shared_ptr<AppEnvironment> environment;
    };

    explicit ActionProvider(Dependencies dependencies);
    ActionProvider(const ActionProvider&) = delete;
    ActionProvider& operator=(const ActionProvider&) = delete;

    ScreenshotActions& screenshot() { return *screenshotActionsProvider_.get(); }
    AppActions& app() { return *appActionsProvider_.get(); }
    WindowActions& window() { return *windowActionsProvider_.get(); }
    ToolsActions& tools() { return *toolsActionsProvider_.get(); }
    FileActions& file() { return *fileActionsProvider_.get(); }

    // What the application actions need of the window and the UI kit.
    const std::shared_ptr<AppEnvironment>& environment() const { return d_.environment; }
    // Whether the screenshot group (and its preview worker) has been made.
    bool hasScreenshotActions() const { return screenshotMade_; }

private:
    Dependencies d_;
    bool screenshotMade_ = false;
    DiProviderBuilder<ScreenshotActions> screenshotActionsProvider_;
    DiProviderBuilder<AppActions> appActionsProvider_;
    DiProviderBuilder<WindowActions> windowActionsProvider_;
    DiProviderBuilder<ToolsActions> toolsActionsProvider_;
    DiProviderBuilder<FileActions> fileActionsProvider_;
};

} // namespace vandrel
