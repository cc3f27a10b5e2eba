/*
 * Exercises the edits of a drawing page through its undo history: a test performs an action on a
 * PageController, then steps back and forth and checks the tree, the selection, the node values
 * and the number of steps. A refused action answers false and adds no step. Driver edits, updates
 * and rubber-band selections take a last flag that says whether they end their gesture. With false
 * the step stays open and takes in the next edit of the same gesture, until a commit or another
 * step closes it, and a closed step that changed nothing overall is dropped.
 */
#include "draw/actions/selection_actions.h"
#include "draw/actions/tree_actions.h"
#include "draw/actions/undo_driver_action.h"
#include "draw/models/image_brush.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"

#include <gtest/gtest.h>

#include <numbers>

namespace vandrel {
namespace {

using test::group;
using test::PageController;
using test::rectangle;

// Answers transparent for a brush that is not a plain colour, so a comparison with an opaque
// colour fails instead of dereferencing null.
Color fillColor(const Drawable& node)
{
    auto brush = std::dynamic_pointer_cast<ColorBrush>(node.fillPainter()->brush());
    return brush ? brush->color() : Color::transparent();
}

// Four rectangles in a row under the root, in the child order a, b, c, d that the expected lists
// rely on. They are added to the root directly and not through perform, so the undo history starts
// empty.
class EditActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = rectangle(10, 10, Pt(0, 0));
        b = rectangle(10, 10, Pt(20, 0));
        c = rectangle(10, 10, Pt(40, 0));
        d = rectangle(10, 10, Pt(60, 0));
        page.root()->addChildren({a, b, c, d});
    }

    DrawableList selection() { return page.selectedDrawables(); }

    PageController page{test::frame(500, 500)};
    DrawablePtr a, b, c, d;
};

TEST_F(EditActions, AddSelectsTheAddedAndUndoRestoresThePreviousSelection)
{
    a->setSelected(true);
    c->setSelected(true);
    auto e = rectangle(5, 5, Pt(100, 100));
    // An empty list adds nothing and is refused.
    EXPECT_FALSE(page.perform(std::make_shared<AddDrawableAction>(page.root(), DrawableList{})));
    ASSERT_TRUE(page.perform(std::make_shared<AddDrawableAction>(page.root(), DrawableList{e})));
    EXPECT_EQ(e->parent(), page.root().get());
    EXPECT_EQ(selection(), DrawableList{e});
    EXPECT_TRUE(test::ptNear(e->position(), Pt(100, 100)));
    page.undo();
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_EQ(selection(), (DrawableList{a, c}));
    page.redo();
    // Redo puts e back as the last child, where the first perform had put it.
    EXPECT_EQ(page.root()->children().peek().back(), e);
}

TEST_F(EditActions, RemovingNonAdjacentSiblingsAndUndoingRestoresTheirPlaces)
{
    auto g = group(100, 100, Pt(200, 200));
    page.root()->addChildren({g});
    // The rotation makes the inner node's own matrix differ from its global one; without it the
    // matrix check after the removal would prove less.
    g->setRotation(0.7);
    auto inner = rectangle(10, 10);
    g->addChildren({inner});
    const Matrix2D innerGlobal = inner->calculateGlobalMatrix();

    // The list is out of sibling order, spans two parents and includes a node without a parent,
    // which is skipped without failing the rest.
    auto action = std::make_shared<RemoveDrawableAction>(DrawableList{c, inner, a, rectangle(1, 1)});
    ASSERT_TRUE(page.perform(action));
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{b, d, g}));
    EXPECT_TRUE(inner->matrix().almostEqual(innerGlobal)) << "a removed node keeps its place in its own matrix";
    page.undo();
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{a, b, c, d, g}));
    EXPECT_EQ(inner->parent(), g.get());
    EXPECT_TRUE(inner->calculateGlobalMatrix().almostEqual(innerGlobal));
    // perform has already prepared this action, and an action can be prepared only once.
    EXPECT_THROW(action->init(page), std::logic_error);
    EXPECT_FALSE(page.perform(std::make_shared<RemoveDrawableAction>(DrawableList{rectangle(1, 1)})));
}

TEST_F(EditActions, MoveIntoAGroupKeepsThePagePositionAndUndoPutsItBack)
{
    auto g = group(100, 100);
    page.root()->addChildren({g});
    g->setPosition(Pt(100, 50));
    // With the group moved and turned a quarter, b can keep its place on the page only if its own
    // matrix is recalculated.
    g->setRotation(std::numbers::pi / 2);
    const Matrix2D before = b->calculateGlobalMatrix();
    ASSERT_TRUE(page.perform(std::make_shared<MoveDrawableAction>(DrawableList{b}, g, 0)));
    EXPECT_EQ(b->parent(), g.get());
    // The new matrix is the inverse of the group's child matrix times the old global matrix, so
    // multiplying by the group's again gives the old place.
    EXPECT_TRUE(b->matrix().almostEqual(g->calculateGlobalMatrixForChild().inv() * before));
    EXPECT_TRUE(b->calculateGlobalMatrix().almostEqual(before));
    page.undo();
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{a, b, c, d, g}));
    EXPECT_TRUE(b->calculateGlobalMatrix().almostEqual(before));

    auto inner = group(10, 10);
    g->addChildren({inner});
    EXPECT_FALSE(page.perform(std::make_shared<MoveDrawableAction>(DrawableList{g}, inner, 0))) << "into its own subtree";
    EXPECT_FALSE(page.perform(std::make_shared<MoveDrawableAction>(DrawableList{g}, g, 0)));
    EXPECT_EQ(g->parent(), page.root().get());
    EXPECT_FALSE(page.perform(std::make_shared<MoveDrawableAction>(DrawableList{rectangle(1, 1)}, g, 0)))
        << "a node without a parent is left out, and nothing is left to move";
}

TEST_F(EditActions, UndoingAMoveOfSeveralRestoresTheSiblingOrder)
{
    ASSERT_TRUE(page.perform(std::make_shared<MoveDrawableAction>(DrawableList{d, b}, page.root(), 0)));
    // The moved nodes land in the order of the list, d before b, and not in their earlier sibling
    // order.
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{d, b, a, c}));
    page.undo();
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{a, b, c, d}));
    page.redo();
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{d, b, a, c}));

    // Into a group and back: each returns to its own parent and place.
    auto g = group(100, 100);
    page.root()->addChildren({g});
    ASSERT_TRUE(page.perform(std::make_shared<MoveDrawableAction>(DrawableList{c, d}, g, 0)));
    page.undo();
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{d, b, a, c, g}));
}

TEST_F(EditActions, AMoveThatLeavesEveryNodeInPlaceRecordsNothing)
{
    // The index counts places in the child list as it is before the move. Moving b from place 1 to
    // index 2 means before c, where it already is, so nothing changes; moving a to index 2 gives
    // b, a, c, d. An index past the end, such as 9, means the end. The order of the list counts
    // too: c, b at 1 is a change, b, c at 1 is not.
    const struct {
        DrawableList moved;
        std::size_t index;
        bool changes;
    } cases[] = {
        {{b}, 1, false}, {{b}, 2, false}, {{b, c}, 1, false}, {{d}, 4, false}, {{d}, 9, false},
        {{c, b}, 1, true}, {{a}, 2, true},   {{b, d}, 1, true},  {{d}, 0, true},
    };
    // Inside this loop c is the case and hides the fixture's rectangle c, which the table above
    // has already used.
    for (const auto& c : cases) {
        const DrawableList before = page.root()->children().peek();
        EXPECT_EQ(page.perform(std::make_shared<MoveDrawableAction>(c.moved, page.root(), c.index)), c.changes)
            << "to " << c.index;
        if (c.changes) {
            EXPECT_NE(page.root()->children().peek(), before);
            page.undo();
        }
        EXPECT_EQ(page.root()->children().peek(), before);
        // Holds for both kinds of case: a refused move adds no step and an accepted one has just
        // been undone.
        EXPECT_EQ(page.undoCount(), 0u);
    }
}

TEST_F(EditActions, UpdateSwapsTheStateOnUndoAndRedo)
{
    auto rename = std::make_shared<UpdateDrawableAction>(DrawableList{a});
    // An update is performed before the change it covers: it keeps the state found now, and the
    // caller edits the node afterwards. Renaming first would make the new name the one undo
    // restores.
    ASSERT_TRUE(page.perform(rename));
    a->setName("Renamed");
    // Several rounds show that each undo and redo leaves the step ready for the opposite
    // direction.
    for (int round = 0; round < 3; ++round) {
        page.undo();
        EXPECT_EQ(a->name(), QString("Rectangle"));
        page.redo();
        EXPECT_EQ(a->name(), QString("Renamed"));
    }
    EXPECT_FALSE(page.perform(std::make_shared<UpdateDrawableAction>(DrawableList{})));
}

TEST_F(EditActions, UndoingAGroupMoveKeepsItsChildrenSoEarlierStepsStillApply)
{
    auto g = group(100, 100);
    page.root()->addChildren({g});
    auto child = rectangle(10, 10, Pt(), Color::rgb(1, 0, 0));
    g->addChildren({child});

    // Two steps follow: the child's new colour, then the group's move.
    ASSERT_TRUE(page.perform(std::make_shared<UpdateDrawableAction>(DrawableList{child})));
    child->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::rgb(0, 1, 0))));
    ASSERT_TRUE(page.perform(std::make_shared<UpdateDrawableAction>(DrawableList{g})));
    g->setPosition(Pt(30, 40));

    // If undoing the group's move rebuilt the child as a new node, the earlier step would give the
    // colour back to a node that is no longer in the tree.
    page.undo();
    EXPECT_EQ(g->position(), Pt(0, 0));
    ASSERT_EQ(g->children().peek().size(), 1u);
    EXPECT_EQ(g->children().peek()[0], child) << "the child is restored in place";
    page.undo();
    EXPECT_EQ(fillColor(*child), Color::rgb(1, 0, 0)) << "the colour is back on the node in the tree";
    page.redo();
    page.redo();
    EXPECT_EQ(fillColor(*g->children().peek()[0]), Color::rgb(0, 1, 0));
    EXPECT_EQ(g->position(), Pt(30, 40));
}

TEST_F(EditActions, SelectionActionsRefuseWhenNothingChanges)
{
    PageController empty(test::frame(10, 10));
    EXPECT_FALSE(empty.perform(std::make_shared<SelectAllAction>())) << "an empty page";

    ASSERT_TRUE(page.perform(std::make_shared<SelectAllAction>()));
    EXPECT_EQ(selection().size(), 4u);
    EXPECT_FALSE(page.perform(std::make_shared<SelectAllAction>()));
    EXPECT_EQ(page.undoCount(), 1u);
    // With false the nodes are added to the selection, and a and b are already in it; with true
    // the others are dropped, so c and d go and the selection changes.
    EXPECT_FALSE(page.perform(std::make_shared<SelectDrawablesAction>(DrawableList{a, b}, false)));
    ASSERT_TRUE(page.perform(std::make_shared<SelectDrawablesAction>(DrawableList{a, b}, true)));
    EXPECT_EQ(selection(), (DrawableList{a, b}));
    page.undo();
    EXPECT_EQ(selection().size(), 4u);

    auto unselect = std::make_shared<UnselectAllAction>();
    ASSERT_TRUE(page.perform(unselect));
    EXPECT_TRUE(selection().empty());
    // Preparing a second time throws here too, as for the removal.
    EXPECT_THROW(unselect->init(page), std::logic_error);
    EXPECT_FALSE(page.perform(std::make_shared<UnselectAllAction>()));
    page.undo();
    EXPECT_EQ(selection().size(), 4u);
}

// A rubber band selects what it touches on every move; the drag is one step from the selection
// before it to the one at its end, whether the band selects alone or adds to the selection.
TEST(SelectionGesture, OneRubberBandDragIsOneSelectionStep)
{
    // The order of the selection is not under test, so both sides are sorted by pointer before
    // they are compared.
    auto sorted = [](DrawableList list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    for (const bool unselectOthers : {true, false}) {
        SCOPED_TRACE(unselectOthers ? "replacing" : "adding");
        PageController page(test::frame(500, 500));
        auto a = rectangle(10, 10, Pt(0, 0));
        auto b = rectangle(10, 10, Pt(20, 0));
        auto c = rectangle(10, 10, Pt(40, 0));
        auto d = rectangle(10, 10, Pt(60, 0));
        page.root()->addChildren({a, b, c, d});
        a->setSelected(true);
        page.perform(std::make_shared<SetLockedAction>(d, true)); // an earlier step stays apart
        // The band grows over c, then b, then shrinks off c (which an adding band keeps).
        for (const DrawableList& touched : {DrawableList{c}, DrawableList{b, c}, DrawableList{b}})
            page.perform(std::make_shared<SelectDrawablesAction>(touched, unselectOthers, false));
        // The pointer rests before the release: the last move changes nothing and ends the gesture.
        EXPECT_FALSE(page.perform(std::make_shared<SelectDrawablesAction>(DrawableList{b}, unselectOthers, true)));
        // One step for the lock and one for the whole drag.
        EXPECT_EQ(page.undoCount(), 2u);
        // Starting from a, a replacing band ends with only b, its last touch. An adding band
        // collects c and then b, and keeps both along with a.
        const DrawableList atEnd = unselectOthers ? DrawableList{b} : DrawableList{a, b, c};
        EXPECT_EQ(sorted(page.selectedDrawables()), sorted(atEnd));

        page.undo();
        EXPECT_EQ(page.selectedDrawables(), DrawableList{a}) << "one undo goes back to before the drag";
        EXPECT_TRUE(d->locked());
        page.redo();
        EXPECT_EQ(sorted(page.selectedDrawables()), sorted(atEnd)) << "redo gives the selection at the end";
        // The flag that ends the gesture is left at its default here, and the click becomes the
        // third step.
        ASSERT_TRUE(page.perform(std::make_shared<SelectDrawablesAction>(DrawableList{d}, false)));
        EXPECT_EQ(page.undoCount(), 3u) << "a click after the drag is a step of its own";

        // A band that ends with the selection it began with leaves no step behind.
        const DrawableList before = page.selectedDrawables();
        // The two selections share one open step. It ends with the selection it began with, so the
        // commit drops it and the count stays at 3.
        ASSERT_TRUE(page.perform(std::make_shared<SelectDrawablesAction>(DrawableList{c}, true, false)));
        ASSERT_TRUE(page.perform(std::make_shared<SelectDrawablesAction>(before, true, false)));
        page.history().commit();
        EXPECT_EQ(page.undoCount(), 3u);
        EXPECT_EQ(sorted(page.selectedDrawables()), sorted(before));
    }
}

TEST_F(EditActions, UnselectAllClearsOnlyWhatWasSelectedWhenPrepared)
{
    a->setSelected(true);
    auto action = std::make_shared<UnselectAllAction>();
    // The action is prepared and performed by hand, without the page's perform, so that the
    // selection can change between the two.
    ASSERT_TRUE(action->init(page));
    b->setSelected(true);
    action->perform(page);
    EXPECT_EQ(selection(), DrawableList{b});
}

TEST_F(EditActions, VisibilityAndLockFlags)
{
    // The node is visible already, so there is nothing to record.
    EXPECT_FALSE(page.perform(std::make_shared<SetVisibleAction>(a, true)));
    ASSERT_TRUE(page.perform(std::make_shared<SetVisibleAction>(a, false)));
    EXPECT_FALSE(a->visible());
    page.undo();
    EXPECT_TRUE(a->visible());
    ASSERT_TRUE(page.perform(std::make_shared<SetLockedAction>(b, true)));
    EXPECT_TRUE(b->locked());
    page.undo();
    EXPECT_FALSE(b->locked());
    page.redo();
    EXPECT_TRUE(b->locked());
}

std::shared_ptr<Driver<QString>> nameDriver(const DrawablePtr& node)
{
    // The driver gets the node as owner, a reader, the observable of the name and a writer. Reader
    // and writer work on the node passed to them and capture nothing.
    return std::make_shared<Driver<QString>>(
        node, [](Drawable& n) { return n.name(); }, node->nameObs(), [](Drawable& n, QString v) { n.setName(v); });
}

// By default an edit is a whole gesture of its own; with commit false its step stays open for the
// next edit of the same driver.
std::shared_ptr<UndoDriverAction<QString>> rename(const std::shared_ptr<Driver<QString>>& driver, const char* name,
                                                  bool commit = true)
{
    return std::make_shared<UndoDriverAction<QString>>(driver, QString(name), commit);
}

TEST_F(EditActions, DriverEditUndoesToTheValueBeforeAndRedoesToTheValueAtUndo)
{
    auto driver = nameDriver(a);
    EXPECT_FALSE(page.perform(rename(driver, "Rectangle"))) << "no change, no step";
    ASSERT_TRUE(page.perform(rename(driver, "Edited")));
    EXPECT_EQ(a->name(), QString("Edited")) << "the action makes the edit";
    // This change adds no step. Undo still returns to the value before the edit, but it takes the
    // present value along for redo, so redo does not bring back the edited name.
    a->setName("Changed outside the history");
    page.undo();
    EXPECT_EQ(a->name(), QString("Rectangle"));
    page.redo();
    EXPECT_EQ(a->name(), QString("Changed outside the history"));
}

// A gesture (typing into a field, a slider scrub): a hundred edits, the last one ending the
// gesture, are one step from the first value to the last.
TEST_F(EditActions, OneGestureOfDriverEditsIsOneUndoStep)
{
    auto driver = nameDriver(a);
    page.perform(std::make_shared<SetLockedAction>(b, true)); // an earlier step stays apart
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE(page.perform(
            std::make_shared<UndoDriverAction<QString>>(driver, QString("Name %1").arg(i), i == 100)));
    // One step for the lock, one for the hundred edits.
    EXPECT_EQ(page.undoCount(), 2u);
    EXPECT_EQ(a->name(), QString("Name 100"));
    page.undo();
    EXPECT_EQ(a->name(), QString("Rectangle")) << "one undo restores the value from before the gesture";
    EXPECT_TRUE(b->locked());
    page.redo();
    EXPECT_EQ(a->name(), QString("Name 100"));

    // The next gesture is a step of its own, even on the same driver.
    ASSERT_TRUE(page.perform(rename(driver, "Second", false)));
    EXPECT_EQ(page.undoCount(), 3u);
    // Its last move left the value where it was: the refused edit still ends the gesture.
    EXPECT_FALSE(page.perform(rename(driver, "Second", true)));
    // The refused edit closed the step of Second, so Third opens the fourth step instead of
    // joining it.
    ASSERT_TRUE(page.perform(rename(driver, "Third", false)));
    EXPECT_EQ(page.undoCount(), 4u);
    page.history().commit(); // a gesture that ends without an edit
    ASSERT_TRUE(page.perform(rename(driver, "Fourth")));
    EXPECT_EQ(page.undoCount(), 5u);
}

TEST_F(EditActions, EditsOfAnotherDriverOrKindStartANewStep)
{
    auto nameA = nameDriver(a);
    auto nameB = nameDriver(b);
    // The open flag alone does not merge edits: the step on top of the history must also belong to
    // the same driver. A3 therefore cannot join A1 and A2 once B1 lies between them.
    ASSERT_TRUE(page.perform(rename(nameA, "A1", false)));
    ASSERT_TRUE(page.perform(rename(nameA, "A2", false)));
    ASSERT_TRUE(page.perform(rename(nameB, "B1", false)));
    ASSERT_TRUE(page.perform(rename(nameA, "A3", false)));
    EXPECT_EQ(page.undoCount(), 3u) << "A1+A2, B1, A3: a step pushed over an open one closes it";
    page.undo();
    EXPECT_EQ(a->name(), QString("A2"));
    page.undo();
    page.undo();
    EXPECT_EQ(a->name(), QString("Rectangle"));
    EXPECT_EQ(b->name(), QString("Rectangle"));

    // Scrubbed back to where it started: the step undoes nothing, so it is dropped.
    ASSERT_TRUE(page.perform(rename(nameA, "Away", false)));
    // This edit is accepted because the name differs from Away; only the merged step, from
    // Rectangle to Rectangle, comes to nothing.
    ASSERT_TRUE(page.perform(rename(nameA, "Rectangle", true)));
    EXPECT_EQ(page.undoCount(), 0u);

    // A drag sends an update per move; the step keeps the state from before the first.
    const Pt start = c->position();
    for (int i = 1; i <= 5; ++i) {
        // The fifth update ends the gesture before its position is set, yet redo must reach start
        // plus 5. The end state therefore cannot be the one found when the update is performed.
        ASSERT_TRUE(page.perform(std::make_shared<UpdateDrawableAction>(DrawableList{c}, i == 5)));
        c->setPosition(start + Pt(i, 0));
    }
    EXPECT_EQ(page.undoCount(), 1u);
    page.undo();
    EXPECT_TRUE(test::ptNear(c->position(), start));
    page.redo();
    EXPECT_TRUE(test::ptNear(c->position(), start + Pt(5, 0)));
}

// While a gesture's step is open nothing can be redone; a gesture that comes to nothing (a menu's
// previews ending where they began) gives back what could be redone, one that changes something
// ends it, and so does undoing a step still open.
TEST_F(EditActions, AGestureThatComesToNothingKeepsWhatCouldBeRedone)
{
    auto driver = nameDriver(a);
    ASSERT_TRUE(page.perform(rename(driver, "First")));
    page.undo();
    ASSERT_EQ(page.redoCount(), 1u);

    ASSERT_TRUE(page.perform(rename(driver, "Previewed", false)));
    EXPECT_EQ(page.redoCount(), 0u) << "an open step has changed the document";
    // The flag is false, so the step is still open after the name has returned, and it is the
    // commit that finds it empty.
    ASSERT_TRUE(page.perform(rename(driver, "Rectangle", false)));
    page.history().commit();
    EXPECT_EQ(page.undoCount(), 0u);
    EXPECT_EQ(page.redoCount(), 1u) << "back where it began";
    page.redo();
    EXPECT_EQ(a->name(), QString("First"));

    page.undo();
    ASSERT_TRUE(page.perform(rename(driver, "Previewed", false)));
    ASSERT_TRUE(page.perform(rename(driver, "Chosen", false)));
    page.history().commit();
    EXPECT_EQ(page.redoCount(), 0u) << "a change ends what could be redone";
    page.undo();
    EXPECT_EQ(a->name(), QString("Rectangle"));
    // The undo above made Chosen redoable. Opening a new step discards that, so the count of 1
    // after the next undo belongs to Open alone.
    ASSERT_TRUE(page.perform(rename(driver, "Open", false)));
    page.undo();
    EXPECT_EQ(page.redoCount(), 1u) << "the open step undone, and nothing from before it";
    page.redo();
    EXPECT_EQ(a->name(), QString("Open"));
}

// A step that keeps whole states (a drag) gives back what it changed and keeps what changed
// outside the history after it, at the top level of the state and inside it.
TEST_F(EditActions, AnUpdateUndoesAndRedoesOnlyWhatItChanged)
{
    // The green brush is set before the step, so it belongs to the state the step keeps. A plain
    // restore of that state would bring green back over the later red.
    c->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::rgb(0, 1, 0))));
    const Pt start = c->position();
    ASSERT_TRUE(page.perform(std::make_shared<UpdateDrawableAction>(DrawableList{c})));
    c->setPosition(start + Pt(7, 0));
    ASSERT_TRUE(page.perform(std::make_shared<SetLockedAction>(b, true))); // the drag is over
    // The name lies at the top level of the node's state, the brush inside its fill painter; both
    // change while no step covers them.
    c->setName("Named outside");
    c->fillPainter()->setBrush(std::make_shared<ColorBrush>(Color{1, 0, 0, 1}));

    // The first undo takes back the lock, the second the drag.
    page.undo();
    page.undo();
    EXPECT_TRUE(test::ptNear(c->position(), start));
    EXPECT_EQ(c->name(), QString("Named outside"));
    EXPECT_EQ(fillColor(*c), (Color{1, 0, 0, 1}));
    c->setName("Named after the undo");
    // A single redo repeats the drag only; the lock stays undone.
    page.redo();
    EXPECT_TRUE(test::ptNear(c->position(), start + Pt(7, 0)));
    EXPECT_EQ(c->name(), QString("Named after the undo"));
    EXPECT_EQ(fillColor(*c), (Color{1, 0, 0, 1}));
}

// The brush a driver edited is replaced, and restoring the node from its record builds yet another
// one: undoing the edit must not reach the first brush's freed memory (run under ASan).
TEST_F(EditActions, UndoingADriverEditAfterItsOwnerWasReplacedIsSafe)
{
    auto image = std::make_shared<ImageBrush>(std::nullopt);
    a->setFillPainter(std::make_shared<FillPainter>(image));
    auto fit = std::dynamic_pointer_cast<Driver<ImageFitMode>>(image->drivers().front());
    ASSERT_TRUE(fit);
    std::weak_ptr<Brush> edited = image;
    // With the test's own pointer gone, only the node and the history can be what keeps the brush
    // alive.
    image.reset();

    // The first step edits the brush through its driver. The second records the node with that
    // brush, just before a colour brush takes its place.
    ASSERT_TRUE(page.perform(std::make_shared<UndoDriverAction<ImageFitMode>>(fit, ImageFitMode::tile)));
    ASSERT_TRUE(page.perform(std::make_shared<UpdateDrawableAction>(DrawableList{a})));
    a->fillPainter()->setBrush(std::make_shared<ColorBrush>(Color{1, 0, 0, 1}));
    // Pending deliveries are run first, so that they are not what keeps the brush alive in the
    // check below.
    flushMicrotasks();
    EXPECT_FALSE(edited.expired()) << "the edit's undo step keeps the brush it edited";

    page.undo(); // the node's record comes back, with a new image brush
    auto restored = std::dynamic_pointer_cast<ImageBrush>(a->fillPainter()->brush());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->imageFit(), BoxFit::scaleDown) << "the tiled fit, as recorded";
    // This undoes the driver edit, which goes to the brush the driver was made for. That brush
    // returns to fill, while the node's restored one stays tiled.
    page.undo();
    flushMicrotasks();
    EXPECT_EQ(std::static_pointer_cast<ImageBrush>(edited.lock())->imageFitMode(), ImageFitMode::fill);
    EXPECT_EQ(restored->imageFit(), BoxFit::scaleDown) << "the node's present brush is another object";
    page.redo();
    EXPECT_EQ(std::static_pointer_cast<ImageBrush>(edited.lock())->imageFitMode(), ImageFitMode::tile);

    // Once no step keeps it, the brush goes and its driver turns inert.
    page.history().clear();
    flushMicrotasks(); // the lists' change deliveries hold the removed steps until then
    EXPECT_TRUE(edited.expired());
    // The driver's owner no longer exists, so the edit is refused and nothing is written.
    EXPECT_FALSE(page.perform(std::make_shared<UndoDriverAction<ImageFitMode>>(fit, ImageFitMode::fill)));
    EXPECT_FALSE(fit->isActive());
}

} // namespace
} // namespace vandrel
