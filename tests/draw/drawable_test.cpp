/*
 * Builds small trees of rectangles, groups and frames, changes them, and compares the result with
 * numbers worked out by hand. It covers size and bounds, hit tests, signals, paint extents, moves
 * between parents, drags, cloning and effects. Parents hold their children in a paint-ordered
 * list, while positions and rotations are relative to the parent, so many expectations go through
 * calculateGlobalMatrix to speak of the page. Change signals are delivered later from a microtask
 * queue, which is why tests flush or settle before they read a counter.
 */
#include "draw/drawables/drawable.h"
#include "draw/drawables/driver_effects_group.h"

#include "draw/drawables/error_drawable.h"
#include "draw/drawables/group_drawable.h"
#include "draw/models/draw_effect.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"

#include <gtest/gtest.h>

#include <numbers>

namespace vandrel {
namespace {

using test::group;
using test::ptNear;
using test::rectangle;

constexpr double kPi = std::numbers::pi;

// Counts deliveries of a value-less signal.
struct SignalCounter {
    // The listener keeps a pointer to this counter, so the counter must stay where it was built.
    // The subscription is declared after the count and is therefore destroyed before it.
    explicit SignalCounter(Notifier& signal) { subscription = ScopedSubscription(signal.addListener([this] { ++count; })); }
    int count = 0;
    ScopedSubscription subscription;
};

TEST(Drawable, AspectFollowsTheSize)
{
    struct Case {
        QSizeF size;
        double aspect;
    };
    // Width over height, except at zero height, where 0 x 0 gives 0 and another width gives 1
    // whatever its sign. A negative width with a real height keeps its sign: -30 / 10 is -3.
    const Case cases[] = {{{0, 0}, 0.0}, {{10, 0}, 1.0}, {{-10, 0}, 1.0}, {{200, 100}, 2.0}, {{0, 50}, 0.0}, {{-30, 10}, -3.0}};
    for (const Case& c : cases) {
        auto node = rectangle(1, 1);
        node->setSize(c.size);
        EXPECT_EQ(node->aspect(), c.aspect) << c.size.width() << " x " << c.size.height();
    }
    // A node whose size was never set reports the same aspect as an empty one.
    EXPECT_EQ(Drawable::make<RectangleShapeDrawable>()->aspect(), 0.0);
}

TEST(Drawable, BoundsAreTheSizeFrameAndGroupsAddTheirMargin)
{
    auto node = rectangle(100, 50);
    EXPECT_EQ(node->bounds(), Recto::fromLTWH(0, 0, 100, 50));

    auto g = group(100, 50);
    g->setMargin(QMarginsF(10, 20, 30, 40));
    flushMicrotasks(); // the bounds follow the margin's delivery
    // The margin is left, top, right, bottom, so the box runs from -10, -20 to 100 + 30, 50 + 40.
    // The background takes that whole box, 140 x 110, while the decoration keeps the plain size.
    EXPECT_EQ(g->bounds(), Recto::fromLTRB(-10, -20, 130, 90));
    EXPECT_EQ(g->background()->size(), QSizeF(140, 110));
    EXPECT_EQ(g->decoration()->size(), QSizeF(100, 50));
    // There is no flush after this call: unlike a margin change, a new size has to reach both
    // painted parts at once. The background becomes 60 + 10 + 30 by 30 + 20 + 40.
    g->setSize({60, 30});
    EXPECT_EQ(g->background()->size(), QSizeF(100, 90));
    EXPECT_EQ(g->decoration()->size(), QSizeF(60, 30));
}

TEST(Drawable, PointHitTestIsHalfOpenFrontToBackAndSkipsLockedOrHiddenSubtrees)
{
    auto root = test::frame(400, 400);
    auto outer = group(200, 200);
    auto back = rectangle(100, 100);
    auto front = rectangle(100, 100);
    auto stray = rectangle(20, 20);
    outer->addChildren({back, front, stray});
    root->addChildren({outer});
    outer->setPosition(Pt(50, 50));
    front->setPosition(Pt(50, 50));
    stray->setPosition(Pt(300, 0)); // outside its group's box

    // The point is in the frame of the root's parent. The root has none and sits at the origin, so
    // these are page points.
    auto hits = [&](Pt p) {
        DrawableList results;
        root->hitTest(p, results);
        return results;
    };
    struct Case {
        const char* name;
        Pt point;
        DrawableList expected;
    };
    // On the page the group covers 50 to 250 both ways, back 50 to 150, front 100 to 200, and
    // stray starts at (350, 50). Left and top edges belong to a box, right and bottom edges do
    // not. The stray case shows that children are tested even where their group's own box is
    // missed, and that the group is then not reported.
    const std::vector<Case> cases = {
        {"overlap: later sibling first, group last", Pt(120, 120), {front, back, outer}},
        {"left/top edge hits", Pt(50, 50), {back, outer}},
        {"right edge of back misses it", Pt(150, 60), {outer}},
        {"bottom edge of the group misses it", Pt(60, 250), {}},
        {"child outside its group's box", Pt(355, 55), {stray}},
        {"nothing", Pt(10, 10), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hits(c.point), c.expected) << c.name;

    front->setLocked(true);
    EXPECT_EQ(hits(Pt(120, 120)), (DrawableList{back, outer})) << "a locked child is skipped, siblings still hit";
    outer->setLocked(true);
    EXPECT_TRUE(hits(Pt(120, 120)).empty()) << "a locked group hides its subtree";
    // The lock is taken off first, so the empty result below can come from visibility alone.
    outer->setLocked(false);
    outer->setVisible(false);
    EXPECT_TRUE(hits(Pt(120, 120)).empty()) << "a hidden group hides its subtree";
}

TEST(Drawable, RubberBandSelectsTouchedNodesButNeverThePageRoot)
{
    auto root = test::frame(1000, 1000);
    auto a = rectangle(50, 50, Pt(0, 0));
    auto b = rectangle(50, 50, Pt(100, 0));
    auto rotated = rectangle(100, 10, Pt(300, 300));
    // The bar turns about its top-left corner, from (300, 300) towards roughly (371, 371). Its
    // axis box is then about 78 units square, though the bar fills just a diagonal strip of it.
    rotated->setRotation(kPi / 4);
    root->addChildren({a, b, rotated});
    flushMicrotasks();

    DrawableList results;
    // The band overlaps the last 10 units of the first rectangle and the first 10 of the second,
    // so touching is enough. As in the point test, the later sibling comes first.
    root->hitTestRect(Recto::fromLTRB(40, 40, 110, 45), results);
    EXPECT_EQ(results, (DrawableList{b, a}));

    results.clear();
    // This band encloses the root too, which would be enough to take a nested frame.
    root->hitTestRect(Recto::fromLTRB(-5000, -5000, 5000, 5000), results);
    EXPECT_EQ(results.size(), 3u) << "the root is never taken";

    results.clear();
    // Inside the axis box of the rotated bar but off the bar itself.
    root->hitTestRect(Recto::fromLTRB(300, 360, 310, 370), results);
    EXPECT_TRUE(results.empty());
}

TEST(Drawable, NestedFrameIsTakenOnlyWhollyInsideTheBand)
{
    auto root = test::frame(1000, 1000);
    auto nested = Drawable::make<FrameDrawable>();
    nested->setSize({100, 100});
    nested->setPosition(Pt(100, 100));
    auto inner = rectangle(20, 20);
    nested->addChildren({inner});
    root->addChildren({nested});
    inner->setPosition(Pt(10, 10));

    DrawableList results;
    // The nested frame covers 100 to 200 both ways, so this band holds it completely. The frame
    // then stands for its content: the inner rectangle is not listed beside it.
    root->hitTestRect(Recto::fromLTRB(90, 90, 210, 210), results);
    EXPECT_EQ(results, (DrawableList{nested}));
    results.clear();
    // The band now ends at 150, inside the frame, and the search goes on to the children. The
    // inner rectangle lies at 110 to 130 on the page.
    root->hitTestRect(Recto::fromLTRB(90, 90, 150, 150), results);
    EXPECT_EQ(results, (DrawableList{inner})) << "partly covered: only the children the band touches";
}

TEST(Drawable, SignalsBubbleToThePageRoot)
{
    auto root = test::frame(400, 400);
    auto g = group(100, 100);
    auto leaf = rectangle(10, 10);
    g->addChildren({leaf});
    root->addChildren({g});
    // Signals still queued from building the tree must run out before the counters attach, or they
    // would be counted below.
    test::settle();

    SignalCounter repaint(root->treeRepaintObs());
    SignalCounter groupOwn(g->repaintObs());
    SignalCounter hover(root->hoverRepaintObs());
    SignalCounter hierarchy(root->hierarchyObs());

    // Three overlay changes in a row are made before settling, and they have to arrive as a single
    // hover repaint.
    leaf->setLocked(true);
    leaf->setHovered(true);
    leaf->setSelected(true);
    test::settle();
    EXPECT_EQ(repaint.count, 0) << "lock, hover and selection only change the overlays";
    EXPECT_EQ(hover.count, 1);

    leaf->setSize({20, 20});
    leaf->setPosition(Pt(5, 5));
    test::settle();
    EXPECT_EQ(repaint.count, 1) << "a burst of changes is one repaint";
    EXPECT_EQ(groupOwn.count, 0) << "a child's change is not the group's own";

    auto other = rectangle(5, 5);
    g->addChildren({other});
    test::settle();
    EXPECT_EQ(hierarchy.count, 1);
    g->removeChild(other);
    test::settle();
    EXPECT_EQ(hierarchy.count, 2);

    // A fill painter's brush change reaches the root through painter and node.
    auto brush = std::make_shared<ColorBrush>(Color::black());
    // Setting the painter may itself repaint, so the baseline is read after this has settled, and
    // the brush change is measured against it.
    leaf->setFillPainter(std::make_shared<FillPainter>(brush));
    test::settle();
    const int before = repaint.count;
    brush->setColor(Color::white());
    test::settle();
    EXPECT_EQ(repaint.count, before + 1);
}

TEST(Drawable, PaintExtentCoversStrokeEffectsAndBackground)
{
    // A 100 x 50 rectangle at (10, 20) with a centred 4-unit stroke with round joins: 2 units past
    // the outline.
    auto node = rectangle(100, 50, Pt(10, 20), Color::black());
    node->strokePainter()->setBrush(std::make_shared<ColorBrush>(Color::white()));
    node->strokePainter()->setStrokeWidth(4);
    flushMicrotasks();
    // Half the stroke width lies outside the outline, so the box grows by 2 on each side: 10 - 2,
    // 20 - 2, 100 + 4, 50 + 4.
    EXPECT_EQ(node->paintExtent(node->calculateGlobalMatrix()), QRectF(8, 18, 104, 54));

    // A shadow of blur 2 offset by (10, 0) on the page: 6 units of blur, and its copy shifted.
    node->addEffect(std::make_shared<ShadowEffect>(QPointF(10, 0), Color::black(), 2.0));
    // The blur pads the stroked shape together with its shifted copy. Across, 8 to 112 joined with
    // 18 to 122 gives 8 to 122, and 6 more on both sides gives 2 to 128. Down, 18 to 72 becomes 12
    // to 78.
    EXPECT_EQ(node->paintExtent(node->calculateGlobalMatrix()), QRectF(2, 12, 126, 66));

    // Turned a quarter: the extent is the page-axis box of the turned frame.
    auto turned = rectangle(100, 50);
    turned->setRotation(std::numbers::pi / 2);
    const QRectF box = turned->paintExtent(turned->calculateGlobalMatrix());
    // The sine and cosine of a quarter turn are not exact in floating point, hence the tolerance.
    EXPECT_NEAR(box.width(), 50, 1e-9);
    EXPECT_NEAR(box.height(), 100, 1e-9);

    // A group's background covers its margin band.
    auto g = group(100, 100, Pt(50, 50));
    g->setMargin(QMarginsF(10, 10, 10, 10));
    // The extent already includes the margin without a flush: 50 - 10 is 40, and 100 + 10 + 10 is
    // 120.
    EXPECT_EQ(g->paintExtent(g->calculateGlobalMatrix()), QRectF(40, 40, 120, 120));
}

TEST(Drawable, AnchorChangeKeepsThePlaceOnThePage)
{
    auto node = rectangle(100, 50, Pt(10, 10));
    const Matrix2D before = node->calculateGlobalMatrix();
    node->setAnchorPoint(Alignment::center());
    // The position says where the anchor lies in the parent. Moving the anchor to the centre must
    // therefore move the position by half the size, (50, 25), for the node to stay put.
    EXPECT_TRUE(ptNear(node->position(), Pt(60, 35)));
    EXPECT_TRUE(ptNear(node->calculateGlobalMatrix().transformPoint(Pt(0, 0)), before.transformPoint(Pt(0, 0))));
    EXPECT_EQ(node->bounds(), Recto::fromLTWH(0, 0, 100, 50));
}

TEST(Drawable, ReparentingKeepsThePagePlacementForEveryAnchor)
{
    // A position means a different point of the node for each anchor, so a conversion that is
    // right for the top-left corner can still be wrong for the others.
    for (const Alignment anchor : {Alignment::topLeft(), Alignment::center(), Alignment::bottomRight()}) {
        auto root = test::frame(1000, 1000);
        auto g = group(200, 100, Pt(300, 200));
        g->setRotation(kPi / 3);
        auto child = rectangle(40, 20, Pt(30, 10));
        child->setRotation(0.4);
        child->setAnchorPoint(anchor);
        g->addChildren({child});
        root->addChildren({g});
        const Matrix2D global = child->calculateGlobalMatrix();
        // The corner farthest from the node's origin is followed, because a wrong rotation or
        // scale would move it as well as a wrong position.
        const Pt corner = global.transformPoint(Pt(40, 20));

        g->removeChild(child);
        EXPECT_EQ(child->parent(), nullptr);
        EXPECT_TRUE(ptNear(child->calculateGlobalMatrix().transformPoint(Pt(40, 20)), corner, 1e-9));
        // Adding the child to the turned group already kept its page angle at 0.4, which made its
        // own angle there 0.4 - pi/3, about -0.65. Leaving the group has to turn that back into
        // 0.4.
        EXPECT_NEAR(child->rotation(), 0.4, 1e-12) << "the angle on the page, now in its own matrix";

        root->addChildren({child});
        auto other = group(50, 50, Pt(-20, 70));
        // An uneven scale above a turned child can't be undone by position, rotation and scale
        // alone; it also takes a skew. That is why a page point is compared here and not the
        // angle.
        other->setScale(Pts(Pt(2, 0.5, 1)));
        root->addChildren({other});
        other->addChildren({child});
        EXPECT_TRUE(ptNear(child->calculateGlobalMatrix().transformPoint(Pt(40, 20)), corner, 1e-9));
    }
}

TEST(Drawable, AddingIntoItselfOrADescendantIsRefused)
{
    auto root = test::frame(100, 100);
    auto g = group(10, 10);
    auto inner = group(5, 5);
    g->addChildren({inner});
    root->addChildren({g});
    // These cover the node itself, its direct parent and a parent two levels up. Accepting one
    // would close a loop in the tree, and a recursive walk such as test::collect would not end.
    EXPECT_FALSE(g->addChildren({g}));
    EXPECT_FALSE(inner->addChildren({g}));
    EXPECT_FALSE(inner->addChildren({root}));
    // A refused call must leave the tree as it was, with both parents unchanged and no child
    // added.
    EXPECT_EQ(inner->parent(), g.get());
    EXPECT_EQ(g->parent(), root.get());
    EXPECT_TRUE(inner->children().peek().empty());
}

TEST(Drawable, AddChildrenAtCountsPositionsBeforeTheNodesLeave)
{
    auto root = test::frame(100, 100);
    auto a = rectangle(1, 1), b = rectangle(1, 1), c = rectangle(1, 1), d = rectangle(1, 1);
    root->addChildren({a, b, c, d});
    root->addChildrenAt({a}, 3); // a left position 0, so 3 means before d
    // Once the first node is out, d has moved from position 3 to 2, so the insertion index has to
    // drop by one. Using 3 as it stands would give b, c, d, a.
    EXPECT_EQ(root->children().peek(), (DrawableList{b, c, a, d}));
    root->addChildrenAt({b}, 99);
    EXPECT_EQ(root->children().peek(), (DrawableList{c, a, d, b})) << "a large index appends";
}

TEST(Drawable, SetEffectsKeepsCommonEffectsInPlace)
{
    auto node = rectangle(10, 10);
    auto a = std::make_shared<BlurEffect>(1.0), b = std::make_shared<BlurEffect>(2.0), c = std::make_shared<BlurEffect>(3.0);
    node->setEffects({a, b});
    node->setEffects({b, c});
    EXPECT_EQ(node->effects().peek(), (std::vector<std::shared_ptr<DrawEffect>>{b, c}));
    // Both effects are already present, so nothing is added or removed and the old order stays. A
    // caller can't reorder effects by passing the same ones in another order.
    node->setEffects({c, b});
    EXPECT_EQ(node->effects().peek(), (std::vector<std::shared_ptr<DrawEffect>>{b, c}));
    EXPECT_EQ(a->listenerCount(), 0u) << "a removed effect is detached";
    // One listener after three calls: an effect that is kept must not be attached again, or a
    // change to it would notify the node twice.
    EXPECT_EQ(b->listenerCount(), 1u);
}

TEST(Drawable, CornerDragsResizeAndFlip)
{
    struct Case {
        const char* name;
        Pt point;
        Alignment corner;
        QSizeF size;
        Pt position;
        bool flipX;
    };
    // The corner opposite the dragged one stays fixed. For the top-left case that is (100, 50), so
    // the pointer at (20, 10) leaves 80 x 40. Crossing the fixed corner gives a positive width and
    // sets the flip. A pointer level with it would give zero width, so the whole drag is ignored,
    // even its new height of 80.
    const Case cases[] = {
        {"bottom-right out", Pt(150, 80), Alignment::bottomRight(), {150, 80}, Pt(0, 0), false},
        {"top-left in", Pt(20, 10), Alignment::topLeft(), {80, 40}, Pt(20, 10), false},
        {"bottom-right across the left edge", Pt(-30, 20), Alignment::bottomRight(), {30, 20}, Pt(0, 0), true},
        {"onto the opposite corner's line", Pt(0, 80), Alignment::bottomRight(), {100, 50}, Pt(0, 0), false},
    };
    for (const Case& c : cases) {
        auto root = test::frame(500, 500);
        auto node = rectangle(100, 50);
        root->addChildren({node});
        node->onDragCorner(c.point, c.corner);
        EXPECT_EQ(node->size(), c.size) << c.name;
        EXPECT_TRUE(ptNear(node->position(), c.position)) << c.name;
        EXPECT_EQ(node->flipX().value(), c.flipX) << c.name;
    }

    auto bullet = rectangle(40, 40);
    // The pointer asks for 100 x 60; with an aspect of 1 the smaller side decides, giving 60 x 60.
    bullet->onDragCorner(Pt(100, 60), Alignment::bottomRight(), 1.0);
    EXPECT_EQ(bullet->size(), QSizeF(60, 60)) << "an aspect keeps the proportion";

    auto fresh = rectangle(0, 0, Pt(10, 10));
    // There is no old size to scale from, so the size is the pointer minus the position: 40 - 10
    // by 30 - 10.
    fresh->onDragCorner(Pt(40, 30), Alignment::bottomRight());
    EXPECT_EQ(fresh->size(), QSizeF(30, 20)) << "a 0 x 0 node takes the pointer offset as its size";
}

TEST(Drawable, MoveDragFollowsTheParentFrame)
{
    auto root = test::frame(500, 500);
    auto g = group(100, 100);
    g->setRotation(kPi / 2);
    auto child = rectangle(10, 10);
    root->addChildren({g});
    g->addChildren({child});
    // The drag is given in page units. Inside a parent turned a quarter clockwise, a step of 10 to
    // the right on the page is a step of 10 along the negative y axis.
    child->onDrag(Pt(10, 0));
    EXPECT_TRUE(ptNear(child->position(), Pt(0, -10), 1e-12));
}

TEST(Drawable, RotateDragTurnsAboutTheAnchorAndFollowsThePointerWhenFlipped)
{
    for (bool flipped : {false, true}) {
        auto node = rectangle(100, 100);
        node->setAnchorPoint(Alignment::center());
        if (flipped)
            node->setFlipX(Flip(true));
        const Pt centre = node->calculateGlobalMatrix().transformPoint(Pt(50, 50));
        // The grabbed point is stored in the node's own coordinates, so mapping it back after the
        // turn shows where the spot under the pointer went.
        const Pt grabbed = node->calculateGlobalMatrix().inv().transformPoint(centre + Pt(50, 0));
        // From straight right of the centre to straight below it: a quarter turn clockwise.
        node->onRotateDrag(centre + Pt(50, 0), Pt(-50, 50));
        const Pt now = node->calculateGlobalMatrix().transformPoint(grabbed);
        EXPECT_TRUE(ptNear(now, centre + Pt(0, 50), 1e-9)) << "flipped " << flipped;
        EXPECT_TRUE(ptNear(node->calculateGlobalMatrix().transformPoint(Pt(50, 50)), centre, 1e-9));
    }
}

TEST(Drawable, CloneIsADeepCopyWithoutParentOrSelection)
{
    auto root = test::frame(500, 500);
    auto g = group(100, 100, Pt(5, 6));
    auto a = rectangle(10, 20, Pt(1, 2), Color::rgb(1, 0, 0));
    auto inner = group(30, 30);
    auto b = rectangle(3, 4);
    inner->addChildren({b});
    g->addChildren({a, inner});
    g->addEffect(std::make_shared<ShadowEffect>(QPointF(3, 4), Color::black()));
    // Selected before cloning, so that the copy has something to drop.
    g->setSelected(true);
    g->setAnchorPoint(Alignment::bottomRight());
    root->addChildren({g});

    DrawablePtr copy = g->clone();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_FALSE(copy->isSelected());
    // The original still has a parent and is selected while the copy is neither, so equal JSON
    // also means that neither state is written to it.
    EXPECT_EQ(copy->toJson(), g->toJson());
    EXPECT_EQ(copy->anchorPoint(), Alignment::bottomRight()) << "the anchor survives a copy";
    DrawableList original, copied;
    test::collect(*g, original);
    test::collect(*copy, copied);
    // The loop below indexes both lists by the length of the copy, so it must not run if they
    // differ. The lists hold the three nodes below each group, not the groups themselves.
    ASSERT_EQ(copied.size(), original.size());
    for (std::size_t i = 0; i < copied.size(); ++i)
        EXPECT_NE(copied[i], original[i]);
    // A shared effect would tie the two nodes together, as a change to it would reach both.
    EXPECT_NE(copy->effects().peek().front(), g->effects().peek().front());
}

} // namespace
} // namespace vandrel

namespace vandrel::test {
namespace {

// The inspector's effects section changes a node only through the node, so effects that come in
// repaint it and effects that go no longer reach it.
TEST(DriverEffectsGroup, SettingTheListAttachesAndDetachesEffects)
{
    auto root = frame(200, 200);
    auto node = rectangle(50, 50);
    // The driver is made while the node has no parent and has to become active later, without
    // being rebuilt.
    DriverEffectsGroup driver(node);
    EXPECT_FALSE(driver.isActive()) << "no parent yet";
    root->addChildrenAt({node}, 0);
    flushMicrotasks();
    EXPECT_TRUE(driver.isActive());

    int repaints = 0;
    node->repaintObs().addListener(VoidCallback([&] { ++repaints; }));
    auto shadow = std::make_shared<ShadowEffect>(QPointF(2, 2), Color{1, 0, 0, 0});
    auto blur = std::make_shared<BlurEffect>(3.0);
    driver.setValue({shadow, blur});
    flushMicrotasks();
    ASSERT_EQ(driver.getValue(), (DrawEffectList{shadow, blur}));

    // Setting the list may repaint too, so the count starts again from zero before the effect is
    // changed.
    repaints = 0;
    blur->notifyListeners(); // an effect that changes repaints its node
    flushMicrotasks();
    EXPECT_EQ(repaints, 1);

    driver.setValue({blur}); // the inspector removed the shadow
    flushMicrotasks();
    EXPECT_EQ(node->effects().peek(), DrawEffectList{blur});
    repaints = 0;
    // The test still holds the shadow, so it can notify after the node has let it go.
    shadow->notifyListeners();
    flushMicrotasks();
    EXPECT_EQ(repaints, 0) << "a removed effect is detached";
}

} // namespace
} // namespace vandrel::test
