/*
 * Checks how the controller of a document loads and replaces pages, keeps its undo and redo lists,
 * and holds a flat list of the page's nodes with their selected and hovered flags. Changes to the
 * tree and the flags reach the controller's lists by queued delivery, so most tests flush the
 * microtasks between a change and its check. Large pages are registered and retired in slices as
 * the event loop turns, which the tests await with waitFor(). A shared fixture provides a cleared
 * document with four rectangles in a row and an empty history.
 */
#include "canvas_test_support.h"
#include "draw/actions/selection_actions.h"
#include "draw/actions/tree_actions.h"
#include "draw/controller/drawable_controller.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vandrel {
namespace {

using test::group;
using test::rectangle;

// A group of `count` small rectangles, in rows of a hundred.
std::shared_ptr<GroupDrawable> groupOfShapes(int count)
{
    // The qualified name is needed, as the variable hides the function of the same name from here
    // on.
    auto group = test::group(100, 100);
    DrawableList shapes;
    // The shapes are one unit apart and overlap, which does not matter as only their number
    // counts: shape 250 is at (50, 2).
    for (int i = 0; i < count; ++i)
        shapes.push_back(test::rectangle(5, 5, Pt(i % 100, i / 100)));
    group->addChildren(shapes);
    return group;
}

struct DocumentFixture : ::testing::Test {
    DocumentFixture()
    {
        // Puts a real page in place of the placeholder a new controller starts with. The root must
        // be fetched after this, or it would be the placeholder's.
        controller.clearAll();
        flushMicrotasks();
        root = controller.root();
        a = rectangle(10, 10, Pt(0, 0));
        b = rectangle(10, 10, Pt(20, 0));
        c = rectangle(10, 10, Pt(40, 0));
        d = rectangle(10, 10, Pt(60, 0));
        // Added to the tree directly and not by an action, so the undo list is still empty when a
        // test begins. The rectangles are 10 wide and 20 apart, so each can be hit alone.
        root->addChildren({a, b, c, d});
        flushMicrotasks();
    }

    std::size_t undoCount() { return controller.undoList().peek().size(); }
    std::size_t redoCount() { return controller.redoList().peek().size(); }

    DrawableController controller;
    std::shared_ptr<FrameDrawable> root;
    DrawablePtr a, b, c, d;
};

TEST(DocumentController, StartsWithAPlaceholderPageThatIsNeverSaved)
{
    DrawableController controller;
    flushMicrotasks();
    // There is no page, yet root() still gives a frame to work on.
    EXPECT_TRUE(controller.pages().peek().empty());
    EXPECT_EQ(controller.root()->size(), QSizeF(800, 600));
    EXPECT_EQ(controller.root()->name(), "Frame");
    EXPECT_TRUE(controller.root()->aspectLocked());
    EXPECT_FALSE(controller.saveAsJson().has_value());
    EXPECT_FALSE(controller.canUndoObs().value());
    EXPECT_FALSE(controller.canRedoObs().value());

    // Clearing turns the empty state into a page that is saved. The expected text takes the
    // content from the root itself, so it checks the wrapping and not the frame's own fields.
    controller.clearAll();
    EXPECT_EQ(controller.saveAsJson(), std::optional<std::string>(R"({"pages":[{"name":"Page","content":)" +
                                                                   controller.root()->toJson().dump() + "}]}"));
}

TEST(DocumentController, LoadingReplacesTheDocumentAndEmptiesTheHistories)
{
    // Missing, null and empty pages are all readable and give one empty page, unlike the wrong
    // types that AnUnreadableDocumentChangesNothing refuses.
    for (const char* text : {"{}", R"({"pages": null})", R"({"pages": []})"}) {
        DrawableController controller;
        controller.clearAll();
        // Puts a step into the history first, or the empty undo list below would prove nothing.
        ASSERT_TRUE(controller.perform(std::make_shared<SetVisibleAction>(controller.root(), false)));
        ASSERT_TRUE(controller.loadFromJson(text).isSuccess()) << text;
        flushMicrotasks();
        ASSERT_EQ(controller.pages().peek().size(), 1u) << text;
        EXPECT_EQ(controller.currentPage().peek(), controller.pages().peek().front());
        EXPECT_EQ(controller.currentPage().peek()->name(), "Page");
        EXPECT_EQ(controller.root()->size(), QSizeF(0, 0));
        EXPECT_TRUE(controller.undoList().peek().empty());
    }
}

// A document replaced is taken down a slice at a time, as the event loop turns, whichever way it
// was replaced: right after, its nodes all live (nothing large is freed in the call), and once the
// loop has turned, none does.
TEST(DocumentController, AReplacedDocumentIsTakenDownASliceAtATime)
{
    const std::vector<std::pair<const char*, std::function<void(DrawableController&)>>> replacements{
        {"another document", [](DrawableController& c) { c.loadPages({std::make_shared<DrawPage>()}); }},
        {"cleared", [](DrawableController& c) { c.clearAll(); }},
        {"a placeholder", [](DrawableController& c) { c.showPlaceholder(std::make_shared<DrawPage>()); }},
    };
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        DrawableController controller;
        auto root = test::frame(800, 600);
        auto group = groupOfShapes(3000);
        DrawableList shapes = group->children().peek();
        root->addChildren({group});
        controller.loadPages({std::make_shared<DrawPage>(root)});
        flushMicrotasks();
        // Weak pointers watch the 3,002 nodes (the root, the group and its shapes) without keeping
        // them alive.
        std::vector<std::weak_ptr<Drawable>> nodes{root, group};
        for (const DrawablePtr& shape : shapes)
            nodes.push_back(shape);
        // The test's own strong references must go before the document is replaced, or these nodes
        // would outlive it and never expire.
        shapes.clear();
        root.reset();
        group.reset();

        replace(controller);
        flushMicrotasks();
        // Flushing the microtasks does not turn the event loop, so the whole document is still
        // waiting to be retired. Only waitFor() below lets the slices run.
        EXPECT_EQ(controller.nodesToRetire(), nodes.size());
        EXPECT_TRUE(std::none_of(nodes.begin(), nodes.end(), [](const auto& node) { return node.expired(); }));
        ASSERT_TRUE(test::waitFor([&] { return controller.nodesToRetire() == 0; }));
        EXPECT_TRUE(std::all_of(nodes.begin(), nodes.end(), [](const auto& node) { return node.expired(); }));
    }
}

// A page of many nodes is taken into the flat list a slice per turn of the event loop, each node
// after its parent; a read of the lists meanwhile takes the rest at once, and a change of the tree
// meanwhile is followed. Once all are taken the list holds the page's nodes and follows their flags.
// (An idle fast machine's optimised build takes some 8,000 nodes in one slice: the page holds three
// times as many.)
TEST(DocumentController, ALargePageIsTakenASliceAtATime)
{
    auto root = test::frame(800, 600);
    for (int g = 0; g < 4; ++g)
        root->addChildren({groupOfShapes(6000)});
    flushMicrotasks();
    // Four groups and their 4 x 6,000 shapes; the root is not in the list.
    const std::size_t nodes = 24004;
    // The last case changes the page.
    const std::vector<std::pair<const char*, std::function<void(DrawableController&)>>> meanwhile = {
        {"nothing", [](DrawableController&) {}},
        {"a read", [&](DrawableController& c) { EXPECT_EQ(c.pageDrawables().size(), nodes); }},
        {"a change of the tree",
         [&](DrawableController&) {
             // Takes a shape from the last group and adds one to the first, so the total stays
             // 24,004. Only the comparison of the nodes themselves, not of their number, can tell
             // whether the change was followed.
             const DrawablePtr last = root->children().peek().back();
             last->removeChild(last->children().peek().back());
             root->children().peek().front()->addChildren({test::rectangle(5, 5)});
         }},
    };
    for (const auto& [name, change] : meanwhile) {
        SCOPED_TRACE(name);
        // Each round has a new controller but shares the tree, which is why the flag set at the
        // end is taken back.
        DrawableController controller;
        controller.loadPages({std::make_shared<DrawPage>(root)});
        flushMicrotasks();
        // Makes sure there is work left when the change comes; otherwise all the rounds would test
        // the same finished list.
        EXPECT_GT(controller.nodesToRegister(), 0u);
        change(controller);
        flushMicrotasks();
        ASSERT_TRUE(test::waitFor([&] { return controller.nodesToRegister() == 0; }));

        DrawableList tree;
        // Collects the nodes straight from the tree, children only, so the root is left out as it
        // is in the controller's list.
        std::function<void(const DrawablePtr&)> walk = [&](const DrawablePtr& node) {
            for (const DrawablePtr& child : node->children().peek()) {
                tree.push_back(child);
                walk(child);
            }
        };
        walk(root);
        DrawableList listed = controller.pageDrawables();
        EXPECT_EQ(listed.size(), tree.size());
        // Both are sorted by address, since this test asks for the same nodes and not for the same
        // order.
        std::sort(listed.begin(), listed.end());
        std::sort(tree.begin(), tree.end());
        EXPECT_EQ(listed, tree);
        const DrawablePtr taken = root->children().peek().back()->children().peek().front();
        // A flag changed after the registration must still arrive, which shows the controller
        // listens to the nodes it took in slices.
        taken->setSelected(true);
        flushMicrotasks();
        EXPECT_EQ(controller.selectedDrawablesObs().peek(), DrawableList{taken});
        taken->setSelected(false);
    }
}

TEST_F(DocumentFixture, AnUnreadableDocumentChangesNothing)
{
    // Leaves one step in the history and a selection, so that a failed load has something it could
    // wrongly clear.
    ASSERT_TRUE(controller.perform(std::make_shared<SelectAllAction>()));
    const std::string saved = *controller.saveAsJson();
    std::vector<std::string> reports;
    // The handler is shared by the whole program and refers to the local `reports`, so the
    // previous one is put back before the test ends.
    const Json::ErrorHandler previous = Json::setErrorHandler([&](const JsonException& e) { reports.push_back(e.message()); });
    // One text that is no JSON, two whose top level is not an object, and two whose pages are not
    // a list.
    for (const char* text : {"not json", "[1, 2]", "42", R"({"pages": 7})", R"({"pages": {"name": "x"}})"}) {
        const Result<Unit> result = controller.loadFromJson(text);
        EXPECT_TRUE(result.isError()) << text;
        EXPECT_EQ(controller.currentPage().peek()->content(), root) << text;
        EXPECT_EQ(*controller.saveAsJson(), saved) << text;
        EXPECT_EQ(undoCount(), 1u) << text;
    }
    Json::setErrorHandler(previous);
}

TEST_F(DocumentFixture, HistoryRules)
{
    EXPECT_FALSE(controller.perform(std::make_shared<SetVisibleAction>(a, true))) << "nothing to change";
    EXPECT_EQ(undoCount(), 0u);

    ASSERT_TRUE(controller.perform(std::make_shared<SetVisibleAction>(a, false)));
    flushMicrotasks();
    EXPECT_TRUE(controller.canUndoObs().value());
    controller.undo();
    flushMicrotasks();
    EXPECT_TRUE(a->visible());
    EXPECT_FALSE(controller.canUndoObs().value());
    EXPECT_TRUE(controller.canRedoObs().value());

    // `b` is unlocked already, so nothing is recorded and the step undone above can still be
    // redone.
    EXPECT_FALSE(controller.perform(std::make_shared<SetLockedAction>(b, false)));
    EXPECT_EQ(redoCount(), 1u) << "an unrecorded action keeps the redo history";
    ASSERT_TRUE(controller.perform(std::make_shared<SetLockedAction>(b, true)));
    EXPECT_EQ(redoCount(), 0u) << "a recorded one empties it";
    flushMicrotasks();
    EXPECT_FALSE(controller.canRedoObs().value());

    // The list goes from 1 to 0 and back to 1; the further redo finds nothing and must not add a
    // step.
    controller.undo();
    controller.redo();
    EXPECT_TRUE(b->locked());
    controller.redo(); // nothing to redo
    EXPECT_EQ(undoCount(), 1u);
}

TEST_F(DocumentFixture, TheFlatListFollowsTheTree)
{
    EXPECT_EQ(controller.pageDrawables(), (DrawableList{a, b, c, d}));
    auto g = group(50, 50);
    auto inner = rectangle(5, 5);
    g->addChildren({inner});
    root->addChildren({g});
    EXPECT_EQ(controller.pageDrawables().size(), 4u) << "only after the queued delivery";
    flushMicrotasks();
    EXPECT_EQ(controller.pageDrawables(), (DrawableList{a, b, c, d, g, inner}));

    // A node moved within the page stays; a removed subtree leaves whole.
    g->addChildren({a});
    flushMicrotasks();
    // The order is that of joining, not of the tree: `a` stays first although its new parent `g`
    // is fifth.
    EXPECT_EQ(controller.pageDrawables(), (DrawableList{a, b, c, d, g, inner}));
    // `a` now lies within `g`, so it leaves too, together with `inner`.
    root->removeChild(g);
    flushMicrotasks();
    EXPECT_EQ(controller.pageDrawables(), (DrawableList{b, c, d}));

    // The selected list follows the flags.
    b->setSelected(true);
    d->setSelected(true);
    flushMicrotasks();
    EXPECT_EQ(controller.selectedDrawablesObs().peek(), (DrawableList{b, d}));
    // `d` is still flagged as selected, but the selected list holds only nodes of the page.
    root->removeChild(d);
    flushMicrotasks();
    EXPECT_EQ(controller.selectedDrawablesObs().peek(), DrawableList{b});
}

TEST_F(DocumentFixture, ListsBroughtUpToDateByAReadStillReachTheirListeners)
{
    ASSERT_TRUE(controller.perform(std::make_shared<SelectDrawablesAction>(DrawableList{a, b}, true)));
    flushMicrotasks();
    // A removal made by an action shows in a read of the same turn, unlike the bare change of the
    // tree in TheFlatListFollowsTheTree.
    ASSERT_TRUE(controller.perform(std::make_shared<RemoveDrawableAction>(DrawableList{b})));
    EXPECT_EQ(controller.pageDrawables(), (DrawableList{a, c, d})) << "read in the same turn";
    flushMicrotasks();
    // The read above has already brought the list up to date; the delivery must nevertheless
    // happen, or the observed selection would go on holding `b`.
    EXPECT_EQ(controller.selectedDrawablesObs().peek(), DrawableList{a});
    EXPECT_EQ(controller.selectedDrawables(), DrawableList{a});
}

TEST_F(DocumentFixture, SelectingTheRootAloneRecordsNothing)
{
    EXPECT_FALSE(controller.perform(std::make_shared<SelectDrawablesAction>(DrawableList{root}, false)));
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(DocumentFixture, TheSelectionOfAHitListIsCopied)
{
    // The area spans x from -5 to 25, so it holds `a` whole and `b`, which starts at 20, in part;
    // `c` starts at 40.
    const DrawableList& hits = controller.hitTestRect(Recto::fromLTWH(-5, -5, 30, 20));
    EXPECT_EQ(&hits, &controller.hitTestRect(Recto::fromLTWH(-5, -5, 30, 20))) << "one list, refilled";
    // The action is given the controller's own list, which the next hit test overwrites. Had it
    // kept a reference, the undo and redo below would select `c` and `d`.
    ASSERT_TRUE(controller.perform(std::make_shared<SelectDrawablesAction>(hits, true)));
    flushMicrotasks();
    controller.hitTestRect(Recto::fromLTWH(35, -5, 40, 20)); // refills the same list with c and d
    ASSERT_TRUE(controller.perform(std::make_shared<SelectDrawablesAction>(DrawableList{d}, true)));
    flushMicrotasks();
    controller.undo();
    flushMicrotasks();
    EXPECT_EQ(controller.selectedDrawablesObs().peek(), (DrawableList{a, b}));
    controller.undo();
    flushMicrotasks();
    EXPECT_TRUE(controller.selectedDrawablesObs().peek().empty());
    controller.redo();
    flushMicrotasks();
    EXPECT_EQ(controller.selectedDrawablesObs().peek(), (DrawableList{a, b})) << "the hit list as it was";
}

TEST_F(DocumentFixture, HoverMarksTheTopmostHitOnly)
{
    auto g = group(100, 100, Pt(200, 200));
    auto child = rectangle(20, 20, Pt(210, 210)); // (10, 10) in the group
    g->addChildren({child});
    root->addChildren({g});
    flushMicrotasks();
    DrawPointerHoverEvent event;
    event.position = Pt(215, 215);
    // The result is false although a node was hit, so it does not tell whether anything is
    // hovered; the flags do.
    EXPECT_FALSE(controller.onPointerHover(event));
    EXPECT_TRUE(child->isHovered());
    EXPECT_FALSE(g->isHovered()) << "the child, not its group";

    event.position = Pt(5, 5);
    controller.onPointerHover(event);
    EXPECT_TRUE(a->isHovered());
    EXPECT_FALSE(child->isHovered());

    // The pointer stays where it is; hovering again at the same point is what drops the flag.
    a->setLocked(true);
    controller.onPointerHover(event);
    EXPECT_FALSE(a->isHovered()) << "a locked node is never hovered";

    // Beyond every node, as the group ends at (300, 300), so no flag may be left behind.
    event.position = Pt(400, 400);
    controller.onPointerHover(event);
    for (const DrawablePtr& node : controller.pageDrawables())
        EXPECT_FALSE(node->isHovered());
}

} // namespace
} // namespace vandrel
