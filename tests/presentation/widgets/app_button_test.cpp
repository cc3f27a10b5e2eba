/*
 * Exercises the buttons with simulated mouse events and checks their callbacks, widget states,
 * sizes and painted colours. The fixture holds a themed window, a clock the tests move by hand and
 * a log of callbacks; makeButton() ties a button to all three. Tests of animated changes look at
 * the state right after the trigger, then wait for the animation to end and look again. The switch
 * at the end has a window of its own and reports the value it wants instead of taking it.
 */
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_button_switch.h"
#include "presentation/widgets/app_vector.h"

#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>

namespace vandrel {
namespace {

using test::FakeClock;
using test::ThemedWindow;
using test::sendMouse;

class AppButtonTest : public testing::Test {
protected:
    ThemedWindow window;
    FakeClock clock;
    std::vector<std::string> calls;

    // The button is 100 x 32 at (20, 20), so the point (50, 16) used by the tests is its centre.
    // It reads the fake clock, and without the double handler each tap is expected to report
    // "pressed".
    AppButton* makeButton(bool withDouble)
    {
        auto* button = new AppButton(AppButtonType::normal, &window);
        button->setText(QStringLiteral("Open"));
        button->setGeometry(20, 20, 100, 32);
        button->setClock(clock.fn());
        button->setOnPressed([this] { calls.push_back("pressed"); });
        if (withDouble)
            button->setOnDoublePressed([this] { calls.push_back("double"); });
        return button;
    }
};

struct TapCase {
    bool withDouble;
    // One entry fewer than there are taps: {300, 300} stands for three.
    std::vector<qint64> gaps; // before each tap after the first
    std::vector<std::string> expected;
};

TEST_F(AppButtonTest, DoubleTapsAreTimedByTheButton)
{
    // The first tap is reported at once and not held back for a possible second. A gap of 499
    // still makes a double tap and 500 no longer does. After a double tap the count starts over,
    // so the third tap of {300, 300} is "pressed" again.
    const std::vector<TapCase> cases = {
        {true, {300}, {"pressed", "double"}},
        {true, {300, 300}, {"pressed", "double", "pressed"}},
        {false, {300}, {"pressed", "pressed"}},
        {true, {500}, {"pressed", "pressed"}},
        {true, {499}, {"pressed", "double"}},
    };
    window.showExposed();
    test::RealMouse mouse;
    for (const TapCase& c : cases) {
        calls.clear();
        AppButton* button = makeButton(c.withDouble);
        button->show();
        mouse.click(button, QPoint(50, 16));
        for (qint64 gap : c.gaps) {
            // Moved before the click, so the button sees exactly this gap since the previous tap.
            clock.now += gap;
            // Quick clicks reach the button as press, double click, release: all count as taps.
            mouse.click(button, QPoint(50, 16), static_cast<int>(gap));
        }
        EXPECT_EQ(calls, c.expected) << "double: " << c.withDouble << ", taps: " << c.gaps.size() + 1;
        clock.now += 10'000;
        // Removed before the next row puts its own button in the same place.
        delete button;
    }
}

TEST_F(AppButtonTest, PressedLookHeldUntilItsAnimationEnds)
{
    window.showExposed();
    // The icon style has a pressed fill, so a press animates.
    auto* button = new AppButtonIcon(AppVectorAsset::add, 32, 32, &window);
    button->move(10, 10);
    button->show();
    test::settle();
    sendMouse(button, QEvent::MouseButtonPress, QPointF(16, 16));
    // Without a running animation the release below would have nothing to wait for, and the test
    // would show nothing.
    ASSERT_TRUE(button->isAnimating());
    sendMouse(button, QEvent::MouseButtonRelease, QPointF(16, 16));
    EXPECT_TRUE(button->states().has(WidgetState::pressed)) << "released before the animation ended";
    ASSERT_TRUE(test::waitFor([&] { return !button->isAnimating(); }));
    EXPECT_FALSE(button->states().has(WidgetState::pressed));
}

TEST_F(AppButtonTest, DisablingDropsHoverFocusAndPressAndLetsThePointerThrough)
{
    // Created before the button, so it lies below it in the stacking order.
    auto* beneath = new QWidget(&window);
    beneath->setGeometry(0, 0, 200, 100);
    beneath->setCursor(Qt::IBeamCursor);
    AppButton* button = makeButton(false);
    window.showExposed();
    QTest::mouseMove(button, QPoint(50, 16));
    button->setFocus();
    // Not followed by a release, so the button is disabled in the middle of a press. That press
    // must not count later: the single "pressed" at the end comes from the click after enabling.
    sendMouse(button, QEvent::MouseButtonPress, QPointF(50, 16));
    ASSERT_TRUE(button->states().has(WidgetState::hovered));
    ASSERT_TRUE(button->states().has(WidgetState::focused));
    ASSERT_TRUE(button->states().has(WidgetState::pressed));

    button->setEnabled(false);
    EXPECT_EQ(button->states(), WidgetStates({WidgetState::disabled}));
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The button's centre in window coordinates, (20, 20) + (50, 16). childAt() passes over
    // widgets that are transparent for mouse events and so finds the one below.
    EXPECT_EQ(window.childAt(QPoint(70, 36)), beneath) << "the pointer reaches the view beneath";
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    button->setEnabled(true);
    // Enabling brings back neither hover, focus nor press, although the pointer hasn't moved.
    EXPECT_EQ(button->states(), WidgetStates());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 16));
    EXPECT_EQ(calls, std::vector<std::string>{"pressed"});
}

TEST_F(AppButtonTest, SizeFollowsContentPaddingAndFixedWidth)
{
    AppButtonTheme padded;
    padded.padding = QMarginsF(8, 6, 8, 6);
    auto* label = new QLabel(QStringLiteral("x"));
    // A fixed size keeps font metrics out of the sums: 40 + 8 + 8 = 56 wide and 20 + 6 + 6 = 32
    // high.
    label->setFixedSize(40, 20);
    auto* button = new AppButton(AppButtonType::normal, &window);
    button->setTheme(padded);
    button->setChild(label);
    EXPECT_EQ(button->sizeHint(), QSize(56, 32));

    // A fixed width replaces the width of the content, here 24 instead of 56, until the theme's
    // minimum of 30 overrules it below.
    button->setButtonWidth(24);
    EXPECT_EQ(button->sizeHint().width(), 24);
    AppButtonIconTheme wide;
    wide.minimumSize = QSizeF(30, 10);
    button->setTheme(wide);
    EXPECT_EQ(button->sizeHint().width(), 30) << "the minimum width wins over a smaller fixed width";
}

TEST_F(AppButtonTest, BorderOnlyWithBothColourAndWidth)
{
    window.showExposed();
    // Paints one button and returns the pixel at its left edge, halfway down. A border 2 wide
    // covers that pixel; without a border the white fill shows there.
    const auto paintWith = [&](std::optional<double> width, bool colour) {
        AppButtonTheme theme;
        // Square corners leave the left edge straight.
        theme.radius = 0.0;
        theme.backgroundColor = AppWidgetStateProperty<Color>::all(Color::white());
        theme.borderWidth = width;
        if (colour)
            theme.borderColor = AppWidgetStateProperty<Color>::all(Color::fromArgb32(0xFFFF0000));
        auto button = std::make_unique<AppButton>(AppButtonType::normal, &window);
        button->setTheme(theme);
        button->setGeometry(0, 0, 40, 20);
        button->show();
        return test::grabImage(button.get()).pixel(0, 10);
    };
    EXPECT_TRUE(test::near(paintWith(2.0, true), 0xFFFF0000));
    EXPECT_TRUE(test::near(paintWith(std::nullopt, true), 0xFFFFFFFF));
    EXPECT_TRUE(test::near(paintWith(2.0, false), 0xFFFFFFFF));
}

TEST_F(AppButtonTest, IconColourShownAtOnceFirstAndAnimatedAfter)
{
    window.showExposed();
    auto* button = new AppButtonIcon(AppVectorAsset::add, 32, 32, &window);
    button->show();
    const AppButtonIconTheme& style = AppTheme::light()->buttonIconStyle;
    EXPECT_FALSE(button->isColorAnimating());
    EXPECT_EQ(button->shownIconColor(), style.iconColor.resolve({}));

    button->setSelected(true);
    EXPECT_TRUE(button->isColorAnimating());
    // iconColor() is the target and changes at once, while shownIconColor() gets there when the
    // animation ends.
    EXPECT_EQ(button->iconColor(), style.iconColor.resolve({WidgetState::selected}));
    ASSERT_TRUE(test::waitFor([&] { return !button->isColorAnimating(); }));
    EXPECT_EQ(button->shownIconColor()->toQColor(), style.iconColor.resolve({WidgetState::selected})->toQColor());
}

TEST_F(AppButtonTest, IconsInsideTakeTheTextColourUnlessGivenTheirOwn)
{
    AppButtonTheme theme;
    theme.textStyle = TextStyle().withColor(Color::fromArgb32(0xFF102030));
    auto* button = new AppButton(AppButtonType::normal, &window);
    button->setTheme(theme);
    auto* box = new QWidget;
    // Without a colour of its own the icon takes the button's text colour, even though it sits
    // inside a plain box and not directly in the button.
    auto* plain = new AppVector(AppVectorAsset::add, std::nullopt, 24, 24, box);
    auto* own = new AppVector(AppVectorAsset::add, Color::fromArgb32(0xFFFF0000), 24, 24, box);
    button->setChild(box);
    EXPECT_EQ(plain->effectiveColor(), Color::fromArgb32(0xFF102030));
    EXPECT_EQ(own->effectiveColor(), Color::fromArgb32(0xFFFF0000));
}

TEST_F(AppButtonTest, SecondaryPressReportsTheWindowPositionAndChangesNoState)
{
    AppButton* button = makeButton(false);
    std::optional<QPointF> at;
    button->setOnSecondaryDown([&](QPointF p) { at = p; });
    window.showExposed();
    sendMouse(button, QEvent::MouseButtonPress, QPointF(5, 6), Qt::RightButton);
    ASSERT_TRUE(at);
    // Local (5, 6) plus the button's position (20, 20).
    EXPECT_EQ(*at, QPointF(25, 26));
    EXPECT_FALSE(button->states().has(WidgetState::pressed));
    EXPECT_TRUE(calls.empty());
}

TEST(AppButtonSwitchTest, TapAsksForTheOppositeAndMovesOnlyWhenTold)
{
    ThemedWindow window;
    std::vector<bool> asked;
    auto* toggle = new AppButtonSwitch(false, [&](bool v) { asked.push_back(v); }, {}, &window);
    window.showExposed();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(22, 12));
    // The click asks for true, yet the thumb stays at 3: the owner decides, and setValue() is what
    // moves it.
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(toggle->isSliding());
    EXPECT_EQ(toggle->thumbRect().left(), 3.0);

    toggle->setValue(true);
    EXPECT_TRUE(toggle->isSliding());
    ASSERT_TRUE(test::waitFor([&] { return !toggle->isSliding(); }));
    // Slid by 20 pixels, from 3 to 23, within the switch's width of 44.
    EXPECT_EQ(toggle->thumbRect().left(), 23.0);
    EXPECT_EQ(toggle->size(), QSize(44, 24));
}

} // namespace
} // namespace vandrel
