#include "capture_test_support.h"
#include "presentation/screens/capture/items/color_crop_item.h"
#include "presentation/screens/capture/items/measure_crop_item.h"
#include "presentation/screens/capture/items/rect_crop_item.h"
#include "presentation/screens/capture/widget/lens_drawer.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

class CaptureItemsTest : public ::testing::Test {
protected:
    void start()
    {
        harness.start();
        pointer.target = &harness.canvas();
    }
    const std::vector<CropItemPtr>& items() const { return harness.state().cropItems.peek(); }
    template <class T>
    T& last() const
    {
        return static_cast<T&>(*items().back());
    }

    test::CaptureScreenHarness harness;
    test::Pointer pointer;
};

// --- regions --------------------------------------------------------------------------------------

TEST_F(CaptureItemsTest, ARegionIsDrawnTowardAnyDirectionAndStartsEmpty)
{
    start();
    pointer.press({200, 150});
    EXPECT_EQ(last<RectCropItem>().rect(), RectInt(200, 150, 200, 150));
    pointer.move({50, 100});
    pointer.release({50, 100});
    EXPECT_EQ(last<RectCropItem>().rect(), RectInt(50, 100, 200, 150));
}

TEST_F(CaptureItemsTest, HandlesSpanThePointerWithTheOppositeSideOfTheStartRectangle)
{
    start();
    pointer.drag({10, 10}, {110, 60});
    auto& rect = last<RectCropItem>();
    // bottom right dragged past the top-left corner: the region turns over.
    pointer.press({110, 60});
    pointer.move({0, 0});
    EXPECT_EQ(rect.rect(), RectInt(0, 0, 10, 10));
    pointer.move({110, 60});
    pointer.release({110, 60});
    // the bottom edge dragged above the top: only top and bottom change.
    pointer.drag({60, 60}, {60, 5});
    EXPECT_EQ(rect.rect(), RectInt(10, 5, 110, 10));
    // the right edge dragged onto the left one: an empty width there.
    pointer.drag({110, 7}, {10, 7});
    EXPECT_EQ(rect.rect(), RectInt(10, 5, 10, 10));
    EXPECT_EQ(rect.controls().size(), 8u);
}

// --- colour picks ---------------------------------------------------------------------------------

class ColorPlacementTest : public ::testing::Test {
protected:
    std::shared_ptr<ColorCropItem> pick(std::int64_t x, std::int64_t y, const Screenshot& screenshot)
    {
        auto item = std::make_shared<ColorCropItem>(counters, PointInt(x, y));
        items.push_back(item);
        item->placeLabel(&screenshot, items);
        return item;
    }

    CropItemCounters counters;
    std::vector<CropItemPtr> items;
};

TEST_F(ColorPlacementTest, TheLabelTakesTheFirstCornerThatFitsAndOverlapsNoOtherLabel)
{
    const Screenshot screen({test::display(0, 0, 1920, 1080, true)}, QImage(), QImage());
    const auto first = pick(500, 400, screen);
    EXPECT_EQ(first->alignment(), LabelAlignment::topLeft());
    EXPECT_EQ(first->rect(), QRectF(300, 300, 200, 100));
    // Near the top-left corner only the bottom-right corner stays on the display.
    EXPECT_EQ(pick(100, 50, screen)->alignment(), LabelAlignment::bottomRight());
    // Beside the first: its top-left label would overlap, the top-right one only touches it.
    EXPECT_EQ(pick(500, 420, screen)->alignment(), LabelAlignment::topRight());
}

TEST_F(ColorPlacementTest, DisplaysCountFromTheSmallestLeftAndTop)
{
    // A second display left of the primary one: the screenshot starts at its left edge.
    const Screenshot screen({test::display(0, 0, 1920, 1080, true), test::display(-1920, 0, 1920, 1080, false)},
                            QImage(), QImage());
    EXPECT_EQ(pick(20, 20, screen)->alignment(), LabelAlignment::bottomRight());
    EXPECT_EQ(displayRectInScreenshot(screen.displays()[0], screen.displays()), QRectF(1920, 0, 1920, 1080));
}

TEST_F(ColorPlacementTest, CrowdedCornersFallBackToTheLastOneOnTheDisplayAndRemovedLabelsDoNotCount)
{
    const Screenshot screen({test::display(0, 0, 1920, 1080, true)}, QImage(), QImage());
    // Four labels reach into the four corners around (1000, 500).
    for (const auto& [x, y] : {std::pair{950, 450}, std::pair{1150, 450}, std::pair{950, 650}, std::pair{1150, 650}})
        EXPECT_EQ(pick(x, y, screen)->alignment(), LabelAlignment::topLeft());
    const auto crowded = pick(1000, 500, screen);
    EXPECT_EQ(crowded->alignment(), LabelAlignment::bottomRight());
    // Once the labels above are removed, the top-left corner is free again.
    items[0]->setState();
    items[1]->setState();
    crowded->placeLabel(&screen, items);
    EXPECT_EQ(crowded->alignment(), LabelAlignment::topLeft());
    // Off every display only the overlap test decides.
    const auto outside = pick(5000, 5000, screen);
    EXPECT_EQ(outside->alignment(), LabelAlignment::topLeft());
}

// --- measuring lines ------------------------------------------------------------------------------

TEST_F(CaptureItemsTest, ShiftSnapsTheDraggedEndToFifteenDegreesAtThePointersDistance)
{
    start();
    struct Case {
        QPoint other;
        QPoint pointer;
        PointInt expected;
    };
    const Case cases[] = {
        {{100, 100}, {200, 130}, PointInt(201, 127)}, {{100, 100}, {200, 70}, PointInt(201, 73)},
        {{100, 100}, {103, 200}, PointInt(100, 200)}, {{10, 10}, {110, 60}, PointInt(107, 66)},
        {{100, 100}, {100, 100}, PointInt(100, 100)},
    };
    harness.presenter().onModePressed(3);
    for (const Case& c : cases) {
        pointer.modifiers = Qt::ShiftModifier;
        pointer.press(c.other);
        pointer.move(c.pointer);
        auto& line = last<MeasureCropItem>();
        EXPECT_EQ(line.line().b(), c.expected) << c.pointer.x() << "," << c.pointer.y();
        pointer.modifiers = Qt::NoModifier;
        pointer.move(c.pointer);
        EXPECT_EQ(line.line().b(), PointInt(c.pointer.x(), c.pointer.y()));
        pointer.release(c.pointer);
    }
}

TEST_F(CaptureItemsTest, TheLineHandleMovesBothEndsAndLosesToAnEndWithinReach)
{
    start();
    harness.presenter().onModePressed(3);
    pointer.drag({100, 300}, {500, 300});
    auto& line = last<MeasureCropItem>();
    ASSERT_EQ(items().size(), 1u);
    // 10 beside the middle grabs the line: both ends move by the pointer's travel.
    pointer.drag({300, 310}, {320, 350});
    EXPECT_EQ(line.line().a(), PointInt(120, 340));
    EXPECT_EQ(line.line().b(), PointInt(520, 340));
    // 16 beside it starts a new item.
    pointer.drag({300, 356}, {300, 390});
    EXPECT_EQ(items().size(), 2u);
    // 19 from end a and 3 from the segment: the end wins.
    auto hit = harness.presenter().cropItemController().getCropControl(PointInt(120 + 18, 343));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->second.get(), &line.a());
}

// --- lens -----------------------------------------------------------------------------------------

TEST_F(CaptureItemsTest, TheLensKeepsToThePrimaryDisplayAndChangesCorner)
{
    harness.interactor->displays = {test::display(0, 0, 1920, 1080, true)};
    harness.interactor->image = test::patternImage(1920, 1080);
    harness.interactor->mouse.set(1000, 500);
    start();
    EXPECT_EQ(harness.canvas().lens().corner(), LensDrawer::Corner::topLeft);
    LensDrawer& lens = harness.canvas().lens();
    struct Step {
        QPoint at;
        LensDrawer::Corner corner;
    };
    const Step steps[] = {
        {{300, 300}, LensDrawer::Corner::bottomLeft}, // 424 from the top-left corner
        {{300, 700}, LensDrawer::Corner::bottomLeft}, // between the two zones: stays
        {{100, 800}, LensDrawer::Corner::topLeft},    // near the bottom-left corner
        {{300, 700}, LensDrawer::Corner::topLeft},
    };
    for (const Step& step : steps) {
        pointer.move(step.at);
        EXPECT_EQ(lens.corner(), step.corner) << step.at.x() << "," << step.at.y();
    }
}

TEST(LensDisplayTest, ThePrimaryDisplayInScreenshotPixelsOrTheWholeScreenshot)
{
    const QImage image(3840, 1080, QImage::Format_RGB32);
    const Screenshot twoDisplays({test::display(-1920, 0, 1920, 1080, false), test::display(0, 0, 1920, 1080, true)},
                                 image, image);
    EXPECT_EQ(primaryDisplayRect(twoDisplays), QRect(1920, 0, 1920, 1080));
    const Screenshot noPrimary({test::display(0, 0, 1920, 1080, false), test::display(1920, 0, 1920, 1080, false)},
                               image, image);
    EXPECT_EQ(primaryDisplayRect(noPrimary), QRect(0, 0, 3840, 1080));
}

} // namespace
} // namespace vandrel
