/*
 * Drives the small controls and text helpers one behaviour at a time, mostly inside a
 * ThemedWindow. The usual path is to parent a control to the window, show it, then feed it mouse,
 * key, wheel or hover events and compare what its callbacks recorded or what its geometry says.
 * Effects that come through the event loop are awaited with waitFor, while a check with no wait in
 * front of it demands that the effect came within the call itself. The number, arrow and link
 * markup tests need no window and compare plain results.
 */
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_popup_menu.h"
#include "presentation/widgets/app_scrollbar.h"
#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/control_extensions.h"
#include "presentation/widgets/html_text.h"
#include "presentation/widgets/measure_layout.h"
#include "presentation/widgets/tap_expander.h"

#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace vandrel {
namespace {

using test::ThemedWindow;

// Counts what reaches it and where.
class Target : public QWidget {
public:
    std::vector<QPoint> presses;
    QSize sizeHint() const override { return QSize(10, 10); }

protected:
    // Leaves the event accepted, unlike QWidget's own handler, so a press on the child does not
    // travel on to its parent as well.
    void mousePressEvent(QMouseEvent* event) override { presses.push_back(event->position().toPoint()); }
};

TEST(TapExpanderTest, SmallChildTakesTapsInTheWholeBox)
{
    ThemedWindow window;
    auto* target = new Target;
    auto* expander = new TapExpander(QSizeF(24, 24), target, &window);
    window.showExposed();
    EXPECT_EQ(expander->size(), QSize(24, 24));
    // The 10 pixel child is centred: (24 - 10) / 2 = 7.
    EXPECT_EQ(target->geometry(), QRect(7, 7, 10, 10));
    test::RealMouse mouse;
    mouse.click(expander, QPoint(1, 1));
    mouse.click(expander, QPoint(9, 9));
    // (1, 1) misses the child and is delivered at its centre, (5, 5); (9, 9) hits it and keeps its
    // place, 9 - 7 = 2.
    EXPECT_EQ(target->presses, (std::vector<QPoint>{QPoint(5, 5), QPoint(2, 2)}));

    // A box smaller than the child gives way to the child's size hint.
    auto* exact = new TapExpander(QSizeF(0, 0), new Target, &window);
    EXPECT_EQ(exact->size(), QSize(10, 10));
}

TEST(MeasureLayoutTest, ReportsOncePerSizeWhileEnabled)
{
    ThemedWindow window;
    std::vector<QSize> reports;
    auto* child = new QWidget;
    auto* measure = new MeasureLayout([&](QSize s) { reports.push_back(s); }, child, &window);
    measure->setGeometry(0, 0, 50, 40);
    window.showExposed();
    ASSERT_TRUE(test::waitFor([&] { return !reports.empty(); }));
    test::runEventsFor(20);
    EXPECT_EQ(reports, std::vector<QSize>{QSize(50, 40)});

    measure->resize(60, 40);
    ASSERT_TRUE(test::waitFor([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports.back(), QSize(60, 40));

    measure->setMeasureEnabled(false);
    measure->resize(70, 40);
    test::runEventsFor(20);
    EXPECT_EQ(reports.size(), 2u);
}

TEST(NumberTextTest, MeasureAndFixedTexts)
{
    // One decimal at most, with no trailing ".0" and no minus on a rounded zero: 12.96 becomes
    // 13.0 and then "13", -0.04 becomes "0".
    const std::vector<std::pair<double, const char*>> measure = {
        {12.0, "12"}, {12.34, "12.3"}, {12.96, "13"}, {0.04, "0"}, {-0.04, "0"}, {-1.26, "-1.3"}};
    for (const auto& [value, text] : measure)
        EXPECT_EQ(toMeasureString(value), QString::fromLatin1(text)) << value;
    // Two decimals at most. Only zeros after the point are dropped, so 10 and 100 keep theirs, and
    // 0.125 rounds up to 0.13.
    const std::vector<std::pair<double, const char*>> fixed = {
        {1.50, "1.5"}, {2.00, "2"}, {10.0, "10"}, {3.0, "3"}, {0.125, "0.13"}, {100.0, "100"}};
    for (const auto& [value, text] : fixed)
        EXPECT_EQ(toStringAsFixedIfNeeded(value), QString::fromLatin1(text)) << value;
    // Scaled first and cut to whole numbers afterwards: 10.9 * 1.5 = 16.35 gives 16, where cutting
    // first would give 15; 3.3 * 1.5 = 4.95 gives 4, so nothing is rounded up.
    const auto p = toPosition(QPointF(10.9, 3.3), 1.5);
    EXPECT_EQ(p->x(), 16);
    EXPECT_EQ(p->y(), 4);
}

TEST(DrawArrowTest, TwoStrokesBackFromTheTip)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Strokes of length 10 at 45 degrees end about 7 pixels back and 7 to the side, near (23, 13)
    // and (23, 27), so (25, 15) and (25, 25) lie on them.
    drawArrow(painter, QPointF(0, 20), QPointF(30, 20), QPen(Qt::black, 1), M_PI / 4, 10);
    painter.end();
    // The strokes run up-left and down-left from the tip; nothing to the right of it.
    const auto inked = [&](int x, int y) {
        int dark = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                dark += qRed(image.pixel(x + dx, y + dy)) < 128;
        return dark > 0;
    };
    EXPECT_TRUE(inked(25, 15));
    EXPECT_TRUE(inked(25, 25));
    EXPECT_EQ(image.pixel(35, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 20), qRgb(255, 255, 255)) << "no shaft";
}

class PopupMenuTest : public testing::Test {
protected:
    ThemedWindow window{QSize(300, 200)};
    std::vector<std::string> ran;
    int closed = 0;

    AppMenuPopup* openAt(QPoint at)
    {
        // The AppPopupMenu is a local that is gone when this returns, while the popup stays open;
        // the actions reach the fixture through the captured this. Two items share the value
        // "copy", which EqualValuesRunTheFirstItem relies on.
        AppPopupMenu menu({{"copy", "Copy", [this] { ran.push_back("copy 1"); }},
                           {"copy", "Copy again", [this] { ran.push_back("copy 2"); }},
                           {"delete", "Delete", [this] { ran.push_back("delete"); }}});
        return menu.show(&window, at, [this] { ++closed; });
    }
};

TEST_F(PopupMenuTest, DismissedMenuRunsNothing)
{
    window.showExposed();
    // A closed popup may be deleted or only hidden; QPointer turns null in the first case, so the
    // check below can accept either.
    QPointer<AppMenuPopup> menu = openAt(QPoint(20, 20));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(menu.isNull() || (menu->isClosed() && menu->isHidden()));

    menu = openAt(QPoint(20, 20));
    test::RealMouse().click(&window, QPoint(280, 180));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(closed, 2);
}

TEST_F(PopupMenuTest, EqualValuesRunTheFirstItem)
{
    window.showExposed();
    AppMenuPopup* menu = openAt(QPoint(20, 20));
    ASSERT_EQ(menu->rows().size(), 3u);
    // The second row is clicked but the first action runs: the choice goes by value, and both rows
    // carry "copy".
    test::RealMouse().click(menu, menu->rowRect(1).center());
    EXPECT_EQ(ran, std::vector<std::string>{"copy 1"});
    EXPECT_EQ(closed, 1);
}

TEST_F(PopupMenuTest, OpensInsideTheWindowNearItsCorner)
{
    window.showExposed();
    AppMenuPopup* menu = openAt(QPoint(290, 190));
    // At (290, 190) only 10 pixels are left each way, less than one 32 pixel row, so the popup has
    // to be moved back in.
    EXPECT_TRUE(QRect(QPoint(), window.size()).contains(menu->geometry())) << menu->geometry().x();
    AppMenuPopup* second = openAt(QPoint(10, 10));
    EXPECT_EQ(second->pos(), QPoint(10, 10));
    EXPECT_EQ(menu->rowRect(0).height(), 32);
}

TEST(AppTooltipTest, NoMessageAddsNothing)
{
    ThemedWindow window;
    auto* child = new QWidget(&window);
    EXPECT_EQ(AppTooltip::attach(child, std::nullopt), nullptr);
    EXPECT_EQ(AppTooltip::of(child), nullptr);
    EXPECT_TRUE(child->children().isEmpty());
}

TEST(AppTooltipTest, ShowsBelowAfterRestingAndHidesAfterLeaving)
{
    ThemedWindow window;
    auto* child = new QWidget(&window);
    child->setGeometry(100, 40, 40, 20);
    AppTooltip* tip = AppTooltip::attach(child, QStringLiteral("Copy the colour"));
    ASSERT_NE(tip, nullptr);
    window.showExposed();
    // Sent straight to the child, so the result does not depend on where the pointer is. sendEvent
    // returns after handling, so the next check sees the state before the resting delay ends.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(child, &enter);
    EXPECT_FALSE(tip->isShown());
    ASSERT_TRUE(test::waitFor([&] { return tip->isShown(); }));
    EXPECT_GT(tip->bubble()->y(), 60) << "below the child";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(child, &leave);
    EXPECT_TRUE(tip->isShown()) << "hides 200 ms after leaving";
    ASSERT_TRUE(test::waitFor([&] { return !tip->isShown(); }));
}

TEST(AppScrollbarTest, PaddingComesWithScrollableContentAndStays)
{
    ThemedWindow window(QSize(200, 100));
    auto* list = new QListWidget;
    auto* framed = new AppScrollbar(list, &window);
    framed->setGeometry(0, 0, 200, 100);
    window.showExposed();
    EXPECT_EQ(list->width(), 200);
    EXPECT_FALSE(framed->scrollable().peek());

    for (int i = 0; i < 40; ++i)
        list->addItem(QStringLiteral("row %1").arg(i));
    ASSERT_TRUE(test::waitFor([&] { return framed->scrollable().peek(); }));
    const AppScrollbarTheme& theme = AppTheme::light()->scrollbar;
    // Track thickness plus the margin on both sides, cut to whole pixels.
    const int padding = static_cast<int>(theme.thickness + 2 * theme.crossAxisMargin);
    EXPECT_EQ(list->width(), 200 - padding);
    EXPECT_TRUE(framed->track()->isVisible());
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    list->clear();
    test::settle();
    EXPECT_EQ(list->width(), 200 - padding) << "the padding stays once given";
}

// A view made shorter than its content (a panel laid out as its window first shows): the resize is
// what finds the content scrollable, and the bar shows at once.
TEST(AppScrollbarTest, AResizeThatMakesTheContentScrollableShowsTheBar)
{
    ThemedWindow window(QSize(200, 100));
    // A column that takes the view's width, as the inspector's does, and sets its range on a resize.
    auto* column = new QScrollArea;
    column->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setMinimumHeight(90);
    column->setWidget(content);
    auto* framed = new AppScrollbar(column, &window);
    framed->setGeometry(0, 0, 200, 100);
    window.showExposed();
    ASSERT_FALSE(framed->scrollable().peek());

    framed->setGeometry(0, 0, 200, 80);
    // Checked with no wait: the 90 pixel content fits in 100 but not in 80, and the change must be
    // noticed inside setGeometry.
    ASSERT_TRUE(framed->scrollable().peek());
    const AppScrollbarTheme& theme = AppTheme::light()->scrollbar;
    const int padding = static_cast<int>(theme.thickness + 2 * theme.crossAxisMargin);
    EXPECT_EQ(column->width(), 200 - padding);
    EXPECT_TRUE(framed->track()->isVisible());
    EXPECT_EQ(framed->track()->geometry(), QRect(200 - padding, 0, padding, 80));
}

TEST(AppScrollbarTest, WheelScrollsSmoothlyToItsTarget)
{
    ThemedWindow window(QSize(200, 100));
    auto* list = new QListWidget;
    for (int i = 0; i < 100; ++i)
        list->addItem(QStringLiteral("row %1").arg(i));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* framed = new AppScrollbar(list, &window);
    framed->setGeometry(0, 0, 200, 100);
    window.showExposed();
    QScrollBar* model = list->verticalScrollBar();
    // One wheel notch (120) is worth three single steps; the negative delta scrolls down, so the
    // value rises from 0 to step.
    const int step = model->singleStep() * 3;
    QWheelEvent wheel(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_LT(model->value(), step) << "the step is animated";
    ASSERT_TRUE(test::waitFor([&] { return model->value() == step; }));
}

TEST(HtmlTextTest, LinksTakeTheLinkStyleAndOnlyACallbackMakesThemClickable)
{
    const TextStyle base = TextStyle().withColor(Color::fromArgb32(0xFF202020));
    const TextStyle link = TextStyle().withColor(Color::fromArgb32(0xFF40A7E3));
    const QString markup = HtmlText::styledMarkup(QStringLiteral("See <a href=\"https://x.org\">site</a>"), base, link);
    // 0x40, 0xA7, 0xE3 is 64, 167, 227, with alpha 255. The search stops after the colour, so
    // further style properties may follow.
    EXPECT_TRUE(markup.contains(QStringLiteral("<a style=\"color:rgba(64,167,227,255)")));

    HtmlText silent(QStringLiteral("<a href=\"x\">x</a>"), base, link);
    EXPECT_EQ(silent.textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_FALSE(silent.openExternalLinks());
    QString tapped;
    HtmlText active(QStringLiteral("<a href=\"x\">x</a>"), base, link, [&](const QString& t) { tapped = t; });
    EXPECT_TRUE(active.textInteractionFlags() & Qt::LinksAccessibleByMouse);
    // Emitting the signal by hand takes the place of a click and shows that the link's target
    // reaches the callback.
    emit active.linkActivated(QStringLiteral("x"));
    EXPECT_EQ(tapped, QStringLiteral("x"));
}

} // namespace
} // namespace vandrel
