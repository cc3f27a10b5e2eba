/*
 * Exercises the layout tree without any widgets: parent links, sizes, JSON reading and writing,
 * and the tidying of groups by LayoutStackMath. Trees come from the item and group helpers or from
 * the default editor layout. Most checks compare test::shape text, where a pair of brackets is one
 * group, so a misplaced node shows at once. The JSON tests go through text and back, and separate
 * strict reading, which throws on a broken structure, from readLayoutConfiguration, which answers
 * with the default tree instead.
 */
#include "layout/layout_configuration.h"
#include "layout/layout_stack_math.h"

#include "layout_test_panels.h"
#include "support/json_reports.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

using Item = LayoutConfigurationItem;

LayoutItemPtr item(const std::string& id, Axis axis = Axis::vertical)
{
    return std::make_shared<Item>(axis, id);
}

// The new group becomes the parent of its children. It has no parent itself, so it has no axis
// until it is put under a root.
LayoutGroupPtr group(std::vector<LayoutNodePtr> children)
{
    return std::make_shared<LayoutConfigurationGroup>(std::move(children));
}

// Lists the item ids in the order layoutItems walks the tree, so a lost or repeated item shows in
// one comparison.
std::vector<std::string> ids(const LayoutNodePtr& node)
{
    std::vector<std::string> out;
    for (const LayoutItemPtr& i : layoutItems(node))
        out.push_back(i->id());
    return out;
}

class LayoutConfigurationTest : public test::JsonReports {};

TEST_F(LayoutConfigurationTest, TheDefaultTreeIsOneRowWithAColumnAndGroupAxesAlternate)
{
    test::EditorLayout layout;
    // The four opening brackets are, from the outside, the root, the group it holds, the main row
    // and the column. The root stores its axis and the groups below alternate: horizontal,
    // vertical, horizontal, vertical.
    EXPECT_EQ(test::shape(layout.root), "[[[[ToolOptionsPanel LayersPanel] CanvasPanel ToolbarPanel HistoryPanel]]]");
    EXPECT_EQ(layout.root->axis(), Axis::horizontal);
    EXPECT_EQ(layout.top().axis(), Axis::vertical);
    EXPECT_EQ(layout.row().axis(), Axis::horizontal);
    EXPECT_EQ(layout.column().axis(), Axis::vertical);
    // A vertical item's main axis is its height, so these are 100 high and 200 wide.
    EXPECT_EQ(layout.item("HistoryPanel")->mainAxisSize, 100.0);
    EXPECT_EQ(layout.item("HistoryPanel")->crossAxisSize, 200.0);
    EXPECT_EQ(layout.item("ToolbarPanel")->crossAxisSize, 52.0);
    // An unset size is infinity in the field itself but nullopt through getAxisSize, so callers
    // need not compare with infinity.
    EXPECT_EQ(layout.item("CanvasPanel")->getAxisSize(Axis::horizontal), std::nullopt);
    for (const LayoutItemPtr& i : layoutItems(layout.root)) {
        EXPECT_EQ(i->axis, Axis::vertical);
        EXPECT_TRUE(i->visible);
        EXPECT_EQ(i->mainAxisAlignment, MainAxisAlignment::start);
    }
    // Two default trees are separate objects.
    EXPECT_NE(LayoutConfiguration::defaultConfiguration()->childAt(0), layout.root->childAt(0));
    // Without a parent there is no axis to be the opposite of, so the question throws rather than
    // guesses.
    EXPECT_THROW(group({})->axis(), std::logic_error);
}

TEST_F(LayoutConfigurationTest, AddItemMovesANodeAndRemoveItemClearsOnlyAChildsParent)
{
    auto a = item("a"), b = item("b"), c = item("c");
    auto first = group({a, b});
    auto second = group({c});
    EXPECT_EQ(a->parent(), first.get());

    // A node has one parent at a time, so adding it here also takes it out of first. Inserting at
    // 0 pushes c to index 1.
    second->addItem(a, 0);
    EXPECT_EQ(test::shape(first), "[b]");
    EXPECT_EQ(test::shape(second), "[a c]");
    EXPECT_EQ(a->parent(), second.get());
    EXPECT_EQ(second->indexOf(*c), 1u);
    EXPECT_EQ(first->indexOf(*c), std::nullopt);

    first->removeItem(*c); // not its child: nothing changes
    EXPECT_EQ(c->parent(), second.get());
    // Detaching works on both ends of the link: the child's pointer is cleared and the group's
    // list loses the entry.
    c->detachParent();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(test::shape(second), "[a]");

    // addItems works on a copy of a list that the moves empty.
    second->addItems(first->children().peek());
    EXPECT_EQ(test::shape(second), "[a b]");
    EXPECT_EQ(first->childCount(), 0u);

    // A child outliving its group does not point at it.
    auto d = item("d");
    group({d}).reset();
    EXPECT_EQ(d->parent(), nullptr);
}

TEST_F(LayoutConfigurationTest, ItemSizesFollowTheItemsAxis)
{
    // The options are visible, main size, cross size. For a horizontal item the main size 10 is
    // the width and the cross size 20 the height.
    Item horizontal(Axis::horizontal, "x", {true, 10.0, 20.0});
    EXPECT_EQ(horizontal.getAxisSize(Axis::horizontal), 10.0);
    EXPECT_EQ(horizontal.getAxisSize(Axis::vertical), 20.0);
    horizontal.setAxisSize(Axis::vertical, 5.5);
    EXPECT_EQ(horizontal.crossAxisSize, 5.5);
    horizontal.setMainAxisSize(Item::unset);
    EXPECT_EQ(horizontal.getAxisSize(Axis::horizontal), std::nullopt);
    EXPECT_EQ(horizontal.toString(),
              "LayoutConfigurationItem{type: x, visible: true, mainAxisSize: Infinity, crossAxisSize: 5.5}");
    // Keys belong to the object, not to the id: two items named x still differ.
    EXPECT_NE(Item(Axis::vertical, "x").key(), Item(Axis::vertical, "x").key());
}

TEST_F(LayoutConfigurationTest, JsonKeepsKeyOrderAndWritesSizesAsReals)
{
    test::EditorLayout layout;
    layout.layout(1200, 800);
    const JsonValue json = layout.root->toJson();
    // The first 77 characters end inside the nested type name, which pins the order type, axis,
    // group and leaves the group's own fields open.
    EXPECT_EQ(json.dump().substr(0, 77),
              R"({"type":"LayoutConfiguration","axis":"horizontal","group":{"type":"LayoutConf)");
    // The layout wrote the full height, 800, into the main size. The trailing .0 matters: a size
    // written as a whole number would read back as unset.
    EXPECT_EQ(layout.item("HistoryPanel")->toJson().dump(),
              R"({"type":"LayoutConfigurationItem","id":"HistoryPanel","visible":true,"mainAxisSize":800.0,)"
              R"("crossAxisSize":200.0,"mainAxisAlignment":"start","axis":"vertical"})");
}

TEST_F(LayoutConfigurationTest, ALaidOutTreeReadsBackTheSameWithNewKeys)
{
    test::EditorLayout layout;
    // spaceEvenly and false differ from what reading falls back to (start and true), so losing
    // either field would break the comparison below. The axes are mixed because a vertical item
    // whose axis got lost would come back horizontal.
    layout.item("ToolbarPanel")->mainAxisAlignment = MainAxisAlignment::spaceEvenly;
    layout.item("LayersPanel")->visible = false;
    layout.item("HistoryPanel")->axis = Axis::horizontal;
    layout.layout(1200, 800);

    const LayoutConfigurationPtr read = LayoutConfiguration::fromJson(JsonMap(JsonValue::parse(layout.root->toJsonText())));
    EXPECT_EQ(test::shape(read), test::shape(layout.root));
    EXPECT_EQ(read->toJson(), layout.root->toJson());
    const auto before = layoutItems(layout.root);
    const auto after = layoutItems(read);
    // The loop indexes both lists by the first one's length, so a difference must stop the test
    // here.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NE(before[i]->key(), after[i]->key());
        EXPECT_EQ(after[i]->toString(), before[i]->toString());
        EXPECT_EQ(after[i]->axis, before[i]->axis);
    }
    // Reading back our own output must not report a field as mistyped.
    EXPECT_TRUE(reports.empty());
}

TEST_F(LayoutConfigurationTest, ItemFieldsReadWithTheirDefaults)
{
    struct Case {
        const char* json;
        double main;
        double cross;
        Axis axis;
        MainAxisAlignment alignment;
        bool visible;
    };
    // Optional fields fail one by one: an unknown name, a wrong type or a null gives that field
    // its default while the rest of the item still reads. In the second row 2.5e2 counts as a
    // real, so the size is 250.
    const Case cases[] = {
        // Only a real in real form is a size: 250 is a whole number and reads as unset.
        {R"({"id":"p","mainAxisSize":250.0,"crossAxisSize":250})", 250.0, Item::unset, Axis::horizontal,
         MainAxisAlignment::start, true},
        {R"({"id":"p","mainAxisSize":2.5e2,"axis":"vertical","mainAxisAlignment":"end"})", 250.0, Item::unset,
         Axis::vertical, MainAxisAlignment::end, true},
        {R"({"id":"p","axis":"diagonal","mainAxisAlignment":"middle","visible":"no"})", Item::unset, Item::unset,
         Axis::horizontal, MainAxisAlignment::start, true},
        {R"({"id":"p","axis":3,"visible":false,"crossAxisSize":null})", Item::unset, Item::unset, Axis::horizontal,
         MainAxisAlignment::start, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const LayoutItemPtr read = Item::fromJson(JsonMap(JsonValue::parse(c.json)));
        EXPECT_EQ(read->id(), "p");
        // Unset is an infinity, which equals itself, so plain equality also covers the unset rows.
        EXPECT_EQ(read->mainAxisSize, c.main);
        EXPECT_EQ(read->crossAxisSize, c.cross);
        EXPECT_EQ(read->axis, c.axis);
        EXPECT_EQ(read->mainAxisAlignment, c.alignment);
        EXPECT_EQ(read->visible, c.visible);
    }
    EXPECT_FALSE(reports.empty()); // the mistyped fields were reported
}

TEST_F(LayoutConfigurationTest, UnsetSizesAreWrittenAsNullAndReadBackUnset)
{
    // A tree never laid out has unset sizes; JSON has no infinity.
    const LayoutConfigurationPtr fresh = LayoutConfiguration::defaultConfiguration();
    const std::string text = fresh->toJsonText();
    EXPECT_EQ(text.find("Infinity"), std::string::npos);
    const LayoutConfigurationPtr read = readLayoutConfiguration(text);
    EXPECT_EQ(read->toJson(), fresh->toJson());
    for (const LayoutItemPtr& i : layoutItems(read)) {
        // In the default tree the canvas has no stored size in either direction, so its nulls must
        // come back as unset and not as 0.
        if (i->id() == "CanvasPanel") {
            EXPECT_EQ(i->mainAxisSize, Item::unset);
        }
    }
}

TEST_F(LayoutConfigurationTest, ReadingFailsWholeOnAnUnknownTypeOrAMissingRequiredField)
{
    const std::string panel = R"({"type":"LayoutConfiguration","group":{"children":[{"type":"Panel"}]}})";
    // FAIL returns from the test instead of throwing, so the catch below sees errors from the
    // reader only. The error of the innermost node comes out of the outer call with its message
    // intact.
    try {
        LayoutConfiguration::fromJson(JsonMap(JsonValue::parse(panel)));
        FAIL() << "read a tree with an unknown node";
    } catch (const Except& error) {
        EXPECT_EQ(error.message(), "Unknown type: Panel");
    }
    try {
        // Reading through the interface picks the class by the type field, so here a missing type
        // is an error. Reading a root directly needs none.
        ILayoutConfiguration::fromJson(JsonMap(JsonValue::parse(R"({"children":[]})")));
        FAIL() << "read a node without a type";
    } catch (const Except& error) {
        EXPECT_EQ(error.message(), "Unknown type: null");
    }
    // Unlike the optional fields, the group and the id have no default. One bad child fails the
    // whole read, so no partial tree comes back.
    const char* broken[] = {
        R"({"type":"LayoutConfiguration","axis":"vertical"})",                                        // no group
        R"({"group":{"children":[{"type":"LayoutConfigurationItem","axis":"vertical"}]}})",           // no id
        R"({"group":{"children":[[]]}})",                                                             // not an object
        R"({"group":{"children":[{"type":"LayoutConfigurationItem","id":7}]}})",                       // id not text
    };
    for (const char* text : broken)
        EXPECT_ANY_THROW(LayoutConfiguration::fromJson(JsonMap(JsonValue::parse(text)))) << text;
}

TEST_F(LayoutConfigurationTest, TheRootReadsItsGroupWhateverItsTypeSaysAndNestedRootsKeepTheirForm)
{
    // The root has no type, and its group claims to be an item. Both still read, because their
    // place already decides what they are. Nodes in a children list are told apart by their type.
    const std::string text =
        R"({"axis":"vertical","group":{"type":"LayoutConfigurationItem","children":[)"
        R"({"type":"LayoutConfiguration","axis":"horizontal","group":{"children":[{"type":"LayoutConfigurationItem","id":"a"}]}},)"
        R"({"type":"LayoutConfigurationItem","id":"b"}]}})";
    const LayoutConfigurationPtr read = LayoutConfiguration::fromJson(JsonMap(JsonValue::parse(text)));
    EXPECT_EQ(read->axis(), Axis::vertical);
    // From the outside: the root, its group, the nested root, that root's group, then a.
    EXPECT_EQ(test::shape(read), "[[[[a]] b]]");
    const LayoutNodePtr nested = read->childAt(0)->asGroup()->childAt(0);
    ASSERT_NE(dynamic_cast<LayoutConfiguration*>(nested.get()), nullptr);
    // Alternation alone would make this level vertical, since the root is vertical and its group
    // horizontal. Horizontal shows that the nested root kept the axis it stored.
    EXPECT_EQ(nested->asGroup()->axis(), Axis::horizontal);
    EXPECT_EQ(nested->toJson()["type"], "LayoutConfiguration");
}

TEST_F(LayoutConfigurationTest, AStoredLayoutIsUsedOnlyWhenItPlacesEachPanelOnce)
{
    test::EditorLayout stored;
    stored.item("HistoryPanel")->mainAxisAlignment = MainAxisAlignment::end;
    stored.layout(1200, 800);
    const std::string good = stored.root->toJsonText();
    // The stored tree has an end alignment and laid out sizes that the default lacks, so equal
    // text proves it was used and not replaced.
    EXPECT_EQ(readLayoutConfiguration(good)->toJsonText(), good);

    const std::string fallback = LayoutConfiguration::defaultConfiguration()->toJsonText();
    // Reads a new tree on each call, so taking a panel out leaves the good text and the other
    // cases untouched.
    auto without = [&](const std::string& id) {
        auto tree = LayoutConfiguration::fromJson(JsonMap(JsonValue::parse(good)));
        for (const LayoutItemPtr& i : layoutItems(tree))
            if (i->id() == id)
                i->detachParent();
        return tree->toJsonText();
    };
    std::string twice = good;
    // Both ids have 11 letters. The change leaves the canvas placed twice and the layers not at
    // all, in JSON that is otherwise well formed.
    twice.replace(twice.find("LayersPanel"), 11, "CanvasPanel");
    const std::optional<std::string> bad[] = {
        std::nullopt,
        std::string("not json"),
        std::string("[]"),
        std::string(R"({"group":{"type":"Panel"}})"),
        // What a drop beside the root once left behind: a root whose group is an item.
        std::string(R"({"type":"LayoutConfiguration","axis":"horizontal","group":{"type":"LayoutConfigurationItem","id":"HistoryPanel"}})"),
        without("ToolbarPanel"),
        twice,
    };
    for (const auto& text : bad)
        EXPECT_EQ(readLayoutConfiguration(text)->toJsonText(), fallback) << text.value_or("(none)");
}

// --- normalisation ---

TEST_F(LayoutConfigurationTest, AnEmptyGroupLeavesItsParentButAnEmptyRootStays)
{
    // The local pointer keeps the group alive after its parent lets go of it, so its cleared
    // parent can still be checked.
    auto empty = group({});
    auto a = item("a");
    auto parent = group({a, empty});
    LayoutStackMath::checkGroup(*empty);
    EXPECT_EQ(test::shape(parent), "[a]");
    EXPECT_EQ(empty->parent(), nullptr);

    // The root is built with a group and then loses it, which leaves a root without children. It
    // has no parent to leave, so tidying must accept it as it is.
    auto root = std::make_shared<LayoutConfiguration>(Axis::horizontal, group({}));
    root->childAt(0)->detachParent();
    LayoutStackMath::checkGroup(*root);
    EXPECT_EQ(root->childCount(), 0u);
}

TEST_F(LayoutConfigurationTest, NormalisationCollapsesSingleChildGroups)
{
    struct Case {
        const char* name;
        // A function rather than a ready tree, so the nodes are made when the case runs.
        std::function<LayoutGroupPtr()> make; // the group to tidy, inside a parent [x <group> y]
        const char* expected;                 // the parent afterwards
    };
    // A chain of three groups collapses but a chain of two stays, and the alternating axes tell
    // them apart. Lifting a, b and c by two levels keeps the direction they run in; lifting a and
    // b by one would turn a row into a column.
    const Case cases[] = {
        {"one item takes its group's place", [] { return group({item("a")}); }, "[x a y]"},
        {"a chain of single groups gives way to the innermost children",
         [] { return group({group({group({item("a"), item("b"), item("c")})})}); }, "[x [a b c] y]"},
        {"a single group with several children stays",
         [] { return group({group({item("a"), item("b")})}); }, "[x [[a b]] y]"},
        {"emptied groups disappear", [] { return group({group({}), group({group({})})}); }, "[x y]"},
        {"a group that ends with one item after tidying is replaced by it",
         [] { return group({group({}), item("a")}); }, "[x a y]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This pointer keeps the group alive while tidying may replace it in its parent.
        const LayoutGroupPtr tidied = c.make();
        auto parent = group({item("x"), tidied, item("y")});
        auto root = std::make_shared<LayoutConfiguration>(Axis::horizontal, parent);
        // Starts at the parent and works down. Inner groups have to be settled before an outer one
        // is judged: [[] a] holds two children at first, and only once the empty one has gone is a
        // single item left to take its place.
        LayoutStackMath::checkConfiguration(parent.get());
        EXPECT_EQ(test::shape(parent), c.expected);
        // The level above must stay as it was: one more pair of brackets around the same content.
        EXPECT_EQ(test::shape(root), std::string("[") + c.expected + "]");
    }
}

TEST_F(LayoutConfigurationTest, TidyingAChainLeavesTheMovedChildrenWithTheirNewParent)
{
    auto a = item("a"), b = item("b"), c = item("c");
    auto inner = group({a, b, c});
    auto middle = group({inner});
    auto outer = group({middle});
    auto holder = group({outer});
    auto root = std::make_shared<LayoutConfiguration>(Axis::horizontal, holder);
    LayoutStackMath::checkGroup(*outer);
    // The outer group itself stays and takes over the innermost children, so pointers to it remain
    // good. Only the groups between are dropped.
    EXPECT_EQ(test::shape(outer), "[a b c]");
    EXPECT_EQ(a->parent(), outer.get());
    EXPECT_EQ(middle->parent(), nullptr);
    // The children were moved, not shared: the old group is empty, and its end cannot clear the
    // parent links they have now.
    EXPECT_EQ(inner->childCount(), 0u);
    EXPECT_EQ(ids(root), (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
} // namespace vandrel
