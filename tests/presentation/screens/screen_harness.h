#pragma once

#include "app/app_configuration.h"
#include "app/services/file_explorer_service.h"
#include "core/views/inherited_value.h"
#include "platform/system_color_scheme.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/flow/app_router.h"
#include "presentation/flow/locale_scope.h"
#include "presentation/flow/recording_launchers.h"
#include "presentation/flow/theme_scope.h"
#include "presentation/flow/url_launcher.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/widget_test_support.h"
#include "resources/asset_bundle.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStringList>

#include <memory>
#include <vector>

namespace vandrel::test {

// The main window of a screen test: the main window's route table served by a real router, whose
// routes show the given screens (the others a plain label with the route's name), inside the
// window's configuration, its texts and theme following the window's settings (a fresh database:
// no locale stored, theme "system" on a desktop that states no preference). A window made hidden
// waits as the program's main window waits in the notification area, until the test shows it.
class ScreenHarness {
public:
    enum class Start { shown, hidden };

    explicit ScreenHarness(PageBuilders screens, std::shared_ptr<IAppConfiguration> configuration,
                           QSize size = QSize(1000, 700), Start start = Start::shown)
        : configuration_(std::move(configuration))
    {
        static const bool assets = loadAppAssets(); // icons and the interface fonts, once
        (void)assets;
        PageBuilders builders = std::move(screens);
        for (const AppRouteDefinition& route : config_.routes()) {
            if (!builders.count(route.pageName))
                builders[route.pageName] = [](const PageRouteInfo& request) {
                    return std::make_unique<QLabel>(request.pageName);
                };
        }
        RouterPlatform platform;
        platform.fileExplorer = std::make_shared<FileExplorerService>(files_);
        platform.urlLauncher = links_;
        auto router = std::make_unique<AppRouterView>(config_, std::move(builders), platform);
        router_ = router.get();
        // As the root has them: the configuration outside, the theme, then the language, both
        // following the window's settings.
        AppRepository& settings = *configuration_->repositoryProvider().app();
        auto localized = std::make_unique<LocaleScope>(settings, localization_, std::move(router));
        auto themed = std::make_unique<ThemeScope>(settings, scheme_, std::move(localized));
        root_ = std::make_unique<InheritedValue<IAppConfiguration>>(configuration_, std::move(themed));
        root_->resize(size);
        if (start == Start::shown)
            root_->show();
        settle();
    }

    AppRouter router() const { return AppRouter(router_); }
    AppRouterView& routerView() const { return *router_; }
    QWidget* window() const { return root_.get(); }
    std::vector<QString> pageNames() const { return router_->pageNames(); }
    // The screen on top of the router.
    QWidget* top() const { return router_->screenAt(router_->depth() - 1); }
    template <class T>
    T* topAs() const
    {
        return dynamic_cast<T*>(top());
    }

    // Changes the window's language or theme setting; the whole window follows.
    void setLanguage(const Locale& locale)
    {
        configuration_->repositoryProvider().app()->setLocale(locale);
        settle();
    }
    void setTheme(AppThemeType type)
    {
        configuration_->repositoryProvider().app()->setTheme(type);
        settle();
        // The old look fades out over the new one: shown alone once the cover is gone.
        for (ThemeScope* scope : descendants<ThemeScope>(root_.get()))
            EXPECT_TRUE(waitFor([scope] { return scope->fadingCover() == nullptr; }));
    }
    // The desktop's light or dark preference, for the theme setting "system".
    SystemColorScheme& desktopScheme() const { return *scheme_; }
    AppRepository& settings() const { return *configuration_->repositoryProvider().app(); }

    // Saves a picture of the window when VANDREL_WIDGET_SAMPLES names a folder.
    void keepSample(const QString& name) const { test::keepSample(grabImage(root_.get()), name); }

    RecordingFileManager& files() const { return *files_; }
    RecordingUrlLauncher& links() const { return *links_; }

private:
    std::shared_ptr<IAppConfiguration> configuration_;
    std::shared_ptr<AppLocalization> localization_ = std::make_shared<AppLocalization>();
    std::shared_ptr<SystemColorScheme> scheme_ = std::make_shared<SystemColorScheme>(false);
    std::shared_ptr<RecordingFileManager> files_ = std::make_shared<RecordingFileManager>();
    std::shared_ptr<RecordingUrlLauncher> links_ = std::make_shared<RecordingUrlLauncher>();
    AppRouterConfig config_{true};
    AppRouterView* router_ = nullptr;
    std::unique_ptr<InheritedValue<IAppConfiguration>> root_;
};

// The first descendant of that type and object name.
template <class T>
T* findNamed(QWidget* root, const QString& name)
{
    for (T* found : descendants<T>(root))
        if (found->objectName() == name && found->isVisibleTo(root))
            return found;
    return nullptr;
}

} // namespace vandrel::test
