/*
 * Checks that a view under a ThemeScope is built with the theme chosen in the settings, and that a
 * later change of the setting reaches it while the old look fades. Each test stores a theme before
 * makeScope(), whose view records the theme it reads and counts its builds. Changes made
 * afterwards arrive through the event loop, so the tests poll for them.
 */
#include "core/views/rebuildable_view.h"
#include "data/app_repository.h"
#include "data/database.h"
#include "data/settings_dao.h"
#include "platform/system_color_scheme.h"
#include "presentation/flow/theme_scope.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

namespace vandrel::test {
namespace {

class ThemeScopeTest : public ::testing::Test {
protected:
    ThemeScopeTest() { awaitTask(settings.load()); }

    // A scope over a view that reads the theme, shown.
    std::unique_ptr<ThemeScope> makeScope()
    {
        auto reader = std::make_unique<BuilderView>([this](QWidget* context) {
            seen = &AppTheme::of(context);
            ++builds;
            return std::make_unique<QWidget>();
        });
        // Taken before the move below, because reader is null once the scope has received the
        // view.
        view = reader.get();
        auto scope = std::make_unique<ThemeScope>(settings, scheme, std::move(reader));
        scope->resize(300, 200);
        scope->show();
        view->ensureBuilt();
        return scope;
    }

    AppRepository settings{std::make_shared<SettingsDAO>(Database::build(tempFolder()))};
    std::shared_ptr<SystemColorScheme> scheme = std::make_shared<SystemColorScheme>(false);
    BuilderView* view = nullptr;
    // Compared by address, so the tests rely on AppTheme::dark() and light() handing out one
    // shared instance each.
    const AppTheme* seen = nullptr;
    int builds = 0;
};

TEST_F(ThemeScopeTest, TheViewsFollowTheThemeSettingWithAShortCrossFade)
{
    settings.setTheme(AppThemeType::dark);
    std::unique_ptr<ThemeScope> scope = makeScope();
    EXPECT_EQ(seen, AppTheme::dark().get());
    EXPECT_EQ(scope->palette().color(QPalette::Window), AppTheme::dark()->palette().color(QPalette::Window));
    EXPECT_EQ(scope->font().pixelSize(), 14) << "the body text, in pixels";

    settings.setTheme(AppThemeType::light);
    ASSERT_TRUE(waitFor([&] { return seen == AppTheme::light().get(); }));
    EXPECT_EQ(scope->palette().color(QPalette::Window), AppTheme::light()->palette().color(QPalette::Window));
    ASSERT_NE(scope->fadingCover(), nullptr) << "the old look fades out";
    EXPECT_TRUE(waitFor([&] { return scope->fadingCover() == nullptr; }, 2000)) << "gone after 200 ms";
}

TEST_F(ThemeScopeTest, SystemReadsTheDesktopWhenTheSettingIsRead)
{
    scheme->setScheme(SystemColorScheme::Scheme::dark);
    settings.setTheme(AppThemeType::system);
    std::unique_ptr<ThemeScope> scope = makeScope();
    EXPECT_EQ(seen, AppTheme::dark().get());

    // The desktop alone changes nothing.
    const int before = builds;
    scheme->setScheme(SystemColorScheme::Scheme::light);
    // Gives a rebuild caused by the desktop time to happen, so the unchanged count means
    // something.
    runEventsFor(50);
    EXPECT_EQ(seen, AppTheme::dark().get());
    EXPECT_EQ(builds, before);

    // Until the setting is read again.
    settings.setTheme(AppThemeType::light);
    // The scheme was switched to light above, so system now resolves to light where the first read
    // gave dark.
    settings.setTheme(AppThemeType::system);
    ASSERT_TRUE(waitFor([&] { return seen == AppTheme::light().get(); }));
}

} // namespace
} // namespace vandrel::test
