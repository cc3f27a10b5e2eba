#include "draw_test_support.h"
#include "editing_test_support.h"

#include "draw/actions/undo_driver_action.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/drawable_controls.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/transform_rect.h"
#include "draw/models/control_drawer_painters.h"
#include "draw/models/cursors.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace vandrel {
namespace {

using test::entriesNear;
using test::ptNear;

struct Handles : ::testing::Test, test::EditingFixture {
    // The index of the handle the controller picks at a scene point in the frame's list, -1 for none.
    int pickedAt(const Pt& point)
    {
        const ControlPtr picked = controller.controlController().getCropControl(point);
        const ControlList& list = controller.transformRect().peek()->controls();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == picked)
                return static_cast<int>(i);
        return -1;
    }
};

// Base list: 0-3 corners (br, tr, tl, bl), 4-7 edges (left, right, top, bottom), 8-11 rotation,
// 12 move, 13 anchor.
TEST_F(Handles, ThePointerPicksByReachPriorityAndZoom)
{
    auto node = addRect({100, 100, 100, 50});
    select({node});
    struct Case {
        double zoom;
        Pt point;
        int handle;
    };
    const Case cases[] = {
        {1, Pt(150, 125), 12},  // inside: the body
        {1, Pt(100, 100), 12},  // exactly on a corner, inside the box: the body outranks it
        {1, Pt(205, 153), 0},   // just outside the bottom-right corner
        {1, Pt(211, 161), 8},   // 15 view pixels out: rotation
        {1, Pt(205, 125), 5},   // along the outside of the right edge
        {1, Pt(150, 95), 6},    // above the top edge
        {1, Pt(230, 190), -1},  // out of reach
        {2, Pt(205, 153), 8},   // at zoom 2 a radius of 10 covers 5 scene units: past the corner's
        {0.5, Pt(212, 162), 0}, // at zoom 0.5 it covers 20
    };
    for (const Case& c : cases) {
        showAt(c.zoom);
        EXPECT_EQ(pickedAt(c.point), c.handle) << "zoom " << c.zoom << " at " << c.point.toString();
    }
}

TEST_F(Handles, LockedDrawablesAndModifierKeysSwitchHandlesOff)
{
    auto node = addRect({100, 100, 100, 50});
    select({node});
    controller.setKeyboardModifiers(Qt::ShiftModifier);
    controller.controlController().checkPointerHover(Pt(205, 153));
    EXPECT_EQ(controller.controlController().hoveredControl(), nullptr);
    controller.setKeyboardModifiers(Qt::NoModifier);
    controller.controlController().checkPointerHover(Pt(205, 153));
    ASSERT_NE(controller.controlController().hoveredControl(), nullptr);
    EXPECT_TRUE(controller.controlController().hoveredControl()->hover());
    EXPECT_EQ(controller.cursorPainter().peek(), controller.controlController().hoveredControl()->cursor());

    // Shift held while resting on the handle drops the hover at the next check and resets the cursor.
    controller.setKeyboardModifiers(Qt::ShiftModifier);
    const ControlPtr was = controller.controlController().hoveredControl();
    mouse.move({205, 153}, 0);
    controller.eventHandler().onPointerHover({205, 153});
    EXPECT_EQ(controller.controlController().hoveredControl(), nullptr);
    EXPECT_FALSE(was->hover());
    controller.setKeyboardModifiers(Qt::NoModifier);

    controller.setLocked(node, true);
    EXPECT_EQ(pickedAt(Pt(150, 125)), -1) << "a locked node's handles are never picked";
}

TEST_F(Handles, AHandleDragIsOneUndoStep)
{
    auto node = addRect({100, 100, 100, 50});
    select({node});
    const std::size_t before = undoSteps();
    drag({203, 153}, {250, 180}); // just outside the bottom-right corner (on it, the body wins)
    EXPECT_EQ(node->size(), QSizeF(150, 80));
    EXPECT_TRUE(ptNear(node->position(), Pt(100, 100)));
    EXPECT_EQ(undoSteps(), before + 1);

    drag({150, 125}, {160, 145}); // the body
    EXPECT_TRUE(ptNear(node->position(), Pt(110, 120)));
    EXPECT_EQ(undoSteps(), before + 2);

    controller.undo();
    EXPECT_TRUE(ptNear(node->position(), Pt(100, 100)));
    controller.undo();
    EXPECT_EQ(node->size(), QSizeF(100, 50));
    controller.redo();
    EXPECT_EQ(node->size(), QSizeF(150, 80));
}

TEST_F(Handles, EdgesResizeOneSideAndRotationFollowsThePointer)
{
    auto node = addRect({100, 100, 100, 50});
    select({node});
    drag({205, 125}, {245, 170}); // the right edge follows the pointer; the height stays
    EXPECT_EQ(node->size(), QSizeF(145, 50));
    EXPECT_TRUE(ptNear(node->position(), Pt(100, 100)));

    // The grabbed corner follows the pointer around the anchor (the top-left corner).
    const Pt corner(245, 150);
    const Pt grab = corner + Pt(10, 10);
    const double r = std::hypot(grab.x() - 100, grab.y() - 100);
    const double a = std::atan2(grab.y() - 100, grab.x() - 100) + 0.4;
    const Pt to(100 + r * std::cos(a), 100 + r * std::sin(a));
    drag(grab, to);
    EXPECT_NEAR(node->rotation(), 0.4, 1e-9);
}

TEST_F(Handles, TheMultipleFrameMovesAndTurnsItsMembersAsOne)
{
    auto group = Drawable::make<GroupDrawable>();
    group->setSize(QSizeF(300, 300));
    group->setPosition(Pt(50, 0));
    group->setRotation(std::numbers::pi / 2.0);
    controller.addDrawable(group);
    auto a = addRect({100, 100, 40, 20});
    auto b = addRect({20, 20, 30, 30}, 0xFF0000FF, group); // in a turned group
    select({a, b});
    auto frame = std::dynamic_pointer_cast<TransformRectMultiple>(controller.transformRect().peek());
    ASSERT_NE(frame, nullptr);
    const Pt aBefore = a->calculateGlobalMatrix().position();
    const Pt bBefore = b->calculateGlobalMatrix().position();

    frame->onDrag(Pt(15, -5));
    flushMicrotasks();
    EXPECT_TRUE(ptNear(a->calculateGlobalMatrix().position(), aBefore + Pt(15, -5), 1e-9));
    EXPECT_TRUE(ptNear(b->calculateGlobalMatrix().position(), bBefore + Pt(15, -5), 1e-9));
    EXPECT_EQ(b->parent(), group.get()) << "members keep their parents";

    // A quarter turn about the frame's origin takes each member around it.
    const Pt origin = frame->Drawable::matrix().position();
    const Pt aNow = a->calculateGlobalMatrix().position();
    frame->Drawable::matrix().rotateBy(std::numbers::pi / 2.0);
    flushMicrotasks();
    const Pt rel = aNow - origin;
    EXPECT_TRUE(ptNear(a->calculateGlobalMatrix().position(), origin + Pt(-rel.y(), rel.x()), 1e-9));

    // The position driver set to its value changes nobody.
    auto driver = std::dynamic_pointer_cast<MultiPositionDriver>(frame->drivers().front());
    ASSERT_NE(driver, nullptr);
    int notified = 0;
    auto subscription = a->matrix().addListener(VoidCallback([&] { ++notified; }));
    driver->setValue(driver->getValue());
    flushMicrotasks();
    EXPECT_EQ(notified, 0);
    subscription.cancel();
}

TEST_F(Handles, TheMultipleFrameChangesEachNestedMemberOnceByItsOwnChange)
{
    using Change = void (*)(TransformRectMultiple&);
    const std::pair<const char*, Change> changes[] = {
        {"move", [](TransformRectMultiple& f) { f.onDrag(Pt(69.2, 23.1)); }},
        {"rotation", [](TransformRectMultiple& f) { f.Drawable::matrix().rotateBy(0.152); }},
        {"flip", [](TransformRectMultiple& f) { f.setFlipX(Flip(true)); }},
    };
    for (int depth : {0, 1, 2}) {
        for (double turn : {0.0, 0.5}) {
            for (const auto& [name, change] : changes) {
                SCOPED_TRACE(::testing::Message() << "nested " << depth << " levels, turned " << turn << ", " << name);
                controller.clearAll();
                // Three members; the first `depth` of the second and third lie in the member before them.
                DrawableList members;
                for (int i = 0; i < 3; ++i) {
                    auto node = addRect({40.0 + 50 * i, 30.0 + 20 * i, 60, 40}, 0xFF20A040,
                                        i > 0 && i <= depth ? members.back() : nullptr);
                    node->setRotation(turn);
                    members.push_back(node);
                }
                select(members);
                auto frame = std::dynamic_pointer_cast<TransformRectMultiple>(controller.transformRect().peek());
                ASSERT_NE(frame, nullptr);
                const Matrix2D frameBefore = frame->Drawable::matrix();
                std::vector<Matrix2D> before;
                for (const DrawablePtr& node : members)
                    before.push_back(node->calculateGlobalMatrix());

                change(*frame);
                flushMicrotasks();
                const Matrix2D frameChange = frame->Drawable::matrix() * frameBefore.inv();
                for (std::size_t i = 0; i < members.size(); ++i)
                    EXPECT_TRUE(entriesNear(members[i]->calculateGlobalMatrix(), frameChange * before[i], 1e-9))
                        << "member " << i;
            }
        }
    }
}

TEST_F(Handles, DraggingTheMultipleFrameIsOneStepThatRestoresEveryMember)
{
    auto a = addRect({100, 100, 40, 20});
    auto b = addRect({200, 150, 30, 30});
    select({a, b});
    const std::size_t before = undoSteps();
    drag({120, 110}, {150, 140}); // inside the frame: its body
    EXPECT_TRUE(ptNear(a->position(), Pt(130, 130)));
    EXPECT_TRUE(ptNear(b->position(), Pt(230, 180)));
    EXPECT_EQ(undoSteps(), before + 1);
    select({a}); // the frame is replaced
    controller.undo(); // the selection
    controller.undo(); // the drag
    flushMicrotasks();
    EXPECT_TRUE(ptNear(a->position(), Pt(100, 100)));
    EXPECT_TRUE(ptNear(b->position(), Pt(200, 150)));
}

TEST_F(Handles, ThePositionDriverOfSeveralMovesThemInOneUndoableStep)
{
    auto a = addRect({100, 100, 40, 20});
    auto b = addRect({200, 150, 30, 30});
    select({a, b});
    auto drivers = std::dynamic_pointer_cast<DrawModeSelect>(controller.drawModeObs().peek())->selectionDrivers().items();
    ASSERT_EQ(drivers.size(), 1u);
    auto position = std::dynamic_pointer_cast<MultiPositionDriver>(drivers.front());
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(ptNear(position->getValue(), Pt(100, 100)));
    const std::size_t before = undoSteps();
    // A scrub: every step but the last open, merged into one.
    for (int i = 1; i <= 5; ++i)
        controller.registerUndo(std::make_shared<UndoDriverAction<Pt>>(position, Pt(100 + 10 * i, 100), i == 5));
    flushMicrotasks();
    EXPECT_TRUE(ptNear(a->position(), Pt(150, 100)));
    EXPECT_TRUE(ptNear(b->position(), Pt(250, 150)));
    EXPECT_EQ(undoSteps(), before + 1);
    controller.undo();
    flushMicrotasks();
    EXPECT_TRUE(ptNear(a->position(), Pt(100, 100)));
    EXPECT_TRUE(ptNear(b->position(), Pt(200, 150)));
}

TEST_F(Handles, ALineOffersItsEndsAndBody)
{
    auto line = Drawable::make<ArrowLineDrawable>();
    controller.addDrawable(line);
    line->setPosition(Pt(100, 100));
    line->onDragEndPosition(Pt(200, 100));
    select({line});
    EXPECT_FALSE(controller.transformRect().peek()->isRectVisible());
    ASSERT_EQ(controller.transformRect().peek()->controls().size(), 3u);
    // Near the end both the end (priority 0) and the body (-1) are in reach: the end wins.
    EXPECT_EQ(controller.controlController().getCropControl(Pt(197, 103)),
              controller.transformRect().peek()->controls()[1]);

    drag({100, 100}, {120, 60}); // the start moves, the end stays
    const Pt end = line->calculateGlobalMatrix().transformPoint(line->endPosition());
    EXPECT_TRUE(ptNear(line->position(), Pt(120, 60), 1e-9));
    EXPECT_TRUE(ptNear(end, Pt(200, 100), 1e-6));
}

TEST_F(Handles, ABulletStaysRoundUnderItsCorners)
{
    auto bullet = Drawable::make<BulletDrawable>();
    bullet->setSize(QSizeF(40, 40));
    bullet->setPosition(Pt(100, 100));
    controller.addDrawable(bullet);
    select({bullet});
    ASSERT_EQ(controller.transformRect().peek()->controls().size(), 5u);
    drag({140, 140}, {170, 150});
    EXPECT_EQ(bullet->size().width(), bullet->size().height());
    EXPECT_NEAR(bullet->size().height(), 50.0, 1e-9);
}

// --- painters and cursors --------------------------------------------------------------------------

QImage paintedBy(const std::function<void(QPainter&)>& paint)
{
    QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.translate(20, 20);
    paint(painter);
    return image;
}

TEST(HandlePainters, PaintWhereTheirRectanglesSay)
{
    // The rectangle painter strokes the rectangle grown by 4: (0, 0, 100, 50) gives (-4, -4, 104, 54).
    const QImage rect = paintedBy([](QPainter& p) { ControlDrawerRectPainter().paint(p, Recto::fromLTWH(0, 0, 100, 50)); });
    EXPECT_GT(qGray(rect.pixel(20 + 50, 20 - 4)), 60);
    EXPECT_GT(qGray(rect.pixel(20 + 104, 20 + 25)), 60);
    EXPECT_EQ(qGray(rect.pixel(20 + 50, 20)), 0);
    EXPECT_EQ(ControlDrawerRectPainter::grown(Recto::fromLTRB(100, 0, 0, 50), 4), Recto::fromLTRB(104, -4, -4, 54))
        << "outward on a flipped axis too";

    // The circle painter: radius half the shorter side, white inside, a blue rim.
    const QImage circle = paintedBy([](QPainter& p) { ControlDrawerCirclePainter().paint(p, Recto::fromLTWH(0, 0, 20, 20)); });
    EXPECT_EQ(circle.pixel(30, 30), 0xFFFFFFFF);
    EXPECT_GT(qBlue(circle.pixel(39, 30)), 150);
    EXPECT_EQ(circle.pixel(42, 30), 0xFF000000);

    // A top-left bracket on a horizontally flipped rectangle sits on its visual left.
    const QImage corner = paintedBy([](QPainter& p) {
        ControlDrawerCornerPainter(ControlDrawerCornerType::topLeft).paint(p, Recto::fromLTRB(100, 0, 0, 50));
    });
    EXPECT_GT(qBlue(corner.pixel(20 + 5, 20)), 150);
    EXPECT_EQ(corner.pixel(20 + 95, 20), 0xFF000000);
}

TEST(Cursors, TurnWithTheirDrawable)
{
    const double quarter = std::numbers::pi / 4.0;
    const double thirty = std::numbers::pi / 6.0;
    CursorPainterScale upright([&] { return Matrix2D(Pt(), thirty); }, quarter);
    EXPECT_NEAR(upright.angle(), thirty + quarter, 1e-9) << "75 degrees";
    Matrix2D mirrored(Pt(), thirty);
    mirrored.setFlipX(Flip(true));
    CursorPainterScale flipped([&] { return mirrored; }, quarter);
    const double r = mirrored.rotation();
    EXPECT_NEAR(flipped.angle(), r - quarter, 1e-9);

    for (CursorType type : {CursorType::normal, CursorType::rotate, CursorType::scale, CursorType::move,
                            CursorType::cross, CursorType::picker})
        EXPECT_FALSE(CursorLoader::image(type).isNull()) << static_cast<int>(type);
    EXPECT_EQ(CursorLoader::size(CursorType::cross), QSizeF(23, 23));
    EXPECT_EQ(&CursorLoader::image(CursorType::move), &CursorLoader::image(CursorType::move)) << "decoded once";

    // The crosshair is drawn from (-12, -12) around the pointer: its bars cross at the pointer.
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CursorPainterCross().paint(painter, QPointF(30, 30));
    }
    EXPECT_LT(qGray(image.pixel(29, 22)), 100) << "the upper bar";
    EXPECT_EQ(qGray(image.pixel(30, 30)), 255) << "the open centre";
}

} // namespace
} // namespace vandrel
