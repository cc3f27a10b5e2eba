#include "layout/views/layout_drag_overlay.h"
#include "layout/views/layout_resize_band.h"
#include "layout/views/layout_separator_overlay.h"
#include "layout/views/layout_stack.h"
#include "layout/views/layout_widget.h"

#include "layout_test_widgets.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>
#include <memory>

namespace vandrel {
namespace {

using test::bandAt;
using test::dragBand;
using test::near;
using test::sendMouse;
using test::testTheme;
using test::TestPanel;

class LayoutStackTest : public testing::Test {
protected:
    std::vector<std::shared_ptr<test::FixedPanel>> specs = test::editorPanels();
    std::vector<std::string> reported;
    QWidget window;
    LayoutStack* stack = nullptr;

    void SetUp() override
    {
        stack = new LayoutStack(
            LayoutConfiguration::defaultConfiguration(), test::testPanels(specs),
            [this](const LayoutConfigurationPtr& configuration) { reported.push_back(configuration->toJsonText()); },
            testTheme(), &window);
        stack->setGeometry(0, 0, 1200, 800);
        window.resize(1200, 800);
        window.show();
        test::settle();
    }

    QRect placeOf(const char* id) const { return stack->panel(id)->geometry(); }

    QImage render() const
    {
        QImage image(stack->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        stack->render(&image);
        return image;
    }
};

TEST_F(LayoutStackTest, PanelsStandAtTheirItemsPlacesWithSeparatorsBetweenNeighbours)
{
    EXPECT_EQ(placeOf("ToolOptionsPanel"), QRect(0, 0, 251, 400));
    EXPECT_EQ(placeOf("LayersPanel"), QRect(0, 400, 251, 400));
    EXPECT_EQ(placeOf("CanvasPanel"), QRect(251, 0, 697, 800));
    EXPECT_EQ(placeOf("ToolbarPanel"), QRect(948, 0, 52, 800));
    EXPECT_EQ(placeOf("HistoryPanel"), QRect(1000, 0, 200, 800));
    for (const char* id : LayoutPanelIds::all) {
        EXPECT_TRUE(stack->panel(id)->isVisible()) << id;
        EXPECT_EQ(stack->panel(id)->layoutRect(), placeOf(id));
        EXPECT_EQ(stack->panel(id)->parentWidget(), stack);
    }
    // One line in front of every child but the first: three in the row, one in the column.
    EXPECT_EQ(stack->separators().lines(),
              (std::vector<QRect>{QRect(0, 400, 251, 1), QRect(251, 0, 1, 800), QRect(948, 0, 1, 800),
                                  QRect(1000, 0, 1, 800)}));
    const QImage image = render();
    EXPECT_EQ(image.pixel(251, 300), 0xFF202020);
    EXPECT_EQ(image.pixel(100, 400), 0xFF202020);
    EXPECT_NE(image.pixel(252, 300), 0xFF202020u);

    // Every separator of the main row has a band with the left-right cursor.
    for (const int x : {251, 948, 1000}) {
        const LayoutResizeBand* band = bandAt(*stack, QPoint(x, 300));
        ASSERT_NE(band, nullptr) << x;
        EXPECT_EQ(band->geometry(), QRect(x - 2, 0, 4, 800));
        EXPECT_EQ(band->cursor().shape(), Qt::SizeHorCursor);
    }
    ASSERT_NE(bandAt(*stack, QPoint(100, 400)), nullptr);
    EXPECT_EQ(bandAt(*stack, QPoint(100, 400))->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_TRUE(reported.empty()); // laying out is no change
}

TEST_F(LayoutStackTest, DraggingTheBandBetweenCanvasAndToolbarResizesAndReportsEachStep)
{
    dragBand(*stack, QPoint(948, 300), {QPoint(10, 0)});
    EXPECT_EQ(placeOf("CanvasPanel"), QRect(251, 0, 707, 800));
    EXPECT_EQ(placeOf("ToolbarPanel"), QRect(958, 0, 52, 800));
    EXPECT_EQ(placeOf("HistoryPanel"), QRect(1010, 0, 190, 800));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(readLayoutConfiguration(reported.back())->toJsonText(), reported.back());

    // Further, past the history's minimum: the line stops there; one report per step.
    dragBand(*stack, QPoint(958, 300), {QPoint(50, 0), QPoint(100, 0), QPoint(0, 40)});
    EXPECT_EQ(placeOf("HistoryPanel"), QRect(1100, 0, 100, 800));
    EXPECT_EQ(placeOf("CanvasPanel").width(), 797);
    EXPECT_EQ(reported.size(), 3u); // the move along the line reports nothing

    // The stack lays the same tree out again at the same places.
    stack->resize(1200, 801);
    stack->resize(1200, 800);
    EXPECT_EQ(placeOf("CanvasPanel").width(), 797);
}

TEST_F(LayoutStackTest, APanelPickedUpByItsHandleDropsOnTheZoneUnderThePointer)
{
    auto* toolbar = static_cast<TestPanel*>(stack->panel("ToolbarPanel"));
    QWidget* handle = toolbar->handle();
    const QPoint grab(10, 10);
    sendMouse(handle, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(stack->isDraggingPanel()); // not before the pointer moves
    // Over the canvas, 48 below its top: its top inside zone (the outer edge zone is 32 high).
    const QPoint over(600, 48);
    sendMouse(handle, QEvent::MouseMove, handle->mapFrom(stack, over), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(stack->isDraggingPanel());
    const std::optional<std::size_t> zone = stack->hoveredDragTarget();
    ASSERT_TRUE(zone);
    EXPECT_EQ(stack->dragTargets()[*zone].alignment, LayoutDragTargetAlignment::topInside);
    EXPECT_EQ(stack->dragTargets()[*zone].rect, QRectF(251, 0, 697, 64));

    // The highlight runs up: accent at the zone's top edge, and the band of a lit zone hides.
    auto* overlay = &stack->dragOverlay();
    ASSERT_TRUE(test::waitFor([&] { return overlay->activation(*zone) == 1.0; }));
    const QImage lit = render();
    EXPECT_TRUE(near(lit.pixel(600, 0), 0xFF8CD1F6)) << std::hex << lit.pixel(600, 0);
    EXPECT_FALSE(near(lit.pixel(600, 63), 0xFF8CD1F6, 40));
    // Where the toolbar stood: an empty box in the panel colour.
    EXPECT_EQ(lit.pixel(970, 400), 0xFF535353);

    sendMouse(handle, QEvent::MouseButtonRelease, handle->mapFrom(stack, over), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(stack->isDraggingPanel());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(placeOf("ToolbarPanel"), QRect(252, 0, 748, 52));
    EXPECT_EQ(placeOf("CanvasPanel"), QRect(252, 52, 748, 748));
    EXPECT_EQ(toolbar->axis(), Axis::horizontal);
    EXPECT_EQ(test::shape(readLayoutConfiguration(reported.back())),
              "[[[[ToolOptionsPanel LayersPanel] [ToolbarPanel CanvasPanel] HistoryPanel]]]");
}

TEST_F(LayoutStackTest, EscapeOrAReleaseOverNoTakingZoneChangesNothing)
{
    auto* history = static_cast<TestPanel*>(stack->panel("HistoryPanel"));
    QWidget* handle = history->handle();
    sendMouse(handle, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, handle->mapFrom(stack, QPoint(600, 48)), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(stack->isDraggingPanel());
    auto* overlay = &stack->dragOverlay();
    // Over the separator in front of the toolbar: its band hides while the zone is lit.
    sendMouse(handle, QEvent::MouseMove, handle->mapFrom(stack, QPoint(948, 400)), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(stack->hoveredDragTarget());
    EXPECT_EQ(stack->dragTargets()[*stack->hoveredDragTarget()].rect, QRectF(932, 0, 32, 800));
    ASSERT_TRUE(test::waitFor([&] { return overlay->activation(*stack->hoveredDragTarget()) > 0.0; }));
    EXPECT_EQ(bandAt(*stack, QPoint(948, 400)), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(overlay, &escape);
    EXPECT_FALSE(stack->isDraggingPanel());
    sendMouse(handle, QEvent::MouseButtonRelease, handle->mapFrom(stack, QPoint(600, 48)), Qt::LeftButton,
              Qt::NoButton);

    // Released over its own place: every zone there refuses the panel itself.
    sendMouse(handle, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, handle->mapFrom(stack, QPoint(1100, 60)), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(stack->isDraggingPanel());
    EXPECT_FALSE(stack->hoveredDragTarget());
    sendMouse(handle, QEvent::MouseButtonRelease, handle->mapFrom(stack, QPoint(1100, 60)), Qt::LeftButton,
              Qt::NoButton);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(placeOf("HistoryPanel"), QRect(1000, 0, 200, 800));
    for (LayoutResizeBand* band : stack->resizeBands())
        EXPECT_TRUE(band->isVisible());
}

TEST(LayoutStackPanelsTest, APanelOfNoItemIsHiddenAndAnItemOfNoPanelLeavesItsPlaceEmpty)
{
    test::FixedPanel spare("SparePanel", LayoutConstraints{10, 10, 100, 10, 10, 100, 1, 1}, false);
    auto specs = test::editorPanels();
    std::vector<LayoutWidget*> panels;
    for (const auto& spec : specs)
        if (spec->id() != "HistoryPanel")
            panels.push_back(new TestPanel(*spec, Qt::gray));
    auto* sparePanel = new TestPanel(spare, Qt::red);
    panels.push_back(sparePanel);
    int reports = 0;
    QWidget window;
    auto* stack = new LayoutStack(LayoutConfiguration::defaultConfiguration(), panels,
                                  [&](const LayoutConfigurationPtr&) { ++reports; }, testTheme(), &window);
    stack->setGeometry(0, 0, 1200, 800);
    window.resize(1200, 800);
    window.show();
    test::settle();
    EXPECT_FALSE(sparePanel->isVisible());
    EXPECT_EQ(sparePanel->layoutItem(), nullptr);
    // The history's item has no panel: min 0, weight 0; it keeps its stored width.
    EXPECT_EQ(stack->panel("ToolbarPanel")->geometry(), QRect(948, 0, 52, 800));

    // A panel deleted by its owner is forgotten, not laid out from a dangling pointer.
    delete stack->panel("LayersPanel");
    stack->onConfigurationChange({});
    EXPECT_EQ(stack->panel("LayersPanel"), nullptr);
    EXPECT_EQ(reports, 1);
}

} // namespace
} // namespace vandrel
