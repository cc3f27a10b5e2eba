/*
 * Drives a real header bar inside a screen harness with real mouse clicks and checks what the rest
 * of the window sees: the stored theme, the open pages and the texts. The fixture's page builder
 * creates the header while the harness is being constructed, and the tests then reach the switch
 * and the settings button through its view. Calls to settle() let the effects of a click arrive
 * before anything is checked.
 */
#include "presentation/components/header_bar/header_bar_component.h"
#include "presentation/components/header_bar/header_bar_component_view.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_button_switch.h"
#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/test_configuration.h"

#include <gtest/gtest.h>

#include <QAnimationDriver>
#include <QVBoxLayout>

namespace vandrel::test {
namespace {

// Animations advance only when the test says so: "still sliding" must not depend on how fast the
// machine runs the events in between.
class HeaderBarHeldAnimations : public QAnimationDriver {
public:
    HeaderBarHeldAnimations() { install(); }
    ~HeaderBarHeldAnimations() override { uninstall(); }
    // The clock stands still, so a started animation never reaches its end while this driver is
    // installed.
    qint64 elapsed() const override { return 0; }
};

// The editor route holds a header bar, as the editor hands it to the title bar.
class HeaderBarTest : public ::testing::Test {
protected:
    HeaderBarTest()
        : harness({{pages::editor,
                    [this](const PageRouteInfo&) {
                        auto editor = std::make_unique<QWidget>();
                        auto* layout = new QVBoxLayout(editor.get());
                        // The raw pointer stays usable because adding the header to the layout
                        // makes it a child of the editor, which is handed over to the harness.
                        header = new HeaderBarComponent;
                        header->setFixedHeight(38);
                        layout->addWidget(header);
                        layout->addStretch(1);
                        return editor;
                    }}},
                  configuration)
    {
        // Gives null if the header has a different view; the first test asserts on that.
        view = dynamic_cast<HeaderBarComponentView*>(header->view());
    }

    QString title() const { return findNamed<QLabel>(header, "headerTitle")->text(); }
    QString tooltipOf(QWidget* widget) const
    {
        // A widget without a tooltip gives an empty text, so a comparison fails instead of the
        // test crashing.
        AppTooltip* tooltip = AppTooltip::of(widget);
        return tooltip ? tooltip->message() : QString();
    }

    // The order of these members matters. The harness constructor uses configuration and runs the
    // page builder, which sets header. If header were declared after harness, its own initializer
    // would set it back to null.
    std::shared_ptr<TestConfiguration> configuration = std::make_shared<TestConfiguration>();
    HeaderBarComponent* header = nullptr;
    ScreenHarness harness;
    HeaderBarComponentView* view = nullptr;
};

TEST_F(HeaderBarTest, OnADarkDesktopTheSwitchShowsOnAndATapStoresLightForTheWholeWindow)
{
    ASSERT_NE(view, nullptr);
    harness.desktopScheme().setScheme(SystemColorScheme::Scheme::dark);
    // Leaving system and coming back makes the theme be worked out again, now with the dark
    // desktop.
    harness.setTheme(AppThemeType::light);
    harness.setTheme(AppThemeType::system); // read again: the desktop is dark now
    ASSERT_TRUE(AppTheme::of(harness.top()).isDark());
    AppButtonSwitch* themeSwitch = view->themeSwitch();
    ASSERT_NE(themeSwitch, nullptr);
    // The switch shows the brightness in force, not the stored choice, which is still system.
    EXPECT_TRUE(themeSwitch->value());
    harness.keepSample("header_bar_dark");

    // Installed before the click, so the slide starts on the stopped clock and isSliding() below
    // holds on a slow machine too.
    HeaderBarHeldAnimations held;
    QTest::mouseClick(themeSwitch, Qt::LeftButton);
    settle();
    EXPECT_EQ(harness.settings().themeObs.peek(), AppThemeType::light);
    EXPECT_FALSE(AppTheme::of(harness.top()).isDark());
    EXPECT_EQ(view->themeSwitch(), themeSwitch) << "the same switch, sliding";
    EXPECT_FALSE(themeSwitch->value());
    EXPECT_TRUE(themeSwitch->isSliding());

    // This click lands while the first slide is still held. The switch goes back to on, and that
    // is stored as an explicit dark.
    QTest::mouseClick(themeSwitch, Qt::LeftButton);
    settle();
    EXPECT_EQ(harness.settings().themeObs.peek(), AppThemeType::dark) << "never system";
}

TEST_F(HeaderBarTest, SettingsOpensAboveTheEditorAndClosingReturnsToTheSameEditor)
{
    // Kept to show that closing the settings uncovers the same editor widget and does not build a
    // new one.
    QWidget* editor = harness.top();
    QTest::mouseClick(view->settingsButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(harness.pageNames(), (std::vector<QString>{pages::editor, pages::settings}));
    harness.router().pop();
    settle();
    EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor});
    EXPECT_EQ(harness.top(), editor);
    EXPECT_EQ(header->view(), view);
}

TEST_F(HeaderBarTest, LanguageSwitchRelabelsTheTitleAndBothTooltipsAtOnce)
{
    // The app's name is the same in both languages, so the title is checked to stay while the
    // tooltips change.
    harness.setLanguage(Locale{"en", std::nullopt});
    EXPECT_EQ(title(), "Vandrel");
    EXPECT_EQ(tooltipOf(view->themeSwitch()), "Theme");
    EXPECT_EQ(tooltipOf(view->settingsButton()), "Settings");
    harness.setLanguage(Locale{"ru", std::nullopt});
    EXPECT_EQ(tooltipOf(view->themeSwitch()), QString::fromUtf8("Тема"));
    EXPECT_EQ(tooltipOf(view->settingsButton()), QString::fromUtf8("Настройки"));
    EXPECT_EQ(title(), "Vandrel");
}

} // namespace
} // namespace vandrel::test
