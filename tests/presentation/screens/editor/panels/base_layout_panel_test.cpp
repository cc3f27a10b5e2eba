/*
 * Checks how a panel divides its rectangle between a title strip and its content, how the strip
 * enters the size constraints, and which colours are painted. The geometry tests size a panel
 * directly and read back its rectangles. The last test instead lays two panels out in a
 * `LayoutStack`, which brings the theme, and samples pixels from the grabbed images.
 */
#include "layout/views/layout_stack.h"
#include "presentation/screens/editor/panels/base_layout_panel.h"
#include "presentation/widgets/widget_test_support.h"

#include <gtest/gtest.h>

namespace vandrel::test {
namespace {

constexpr double inf = LayoutConstraints::unbounded;

// Giving a panel this function is what gives it a strip; panels built without one are all content.
BaseLayoutPanel::TitleFunction titled()
{
    return [](QWidget*) { return QStringLiteral("Inspector"); };
}

struct StripCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QSize size;
    MainAxisAlignment alignment;
    QRect strip;
    QRect content;
    bool text;
};

class PanelStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(PanelStripTest, TheTitleStripGoesOnTopOrToTheSideByTheRectangle)
{
    const StripCase& c = GetParam();
    BaseLayoutPanel panel("ToolOptionsPanel", LayoutConstraints{250, 250, inf, 200, 400, inf, 1, 1},
                          LayoutOrientation::vertical, titled());
    auto* content = new QWidget;
    panel.setContent(content);
    panel.resize(c.size);
    auto item = std::make_shared<LayoutConfigurationItem>(
        Axis::vertical, "ToolOptionsPanel", LayoutConfigurationItem::Options{.mainAxisAlignment = c.alignment});
    // The item carries the alignment that picks the side for a strip that does not fit on top.
    panel.setLayoutPlacement(item, QRect(QPoint(), c.size));
    EXPECT_EQ(panel.titleStripRect(), c.strip);
    EXPECT_EQ(content->geometry(), c.content);
    EXPECT_EQ(panel.showsTitleText(), c.text);
}

// The first two cases pin the height limit: at 121 the strip takes 26 off the top and leaves 95,
// at 120 it moves aside and leaves 300 - 26 = 274 of the width. In the last, `end` does not move a
// top strip, and a width of 119 drops the text.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, PanelStripTest,
    ::testing::Values(
        StripCase{"TallShowsTheTitleOnTop", {300, 121}, MainAxisAlignment::start, {0, 0, 300, 26}, {0, 26, 300, 95}, true},
        StripCase{"LowPutsAnEmptyStripLeft", {300, 120}, MainAxisAlignment::start, {0, 0, 26, 120}, {26, 0, 274, 120}, false},
        StripCase{"LowAtTheEndPutsItRight", {300, 120}, MainAxisAlignment::end, {274, 0, 26, 120}, {0, 0, 274, 120}, false},
        StripCase{"NarrowKeepsAnEmptyTopStrip", {119, 300}, MainAxisAlignment::end, {0, 0, 119, 26}, {0, 26, 119, 274}, false}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

TEST(BaseLayoutPanel, APanelWithoutTitleIsAllContent)
{
    BaseLayoutPanel panel("CanvasPanel", LayoutConstraints{350, 640, inf, 100, 480, inf, 10000, 10000},
                          LayoutOrientation::both);
    auto* content = new QWidget;
    panel.setContent(content);
    // A height of 60 would put a titled panel's strip at the side; here the content keeps the full
    // width.
    panel.resize(500, 60);
    panel.show();
    EXPECT_TRUE(panel.titleStripRect().isEmpty());
    EXPECT_EQ(content->geometry(), QRect(0, 0, 500, 60));
    EXPECT_EQ(panel.getConstraints(Axis::vertical), (LayoutConstraints{350, 640, inf, 100, 480, inf, 10000, 10000}));
}

TEST(BaseLayoutPanel, TheTitleStripCountsAlongTheAxisThatHoldsIt)
{
    // The unequal last values, 1 and 2, make their swap visible when the axis changes.
    const LayoutConstraints declared{250, 250, inf, 200, 400, inf, 1, 2};
    BaseLayoutPanel panel("ToolOptionsPanel", declared, LayoutOrientation::vertical, titled());
    // Upright: the strip adds to the height (the cross axis).
    EXPECT_EQ(panel.getConstraints(Axis::vertical), (LayoutConstraints{250, 250, inf, 226, 426, inf, 1, 2}));
    // Lying: the halves swap, and the strip adds to the width, now the main axis.
    EXPECT_EQ(panel.getConstraints(Axis::horizontal), (LayoutConstraints{226, 426, inf, 250, 250, inf, 2, 1}));
    // A panel that can never be taller than 120 has no room for the strip on top.
    BaseLayoutPanel low("Low", LayoutConstraints{50, 50, 50, 40, 40, 100, 1, 1}, LayoutOrientation::both, titled());
    // With a maximum height of 100 nothing is added: the 40 stays 40 rather than becoming 66.
    EXPECT_EQ(low.getConstraints(Axis::vertical), (LayoutConstraints{50, 50, 50, 40, 40, 100, 1, 1}));
    EXPECT_EQ(panel.declaredConstraints(), declared);
}

TEST(BaseLayoutPanel, PaintsThePanelAndStripColoursOfTheLayoutTheme)
{
    LayoutWidgetTheme theme;
    theme.panelColor = Color::fromQColor(QColor(10, 200, 30));
    theme.titleColor = Color::fromQColor(QColor(200, 10, 40));
    theme.titleStyle.color = theme.titleColor; // the text vanishes into its strip
    auto* panel = new BaseLayoutPanel("ToolOptionsPanel", LayoutConstraints{250, 250, inf, 200, 400, inf, 1, 1},
                                      LayoutOrientation::vertical, titled());
    auto* other = new BaseLayoutPanel("CanvasPanel", LayoutConstraints{350, 640, inf, 100, 480, inf, 10000, 10000},
                                      LayoutOrientation::both, {}, Color::fromQColor(QColor(255, 255, 255)));
    LayoutStack stack(LayoutConfiguration::defaultConfiguration(), {panel, other}, {}, theme);
    stack.resize(1000, 700);
    stack.show();
    settle();
    // Above 120 the strip lies on top, and the sample at y = 100 is inside the panel.
    ASSERT_GT(panel->height(), 150);
    const QImage picture = grabImage(panel);
    // Row 13 is the middle of the 26 high strip.
    EXPECT_EQ(picture.pixelColor(panel->width() / 2, 13).rgb(), QColor(200, 10, 40).rgb());
    // Below the strip, where no content was set to cover the panel's colour.
    EXPECT_EQ(picture.pixelColor(panel->width() / 2, 100).rgb(), QColor(10, 200, 30).rgb());
    EXPECT_EQ(grabImage(other).pixelColor(5, 5).rgb(), QColor(255, 255, 255).rgb()) << "a panel's own colour wins";
}

} // namespace
} // namespace vandrel::test
