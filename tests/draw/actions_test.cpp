#include "draw/actions/selection_actions.h"
#include "draw/actions/tree_actions.h"
#include "draw/actions/undo_driver_action.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"

#include <gtest/gtest.h>

#include <numbers>

namespace vandrel {
namespace {

using test::group;
using test::PageController;
using test::rectangle;

Color fillColor(const Drawable& node)
{
    auto brush = std::dynamic_pointer_cast<ColorBrush>(node.fillPainter()->brush());
    return brush ? brush->color() : Color::transparent();
}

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

    DrawableList selection() const { return page.selectedDrawables(); }

    PageController page{test::frame(500, 500)};
    DrawablePtr a, b, c, d;
};

TEST_F(EditActions, AddSelectsTheAddedAndUndoRestoresThePreviousSelection)
{
    a->setSelected(true);
    c->setSelected(true);
    auto e = rectangle(5, 5, Pt(100, 100));
    EXPECT_FALSE(page.perform(std::make_shared<AddDrawableAction>(page.root(), DrawableList{})));
    ASSERT_TRUE(page.perform(std::make_shared<AddDrawableAction>(page.root(), DrawableList{e})));
    EXPECT_EQ(e->parent(), page.root().get());
    EXPECT_EQ(selection(), DrawableList{e});
    EXPECT_TRUE(test::ptNear(e->position(), Pt(100, 100)));
    page.undo();
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_EQ(selection(), (DrawableList{a, c}));
    page.redo();
    EXPECT_EQ(page.root()->children().peek().back(), e);
}

TEST_F(EditActions, RemovingNonAdjacentSiblingsAndUndoingRestoresTheirPlaces)
{
    auto g = group(100, 100, Pt(200, 200));
    page.root()->addChildren({g});
    g->setRotation(0.7);
    auto inner = rectangle(10, 10);
    g->addChildren({inner});
    const Matrix2D innerGlobal = inner->calculateGlobalMatrix();

    auto action = std::make_shared<RemoveDrawableAction>(DrawableList{c, inner, a, rectangle(1, 1)});
    ASSERT_TRUE(page.perform(action));
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{b, d, g}));
    EXPECT_TRUE(inner->matrix().almostEqual(innerGlobal)) << "a removed node keeps its place in its own matrix";
    page.undo();
    EXPECT_EQ(page.root()->children().peek(), (DrawableList{a, b, c, d, g}));
    EXPECT_EQ(inner->parent(), g.get());
    EXPECT_TRUE(inner->calculateGlobalMatrix().almostEqual(innerGlobal));
    EXPECT_THROW(action->init(page), std::logic_error);
    EXPECT_FALSE(page.perform(std::make_shared<RemoveDrawableAction>(DrawableList{rectangle(1, 1)})));
}

TEST_F(EditActions, MoveIntoAGroupKeepsThePagePositionAndUndoPutsItBack)
{
    auto g = group(100, 100);
    page.root()->addChildren({g});
    g->setPosition(Pt(100, 50));
    g->setRotation(std::numbers::pi / 2);
    const Matrix2D before = b->calculateGlobalMatrix();
    ASSERT_TRUE(page.perform(std::make_shared<MoveDrawableAction>(DrawableList{b}, g, 0)));
    EXPECT_EQ(b->parent(), g.get());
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

TEST_F(EditActions, UpdateSwapsTheStateOnUndoAndRedo)
{
    auto rename = std::make_shared<UpdateDrawableAction>(DrawableList{a});
    ASSERT_TRUE(page.perform(rename));
    a->setName("Renamed");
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

    ASSERT_TRUE(page.perform(std::make_shared<UpdateDrawableAction>(DrawableList{child})));
    child->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::rgb(0, 1, 0))));
    ASSERT_TRUE(page.perform(std::make_shared<UpdateDrawableAction>(DrawableList{g})));
    g->setPosition(Pt(30, 40));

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
    EXPECT_FALSE(page.perform(std::make_shared<SelectDrawablesAction>(DrawableList{a, b}, false)));
    ASSERT_TRUE(page.perform(std::make_shared<SelectDrawablesAction>(DrawableList{a, b}, true)));
    EXPECT_EQ(selection(), (DrawableList{a, b}));
    page.undo();
    EXPECT_EQ(selection().size(), 4u);

    auto unselect = std::make_shared<UnselectAllAction>();
    ASSERT_TRUE(page.perform(unselect));
    EXPECT_TRUE(selection().empty());
    EXPECT_THROW(unselect->init(page), std::logic_error);
    EXPECT_FALSE(page.perform(std::make_shared<UnselectAllAction>()));
    page.undo();
    EXPECT_EQ(selection().size(), 4u);
}

TEST_F(EditActions, UnselectAllClearsOnlyWhatWasSelectedWhenPrepared)
{
    a->setSelected(true);
    auto action = std::make_shared<UnselectAllAction>();
    ASSERT_TRUE(action->init(page));
    b->setSelected(true);
    action->perform(page);
    EXPECT_EQ(selection(), DrawableList{b});
}

TEST_F(EditActions, VisibilityAndLockFlags)
{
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

TEST_F(EditActions, DriverEditUndoesToTheValueBeforeAndRedoesToTheValueAtUndo)
{
    auto driver = std::make_shared<Driver<QString>>([this] { return a->name(); }, a->nameObs(),
                                                    [this](QString v) { a->setName(v); });
    ASSERT_TRUE(page.perform(std::make_shared<UndoDriverAction<QString>>(driver)));
    driver->setValue("Edited");
    EXPECT_EQ(a->name(), QString("Edited")) << "the first perform leaves the edit to the driver";
    page.undo();
    EXPECT_EQ(a->name(), QString("Rectangle"));
    page.redo();
    EXPECT_EQ(a->name(), QString("Edited"));
}

} // namespace
} // namespace vandrel
