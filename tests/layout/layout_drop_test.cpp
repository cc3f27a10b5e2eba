/*
 * Drops panels on the default editor layout at 1200 by 800 and checks the resulting tree and
 * places. Each step follows one path: the layout computes places, buildDragTargets turns them into
 * zones, a test picks a zone by kind and rectangle, and accepting a panel edits the tree. Zones
 * describe the tree as it was when they were built, so every edit needs a relayout before the next
 * look at zones or places.
 */
#include "layout/layout_drag_target.h"

#include "layout_test_panels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vandrel {
namespace {

using Alignment = LayoutDragTargetAlignment;
using Item = LayoutConfigurationItem;

class LayoutDropTest : public testing::Test {
protected:
    test::EditorLayout layout;
    // Zones are kept from bottom to top. A relayout replaces the list, so a reference obtained
    // from zone() must not be used after it.
    std::vector<LayoutDragTarget> zones;

    void SetUp() override { relayout(); }

    void relayout()
    {
        // The places have to be computed first, since the zones are built from them.
        layout.layout(1200, 800);
        zones = buildDragTargets(layout.math, layout.root);
    }

    // The one zone of that kind at that place (that takes the panel, when one is named).
    const LayoutDragTarget& zone(Alignment alignment, QRectF rect, const char* taking = nullptr) const
    {
        const LayoutDragTarget* found = nullptr;
        int count = 0;
        for (const LayoutDragTarget& z : zones) {
            // Kind and rectangle can match twice: the root and the main row both end at the right
            // edge with the same band. Naming a panel leaves out the zones that refuse it.
            if (z.alignment == alignment && z.rect == rect && (!taking || z.canAccept(*layout.item(taking)))) {
                found = &z;
                ++count;
            }
        }
        // Throws because a reference has to be returned. No match and several matches are both
        // failures, so calling zone() alone already checks that the zone exists once.
        if (count != 1)
            throw std::runtime_error(std::string("zones of kind ") + name(alignment) + ": " + std::to_string(count));
        return *found;
    }

    void drop(const LayoutDragTarget& target, const std::string& id)
    {
        // Holds the panel while it is taken from one group and put into another.
        const LayoutItemPtr dragged = layout.item(id);
        // A failed assertion here leaves drop() only; the calling test goes on with the tree
        // unchanged.
        ASSERT_TRUE(target.canAccept(*dragged));
        target.accept(dragged, MainAxisAlignment::start);
        relayout();
    }

    // The panels cover the area without overlapping.
    void expectTiled() const
    {
        const auto items = layoutItems(layout.root);
        std::int64_t area = 0;
        for (std::size_t a = 0; a < items.size(); ++a) {
            const LayoutRect r = layout.place(*items[a]);
            area += r.width * r.height;
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left + r.width <= 1200 && r.top + r.height <= 800)
                << items[a]->id() << " " << r;
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                const LayoutRect o = layout.place(*items[b]);
                // Panels that share an edge count as apart, hence the comparisons that allow
                // equality.
                const bool apart = r.left + r.width <= o.left || o.left + o.width <= r.left ||
                                   r.top + r.height <= o.top || o.top + o.height <= r.top;
                EXPECT_TRUE(apart) << items[a]->id() << " " << r << " overlaps " << items[b]->id() << " " << o;
            }
        }
        // Nothing sticks out and nothing overlaps, so an area of 960000 leaves no room for a gap.
        EXPECT_EQ(area, 1200 * 800);
    }

    void expectFiniteSizes() const
    {
        // An unset size is infinite. After a layout each item must have received real sizes,
        // including one that was just dropped.
        for (const LayoutItemPtr& i : layoutItems(layout.root)) {
            EXPECT_TRUE(std::isfinite(i->mainAxisSize)) << i->toString();
            EXPECT_TRUE(std::isfinite(i->crossAxisSize)) << i->toString();
        }
    }
};

TEST(LayoutDragTargetTest, ZoneRectanglesHugTheirEdgeAndThinOnSmallChildren)
{
    // The side bands are 32 wide and 64 for the inside kind, as a width of 300 leaves room: right
    // starts at 310 - 32 = 278, rightInside at 310 - 64 = 246. Separators are centred on the
    // leading edge and stay 32 thick even here: 20 - 16 = 4 and 10 - 16 = -6.
    const LayoutRect child(10, 20, 300, 40);
    struct Case {
        Alignment alignment;
        QRectF rect;
    };
    // m = 20: half of the 40-high child, for the top and bottom bands of both widths.
    const Case cases[] = {
        {Alignment::top, {10, 20, 300, 20}},         {Alignment::topInside, {10, 20, 300, 20}},
        {Alignment::bottom, {10, 40, 300, 20}},      {Alignment::bottomInside, {10, 40, 300, 20}},
        {Alignment::left, {10, 20, 32, 40}},         {Alignment::leftInside, {10, 20, 64, 40}},
        {Alignment::right, {278, 20, 32, 40}},       {Alignment::rightInside, {246, 20, 64, 40}},
        {Alignment::horizontal, {10, 4, 300, 32}},   {Alignment::vertical, {-6, 20, 32, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutDragTarget::calculateRect(child, c.alignment), c.rect) << name(c.alignment);
}

TEST_F(LayoutDropTest, TheCanvasAndToolOptionsZonesLieAsInTheWorkedExample)
{
    // The canvas (251, 0, 697, 800) in the main row.
    const LayoutDragTarget& separator = zone(Alignment::vertical, {235, 0, 32, 800});
    // A separator also resizes its neighbours, so it has a drag handler besides taking drops.
    ASSERT_TRUE(separator.onDrag);
    // The visible band shares the zone's centre line, 235 + 16 = 251, where the canvas begins. A
    // thickness of 4 gives 249 to 253.
    EXPECT_EQ(separator.bandRect(4), QRectF(249, 0, 4, 800));
    EXPECT_EQ(separator.axis, Axis::vertical);
    // The result is not needed: zone() throws unless exactly one such zone exists.
    zone(Alignment::top, {251, 0, 697, 32});
    zone(Alignment::bottom, {251, 768, 697, 32});
    // The zone's axis is the one a dropped panel takes on. At the top or bottom it lies flat, at
    // the sides it stands upright.
    EXPECT_EQ(zone(Alignment::topInside, {251, 0, 697, 64}).axis, Axis::horizontal);
    zone(Alignment::bottomInside, {251, 736, 697, 64});

    // The tool options (0, 0, 251, 400) in the column.
    EXPECT_EQ(zone(Alignment::top, {0, 0, 251, 32}).axis, Axis::horizontal);
    zone(Alignment::left, {0, 0, 32, 400});
    zone(Alignment::right, {219, 0, 32, 400});
    EXPECT_EQ(zone(Alignment::leftInside, {0, 0, 64, 400}).axis, Axis::vertical);
    zone(Alignment::rightInside, {187, 0, 64, 400});
    // Centred on the border between the two panels of the column: 400 - 16 = 384.
    zone(Alignment::horizontal, {0, 384, 251, 32});
    zone(Alignment::bottom, {0, 768, 251, 32});

    // Inside zones lie below the side zones at the same edge.
    std::size_t inside = 0, side = 0;
    // Both zones were found above, so an index of 0 here is a real position and not a failed
    // search. The search takes the topmost zone first, so an inside band placed later would cover
    // the narrower side band completely.
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (zones[i].alignment == Alignment::leftInside && zones[i].rect == QRectF(0, 0, 64, 400))
            inside = i;
        if (zones[i].alignment == Alignment::left && zones[i].rect == QRectF(0, 0, 32, 400))
            side = i;
    }
    EXPECT_LT(inside, side);
}

TEST_F(LayoutDropTest, HistoryDroppedOnTheColumnsTrailingEdgeSitsUnderTheLayers)
{
    const LayoutDragTarget& trailing = zone(Alignment::bottom, {0, 768, 251, 32});
    drop(trailing, "HistoryPanel");

    EXPECT_EQ(test::shape(layout.root), "[[[[ToolOptionsPanel LayersPanel HistoryPanel] CanvasPanel ToolbarPanel]]]");
    // Being in a column now, the panel lies flat: its main size is the width.
    EXPECT_EQ(layout.item("HistoryPanel")->axis, Axis::horizontal);
    // The column adds up to 400 + 300 + 100 = 800, and the row to 252 + 896 + 52 = 1200.
    EXPECT_EQ(layout.place("HistoryPanel"), LayoutRect(0, 700, 252, 100));
    EXPECT_EQ(layout.place("LayersPanel"), LayoutRect(0, 400, 252, 300));
    EXPECT_EQ(layout.place(layout.column()).width, 252);
    EXPECT_EQ(layout.place("CanvasPanel"), LayoutRect(252, 0, 896, 800));
    expectFiniteSizes();
    expectTiled();
}

TEST_F(LayoutDropTest, ToolbarDroppedOnTheCanvasTopSharesTheCanvasPlace)
{
    // The narrow edge band and the wider inside band lead to the same tree, because the canvas
    // sits in a row and a panel above it needs a new group either way.
    for (const Alignment alignment : {Alignment::top, Alignment::topInside}) {
        SCOPED_TRACE(name(alignment));
        // The first pass moved the toolbar, so the second needs a new tree and the zones that
        // belong to it.
        layout.root = LayoutConfiguration::defaultConfiguration();
        relayout();
        drop(zone(alignment, alignment == Alignment::top ? QRectF(251, 0, 697, 32) : QRectF(251, 0, 697, 64)),
             "ToolbarPanel");

        // The pair takes the canvas's index in the row, and the history stays last.
        EXPECT_EQ(test::shape(layout.root), "[[[[ToolOptionsPanel LayersPanel] [ToolbarPanel CanvasPanel] HistoryPanel]]]");
        const LayoutConfigurationGroup& pair = *layout.row().childAt(1)->asGroup();
        EXPECT_EQ(pair.axis(), Axis::vertical);
        EXPECT_EQ(layout.item("ToolbarPanel")->axis, Axis::horizontal);
        EXPECT_EQ(layout.place(layout.column()).width, 252);
        EXPECT_EQ(layout.place(pair), LayoutRect(252, 0, 748, 800));
        // The toolbar's fixed 52 follows its axis: once a width, now a height, which leaves 800 -
        // 52 = 748 for the canvas.
        EXPECT_EQ(layout.place("ToolbarPanel"), LayoutRect(252, 0, 748, 52));
        EXPECT_EQ(layout.place("CanvasPanel"), LayoutRect(252, 52, 748, 748));
        EXPECT_EQ(layout.place("HistoryPanel"), LayoutRect(1000, 0, 200, 800));
        expectFiniteSizes();
    }
}

TEST_F(LayoutDropTest, APanelIsRefusedOnItselfAndBesideTheRoot)
{
    const LayoutItemPtr canvas = layout.item("CanvasPanel");
    EXPECT_FALSE(zone(Alignment::top, {251, 0, 697, 32}).canAccept(*canvas));
    EXPECT_FALSE(zone(Alignment::bottomInside, {251, 736, 697, 64}).canAccept(*canvas));
    EXPECT_FALSE(layout.math.canDragInside(*canvas, *canvas));

    // The root writes one child only: its own edges take nothing, and a forced edit changes nothing.
    const LayoutItemPtr history = layout.item("HistoryPanel");
    EXPECT_FALSE(layout.math.canDragToEdge(*layout.root, *history));
    // The root's right edge comes last in the list and is therefore on top, with the same
    // rectangle as the main row's.
    EXPECT_EQ(zones.back().alignment, Alignment::right);
    EXPECT_EQ(zones.back().rect, QRectF(1168, 0, 32, 800));
    EXPECT_FALSE(zones.back().canAccept(*history));
    const std::string before = layout.root->toJsonText();
    // Called directly, past canAccept, so the edit itself has to refuse as well. Comparing the
    // JSON text covers sizes as well as structure.
    layout.math.onDragToEdge(*layout.root, history, MainAxisAlignment::start, 0);
    EXPECT_EQ(layout.root->toJsonText(), before);

    // The topmost zone that takes the item is the one found: at the right edge that is the
    // history's own group, not the root.
    const std::optional<std::size_t> found = findDragTarget(zones, QPointF(1190, 400), *layout.item("ToolbarPanel"));
    // The point lies in both bands, which span 1168 to 1200. The root's refusal must let the
    // search go on to the zone beneath.
    ASSERT_TRUE(found);
    EXPECT_EQ(zones[*found].alignment, Alignment::right);
    EXPECT_EQ(zones[*found].rect, QRectF(1168, 0, 32, 800));
    EXPECT_NE(*found, zones.size() - 1);
}

TEST_F(LayoutDropTest, MovingWithinAGroupToALaterIndexLandsOnePlaceEarlier)
{
    // The row's trailing edge (index 4) and the toolbar at index 2.
    drop(zone(Alignment::right, {1168, 0, 32, 800}, "ToolbarPanel"), "ToolbarPanel");
    // Index 4 was counted with the toolbar still at 2. Taking it out moves the history to 2, so
    // the toolbar lands at 3.
    EXPECT_EQ(test::shape(layout.row().childAt(0)), "[ToolOptionsPanel LayersPanel]");
    EXPECT_EQ(test::shape(layout.root), "[[[[ToolOptionsPanel LayersPanel] CanvasPanel HistoryPanel ToolbarPanel]]]");
    // Within its group a panel keeps its sizes: the row still fills the width.
    EXPECT_EQ(layout.place("ToolbarPanel"), LayoutRect(1148, 0, 52, 800));

    // The separator in front of the toolbar (index 3 now) for the canvas at index 1.
    drop(zone(Alignment::vertical, {1132, 0, 32, 800}), "CanvasPanel");
    // The toolbar starts at 1148, so its separator is at 1148 - 16 = 1132. The canvas leaves index
    // 1, and target 3 becomes 2.
    EXPECT_EQ(test::shape(layout.root), "[[[[ToolOptionsPanel LayersPanel] HistoryPanel CanvasPanel ToolbarPanel]]]");
}

TEST_F(LayoutDropTest, AGroupLeftWithOnePanelGivesWayToIt)
{
    // The tool options leave the column for the row's leading edge.
    drop(zone(Alignment::left, {0, 0, 32, 800}, "ToolOptionsPanel"), "ToolOptionsPanel");
    // The column was left with the layers alone, so it disappeared and the layers took its place
    // in the row.
    EXPECT_EQ(test::shape(layout.root), "[[[ToolOptionsPanel LayersPanel CanvasPanel ToolbarPanel HistoryPanel]]]");
    EXPECT_EQ(layout.item("LayersPanel")->parent(), &layout.row());
    EXPECT_EQ(layout.item("ToolOptionsPanel")->axis, Axis::vertical);
    std::int64_t total = 0;
    for (const LayoutItemPtr& i : layoutItems(layout.root))
        total += layout.place(*i).width;
    EXPECT_EQ(total, 1200);
    expectFiniteSizes();

    // Panels stacked into the canvas's place, one inside the other: the root keeps one group.
    for (const char* id : {"ToolbarPanel", "HistoryPanel", "LayersPanel"}) {
        const LayoutItemPtr target = layout.item("CanvasPanel");
        ASSERT_TRUE(layout.math.canDragInside(*target, *layout.item(id))) << id;
        // Each drop nests the canvas one group deeper and turns the axis, so target and axis are
        // looked up anew on every pass.
        layout.math.onDragInside(target, layout.item(id), MainAxisAlignment::start, false, target->parent()->axis());
        relayout();
    }
    EXPECT_EQ(layout.root->childCount(), 1u);
    EXPECT_EQ(layoutItems(layout.root).size(), 5u);
    expectFiniteSizes();
    expectTiled();
    // A tree that lost or repeated a panel would read back as the default, so equal text also
    // shows that each panel is placed once.
    EXPECT_EQ(readLayoutConfiguration(layout.root->toJsonText())->toJsonText(), layout.root->toJsonText());
}

TEST_F(LayoutDropTest, ADetachedItemDropsWithoutTidyingAFormerPlace)
{
    // A separate object that shares only the id. The original is detached next, so the tree never
    // holds the id twice.
    auto stranger = std::make_shared<Item>(Axis::vertical, "ToolbarPanel");
    layout.item("ToolbarPanel")->detachParent();
    relayout();
    ASSERT_TRUE(layout.math.canDragToEdge(layout.column(), *stranger));
    layout.math.onDragToEdge(layout.column(), stranger, MainAxisAlignment::end, 1);
    relayout();
    // Index 1 is between the tool options and the layers. Nothing was removed from the column
    // first, so the index is not shifted.
    EXPECT_EQ(test::shape(layout.column().childAt(1)), "ToolbarPanel");
    EXPECT_EQ(stranger->mainAxisAlignment, MainAxisAlignment::end);
    expectFiniteSizes();
}

} // namespace
} // namespace vandrel
