#include "layout/layout_stack_math.h"

#include "layout_test_panels.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace vandrel {
namespace {

using test::inf;
using Item = LayoutConfigurationItem;

TEST(LayoutConstraintsTest, InvertSwapsTriplesAndWeightsAndEqualityIgnoresWeights)
{
    const LayoutConstraints c{1, 2, 3, 4, 5, inf, 7, 8};
    const LayoutConstraints i = c.invert();
    EXPECT_EQ(i.minMainAxisSize, 4);
    EXPECT_EQ(i.maxMainAxisSize, inf);
    EXPECT_EQ(i.maxCrossAxisSize, 3);
    EXPECT_EQ(i.mainAxisWeight, 8);
    EXPECT_EQ(i.crossAxisWeight, 7);
    EXPECT_EQ(i.invert(), c);

    const LayoutConstraints reweighed{1, 2, 3, 4, 5, inf, 0, 0};
    EXPECT_EQ(reweighed, c);
    EXPECT_EQ(std::hash<LayoutConstraints>{}(reweighed), std::hash<LayoutConstraints>{}(c));
    EXPECT_NE((LayoutConstraints{1, 2, 3, 4, 5, 6, 7, 8}), c);
    EXPECT_EQ(c.toString(), "LayoutConstrains{minMainAxisSize: 1.0, preferredMainAxisSize: 2.0, maxMainAxisSize: "
                            "3.0, minCrossAxisSize: 4.0, preferredCrossAxisSize: 5.0, maxCrossAxisSize: Infinity}");
}

// The editor's tree in three areas: every panel's place.
TEST(LayoutStackMathTest, TheDefaultTreeLaysOutAsInTheWorkedExamples)
{
    struct Case {
        std::int64_t width, height;
        LayoutRect toolOptions, layers, canvas, toolbar, history;
    };
    const Case cases[] = {
        // 58 pixels free after the first placement: the column (weight 1) gets one, the canvas 57.
        {1200, 800, {0, 0, 251, 400}, {0, 400, 251, 400}, {251, 0, 697, 800}, {948, 0, 52, 800}, {1000, 0, 200, 800}},
        {1920, 1040, {0, 0, 251, 520}, {0, 520, 251, 520}, {251, 0, 1417, 1040}, {1668, 0, 52, 1040},
         {1720, 0, 200, 1040}},
        // The minimums (752) do not fit: the last 52 pixels lie beyond the right edge.
        {700, 800, {0, 0, 250, 400}, {0, 400, 250, 400}, {250, 0, 350, 800}, {600, 0, 52, 800}, {652, 0, 100, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        test::EditorLayout layout;
        layout.layout(c.width, c.height);
        EXPECT_EQ(layout.place("ToolOptionsPanel"), c.toolOptions);
        EXPECT_EQ(layout.place("LayersPanel"), c.layers);
        EXPECT_EQ(layout.place("CanvasPanel"), c.canvas);
        EXPECT_EQ(layout.place("ToolbarPanel"), c.toolbar);
        EXPECT_EQ(layout.place("HistoryPanel"), c.history);
        // The overflow is the root level's: the root's group keeps its minimum.
        EXPECT_EQ(layout.place(layout.top()).width, std::max<std::int64_t>(c.width, 752));

        // The written-back sizes reproduce the same places.
        layout.layout(c.width, c.height);
        EXPECT_EQ(layout.place("CanvasPanel"), c.canvas);
        EXPECT_EQ(layout.place("LayersPanel"), c.layers);
        EXPECT_EQ(layout.item("CanvasPanel")->mainAxisSize, static_cast<double>(c.canvas.height));
        EXPECT_EQ(layout.item("CanvasPanel")->crossAxisSize, static_cast<double>(c.canvas.width));
    }
}

TEST(LayoutStackMathTest, GroupConstraintsSumAlongAndTakeTheTightestAcross)
{
    test::EditorLayout layout;
    // Along the column: the two titled panels' heights (200 + 26 each).
    EXPECT_EQ(layout.math.calcConstraints(layout.column(), Axis::vertical),
              (LayoutConstraintsResult{452, inf, 852, 2}));
    // Across the column: the largest minimum and preferred width.
    EXPECT_EQ(layout.math.calcConstraints(layout.column(), Axis::horizontal),
              (LayoutConstraintsResult{250, inf, 250, 1}));
    // The toolbar's fixed width caps the row's maximum sum at nothing finite (the others are open).
    EXPECT_EQ(layout.math.calcConstraints(layout.row(), Axis::horizontal),
              (LayoutConstraintsResult{752, inf, 1142, 10003}));
    // Across the row the toolbar's height minimum (312) wins.
    EXPECT_EQ(layout.math.calcConstraints(layout.row(), Axis::vertical).min, 452);
    // Across a group whose maximum falls below its minimum, the minimum is all three.
    auto toolbar = std::make_shared<Item>(Axis::vertical, "ToolbarPanel");
    auto canvas = std::make_shared<Item>(Axis::vertical, "CanvasPanel");
    auto column = std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{toolbar, canvas});
    auto root = std::make_shared<LayoutConfiguration>(Axis::horizontal, column);
    EXPECT_EQ(layout.math.calcConstraints(*column, Axis::horizontal), (LayoutConstraintsResult{350, 350, 350, 10000}));
    EXPECT_EQ(layout.math.calcSize(*column, Axis::horizontal), inf);
}

TEST(LayoutStackMathTest, AnItemWithoutAPanelTakesNoSurplusAndKeepsItsStoredSize)
{
    LayoutStackMath math;
    auto stranger = std::make_shared<Item>(Axis::vertical, "Stranger", Item::Options{true, Item::unset, 120.0});
    auto unknown = std::make_shared<Item>(Axis::vertical, "Unknown");
    auto row = std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{stranger, unknown});
    auto root = std::make_shared<LayoutConfiguration>(
        Axis::vertical, row); // the root's group runs across the root: a row
    EXPECT_EQ(math.calcConstraints(*stranger, Axis::horizontal), (LayoutConstraintsResult{0, inf, 0, 0}));
    math.calcPositions(root, LayoutRect(0, 0, 500, 100));
    EXPECT_EQ(math.positionOf(*stranger)->width, 120);
    // Unset and without weight: its preferred size, 0.
    EXPECT_EQ(math.positionOf(*unknown)->left, 120);
    EXPECT_EQ(math.positionOf(*unknown)->width, 0);
}

TEST(LayoutStackMathTest, ChildrenWithAFiniteMaximumShareTheRestByPreferredSizeOrEvenly)
{
    test::FixedPanel small("small", LayoutConstraints{10, 10, 40, 0, 0, inf, 1, 1}, false);
    test::FixedPanel large("large", LayoutConstraints{10, 30, 40, 0, 0, inf, 1, 1}, false);
    test::FixedPanel none("none", LayoutConstraints{0, 0, 40, 0, 0, inf, 1, 1}, false);
    LayoutStackMath math({{"small", &small}, {"large", &large}, {"none", &none}});
    auto build = [](const char* first, const char* second) {
        auto a = std::make_shared<Item>(Axis::vertical, first);
        auto b = std::make_shared<Item>(Axis::vertical, second);
        auto root = std::make_shared<LayoutConfiguration>(
            Axis::vertical, std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{a, b}));
        return std::tuple{root, a, b};
    };
    {
        // 60 free over preferred 10 and 30: 15 and 45 (the last takes the rest), past their maximum.
        auto [root, a, b] = build("small", "large");
        math.calcPositions(root, LayoutRect(0, 0, 100, 10));
        EXPECT_EQ(math.positionOf(*a)->width, 25);
        EXPECT_EQ(math.positionOf(*b)->width, 75);
        // Shrinking below the minimum as well (-55: -14 and the rest, -41); a negative size shows as 0.
        math.calcPositions(root, LayoutRect(0, 0, 10, 10));
        EXPECT_EQ(math.positionOf(*a)->width, 11);
        EXPECT_EQ(math.positionOf(*b)->width, 0);
    }
    {
        // Preferred sizes summing to 0 split evenly instead of dividing by zero.
        auto [root, a, b] = build("none", "none");
        math.calcPositions(root, LayoutRect(0, 0, 101, 10));
        EXPECT_EQ(math.positionOf(*a)->width, 51);
        EXPECT_EQ(math.positionOf(*b)->width, 50);
        EXPECT_TRUE(std::isfinite(a->crossAxisSize));
    }
}

TEST(LayoutStackMathTest, DragDeltaSpreadsOverNeighboursAsFarAsTheyHaveRoom)
{
    test::FixedPanel panel("p", LayoutConstraints{10, 10, inf, 0, 0, inf, 1, 1}, false);
    LayoutStackMath math({{"p", &panel}});
    auto a = std::make_shared<Item>(Axis::vertical, "p", Item::Options{true, Item::unset, 16.0});
    auto b = std::make_shared<Item>(Axis::vertical, "p", Item::Options{true, Item::unset, 30.0});
    auto c = std::make_shared<Item>(Axis::vertical, "p", Item::Options{true, Item::unset, 40.0});
    auto row = std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{a, b, c});
    auto root = std::make_shared<LayoutConfiguration>(Axis::vertical, row);

    // Shrinking by 10 from the first: room 6 there, 20 in the next.
    EXPECT_EQ(math.calcDragDelta(*row, 0, true, -10), (LayoutStackMath::Deltas{{0, -6}, {1, -4}}));
    // Running out of children gives less than asked.
    EXPECT_EQ(math.calcDragDelta(*row, 1, false, -100), (LayoutStackMath::Deltas{{1, -20}, {0, -6}}));
    // Growing is unbounded here.
    EXPECT_EQ(math.calcDragDelta(*row, 2, false, 5), (LayoutStackMath::Deltas{{2, 5}}));
    EXPECT_TRUE(math.calcDragDelta(*row, 3, true, 5).empty());

    // A separator drag toward the back side stops when the back side is at its minimum.
    math.onDragMove(*row, 1, 100);
    EXPECT_EQ(a->crossAxisSize, 16 + 50);
    EXPECT_EQ(b->crossAxisSize, 10);
    EXPECT_EQ(c->crossAxisSize, 10);
    math.onDragMove(*row, 1, 0);
    EXPECT_EQ(a->crossAxisSize, 66);
}

TEST(LayoutStackMathTest, ResizeChildChangesSetSizesAndRelaysGroupsAlongTheirAxis)
{
    test::EditorLayout layout;
    auto unsetItem = std::make_shared<Item>(Axis::vertical, "CanvasPanel");
    layout.math.resizeChild(unsetItem, Axis::horizontal, 10);
    EXPECT_EQ(unsetItem->crossAxisSize, Item::unset);

    layout.layout(1200, 800);
    // Across the column: each of its items widens.
    layout.math.resizeChild(layout.row().childAt(0), Axis::horizontal, 9);
    EXPECT_EQ(layout.item("ToolOptionsPanel")->crossAxisSize, 260);
    EXPECT_EQ(layout.item("LayersPanel")->crossAxisSize, 260);
    // Along the column: it is laid out again 30 taller; its items end at the new extents.
    layout.math.resizeChild(layout.row().childAt(0), Axis::vertical, 30);
    EXPECT_EQ(layout.place(layout.column()).height, 830);
    EXPECT_EQ(layout.item("ToolOptionsPanel")->mainAxisSize + layout.item("LayersPanel")->mainAxisSize, 830);
    EXPECT_EQ(layout.item("CanvasPanel")->mainAxisSize, 800);
}

TEST(LayoutStackMathTest, TheBandBetweenCanvasAndToolbarWidensTheCanvasAtTheHistorysExpense)
{
    test::EditorLayout layout;
    layout.layout(1200, 800);
    LayoutConfigurationGroup& row = layout.row();
    // Every separator of the main row can resize: the column in front of them can change width.
    for (std::size_t i = 1; i < row.childCount(); ++i)
        EXPECT_TRUE(layout.math.canChangeSize(*row.childAt(0), Axis::horizontal));

    layout.math.onDragMove(row, 2, 10);
    layout.layout(1200, 800);
    EXPECT_EQ(layout.place("CanvasPanel").width, 707);
    EXPECT_EQ(layout.place("ToolbarPanel"), LayoutRect(958, 0, 52, 800));
    EXPECT_EQ(layout.place("HistoryPanel"), LayoutRect(1010, 0, 190, 800));

    // Past the history's minimum (100) the separator stops.
    layout.math.onDragMove(row, 2, 500);
    layout.layout(1200, 800);
    EXPECT_EQ(layout.place("HistoryPanel").width, 100);
    EXPECT_EQ(layout.place("CanvasPanel").width, 797);
}

} // namespace
} // namespace vandrel
