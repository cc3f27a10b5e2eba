/*
 * Drives a DrawController as an application would, with a hand-run clock and hand-run frames, and
 * checks what the page, the selection, the undo list, the view and captured pictures show
 * afterwards. Selection changes are delivered through microtasks, so tests flush them, except
 * where the point is what a caller sees before the flush. Changes of the view that ease need the
 * queued frames run before the result is read. Encoded and sliced captures come back as replies
 * that must be waited for, while captureImage returns its picture directly. Undo is checked by how
 * far the list grows around a gesture.
 */
#include "canvas_test_support.h"
#include "draw/actions/undo_driver_action.h"
#include "draw/controller/hover_overlay.h"
#include "draw/controller/offstage_capture.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace vandrel {
namespace {

using test::ManualClock;
using test::ManualFrames;
using test::RecordingMode;
using test::rectangle;

// Starts a test with an empty 760 by 560 page in an 800 by 600 viewport, which leaves 20 units on
// either side at zoom 1.
struct FacadeFixture : ::testing::Test {
    FacadeFixture()
    {
        // Set before anything else touches the view, so that frames asked for by the calls below
        // land in the manual queue and can be drained at the end.
        controller.viewer().setFrameScheduler(&frames);
        controller.clearAll();
        controller.drawableController().root()->setSize(QSizeF(760, 560));
        controller.viewer().setViewportSize(QSizeF(800, 600));
        frames.runUntilIdle();
    }

    // Asked of the controller at each call instead of being kept, because some tests call clearAll
    // again and then need the root that is current.
    const std::shared_ptr<FrameDrawable>& root() { return controller.drawableController().root(); }
    // Building a page may record steps too, so tests compare this count before and after an action
    // and not with a fixed number.
    std::size_t undoCount() { return controller.drawableController().undoList().peek().size(); }

    // The controller holds pointers to the clock and the frames. Members are destroyed in reverse
    // order, so declaring the controller last keeps both alive until it is gone.
    ManualClock clock;
    ManualFrames frames;
    DrawController controller{&clock};
};

// Uses a controller of its own: the fixture has already cleared the page and laid it out, and here
// the first layout itself is tested.
TEST(Facade, FitsThePlaceholderPageAtTheFirstLayout)
{
    ManualClock clock;
    DrawController controller(&clock);
    controller.viewer().setViewportSize(QSizeF(840, 640));
    EXPECT_DOUBLE_EQ(controller.viewer().zoom(), 1.0);
    // The position is minus the scene point under the viewport's middle, times the zoom; here
    // (400, 300) is in the middle at zoom 1.
    EXPECT_TRUE(test::ptNear(controller.viewer().position(), Pt(-400, -300)));
    EXPECT_FALSE(controller.toJson().has_value());
}

TEST_F(FacadeFixture, SetModeDisposesTheModeItReplaces)
{
    auto first = std::make_shared<RecordingMode>(controller, std::make_shared<test::NamedCursor>());
    controller.setMode(first);
    EXPECT_EQ(controller.cursorPainter().peek(), first->defaultCursor());
    // Emptying the cursor by hand makes a second activation visible: if setting the same mode ran
    // its setup again, the cursor would come back.
    controller.cursorPainter().setValue(nullptr);
    controller.setMode(first);
    EXPECT_EQ(first->disposed, 0) << "the current mode again is no change";
    EXPECT_EQ(controller.cursorPainter().peek(), nullptr);

    auto second = std::make_shared<RecordingMode>(controller);
    controller.setMode(second);
    EXPECT_EQ(first->disposed, 1);
    EXPECT_EQ(&controller.mode(), second.get());
}

TEST_F(FacadeFixture, DocumentOperations)
{
    auto a = rectangle(10, 10);
    EXPECT_TRUE(controller.addDrawable(a));
    EXPECT_EQ(a->parent(), root().get()) << "without a parent: the page's root";
    // An empty list adds nothing and is reported as no change.
    EXPECT_FALSE(controller.addDrawables({}));
    flushMicrotasks();
    EXPECT_EQ(controller.getSelectedDrawables(), DrawableList{a}) << "the added node is selected";

    // The selection is a copy: removing while walking it is safe.
    auto b = rectangle(10, 10, Pt(20, 0));
    controller.addDrawable(b);
    flushMicrotasks();
    controller.selectAll();
    flushMicrotasks();
    for (const DrawablePtr& node : controller.getSelectedDrawables())
        controller.removeDrawable(node);
    EXPECT_TRUE(root()->children().peek().empty());

    // Taken after the adds and removals above, so only the two width actions count.
    const std::size_t before = undoCount();
    // The driver reads the width from the node, watches the size for changes, and writes a new
    // width back while keeping the height.
    auto width = std::make_shared<Driver<double>>(
        a, [](Drawable& n) { return n.size().width(); }, a->sizeObs(),
        [](Drawable& n, double w) { n.setSize({w, n.size().height()}); });
    // The false leaves the gesture open and the true ends it, so widths 25 and 30 share one entry.
    EXPECT_TRUE(controller.registerUndo(std::make_shared<UndoDriverAction<double>>(width, 25.0, false)));
    EXPECT_TRUE(controller.registerUndo(std::make_shared<UndoDriverAction<double>>(width, 30.0, true)));
    EXPECT_EQ(undoCount(), before + 1) << "one gesture, one step";
    // Nothing else sets the width, so 30 shows that the action carries out its change and does not
    // merely record it.
    EXPECT_EQ(a->size().width(), 30.0);
}

// The select mode's rubber band: a selection per move straight from the reused hit list, the
// gesture closed when the button goes up.
TEST_F(FacadeFixture, ARubberBandDragIsOneSelectionStep)
{
    // The nodes cover x from 0 to 10 and from 40 to 50.
    auto a = rectangle(10, 10, Pt(0, 0));
    auto b = rectangle(10, 10, Pt(40, 0));
    controller.addDrawables({a, b});
    flushMicrotasks();
    controller.unselectAll();
    flushMicrotasks();
    const std::size_t before = undoCount();
    DrawableController& document = controller.drawableController();
    // Up to x = 15 and x = 30 the band meets only the first node; up to 55 it meets both. The
    // second move therefore repeats the selection of the first.
    for (const double right : {15.0, 30.0, 55.0}) {
        // The true replaces the selection, and the false keeps the step open for the next move.
        controller.selectDrawables(document.hitTestRect(Recto::fromPoints(Pt(-5, -5), Pt(right, 20))), true, false);
        flushMicrotasks();
    }
    controller.commitStep();
    EXPECT_EQ(undoCount(), before + 1);
    // This band meets nothing. A step that pointed at the reused list instead of holding its own
    // copy would now redo an empty selection.
    document.hitTestRect(Recto::fromPoints(Pt(100, 100), Pt(120, 120))); // refills the hit list
    controller.undo();
    flushMicrotasks();
    EXPECT_TRUE(controller.getSelectedDrawables().empty());
    controller.redo();
    flushMicrotasks();
    EXPECT_EQ(controller.getSelectedDrawables(), (DrawableList{a, b}));
    // The commit above closed the gesture, so this selection must not merge into it.
    controller.selectDrawable(a, true);
    EXPECT_EQ(undoCount(), before + 2) << "the next selection is a step of its own";
}

// Changes of the selection reach the selected list through queued deliveries; an action or a
// caller that reads the list in the same turn must still see the flags as they are.
TEST_F(FacadeFixture, TheSelectedListAgreesWithTheFlagsWithinOneTurn)
{
    // The first three are put on the page, unselected, before a case runs; the other two join the
    // page only if the case adds them. The order matters, since the nodes are filled in by
    // position.
    struct Nodes {
        DrawablePtr a, b, c, added, more;
    };
    struct Case {
        const char* name;
        std::function<void(DrawController&, const Nodes&)> act;
        std::function<DrawableList(const Nodes&)> selected;
        // After one undo; none when the case has nothing to take back.
        std::function<DrawableList(const Nodes&)> afterUndo;
    };
    // The actions run their calls with no flush between them, so a later call works while
    // deliveries from an earlier one are still queued.
    const Case cases[] = {
        {"an added node, then unselect all",
         [](DrawController& d, const Nodes& n) {
             d.addDrawable(n.added);
             // The result is true only if the selection made by the add is already visible here.
             // Undo then brings that selection back, so the add and the unselect are separate
             // steps.
             EXPECT_TRUE(d.unselectAll()) << "the added node is selected";
         },
         [](const Nodes&) { return DrawableList{}; }, [](const Nodes& n) { return DrawableList{n.added}; }},
        {"two adds: the second selects only its own",
         [](DrawController& d, const Nodes& n) {
             d.addDrawable(n.added);
             d.addDrawable(n.more);
         },
         [](const Nodes& n) { return DrawableList{n.more}; }, [](const Nodes& n) { return DrawableList{n.added}; }},
        {"select one, then add another to it",
         [](DrawController& d, const Nodes& n) {
             // With true the node replaces the selection; without it, the next node is added to
             // what is selected.
             d.selectDrawable(n.a, true);
             d.selectDrawable(n.c);
         },
         [](const Nodes& n) { return DrawableList{n.a, n.c}; }, [](const Nodes& n) { return DrawableList{n.a}; }},
        {"select all, then unselect all",
         [](DrawController& d, const Nodes&) {
             d.selectAll();
             EXPECT_TRUE(d.unselectAll());
         },
         [](const Nodes&) { return DrawableList{}; }, [](const Nodes& n) { return DrawableList{n.a, n.b, n.c}; }},
        {"a removed node is left out of select all",
         [](DrawController& d, const Nodes& n) {
             d.removeDrawable(n.b);
             EXPECT_TRUE(d.selectAll());
         },
         [](const Nodes& n) { return DrawableList{n.a, n.c}; }, [](const Nodes&) { return DrawableList{}; }},
        {"undo and redo in one turn",
         [](DrawController& d, const Nodes& n) {
             // The last call adds to the selection that redo restored, so the result is both
             // nodes, and one undo leaves the first of them.
             d.selectDrawable(n.b, true);
             d.undo();
             d.redo();
             d.selectDrawable(n.c);
         },
         [](const Nodes& n) { return DrawableList{n.b, n.c}; }, [](const Nodes& n) { return DrawableList{n.b}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one controller, so each starts from a cleared page, which has to be given
        // its size again.
        controller.clearAll();
        root()->setSize(QSizeF(760, 560));
        const Nodes n{rectangle(10, 10, Pt(0, 0)), rectangle(10, 10, Pt(20, 0)), rectangle(10, 10, Pt(40, 0)),
                      rectangle(10, 10, Pt(60, 0)), rectangle(10, 10, Pt(80, 0))};
        controller.addDrawables({n.a, n.b, n.c});
        flushMicrotasks();
        // Adding selected the three nodes. They are unselected and the deliveries flushed, so
        // nothing from the setup is pending when the case acts.
        controller.unselectAll();
        flushMicrotasks();
        ASSERT_TRUE(controller.getSelectedDrawables().empty());

        // Checks the list, order included, and then the flag of all five nodes, so a flag left set
        // on a removed or never added node is caught too.
        const auto agrees = [&](const DrawableList& expected, const char* when) {
            EXPECT_EQ(controller.getSelectedDrawables(), expected) << when;
            for (const DrawablePtr& node : {n.a, n.b, n.c, n.added, n.more})
                EXPECT_EQ(node->isSelected(), containsDrawable(expected, node)) << when;
        };
        c.act(controller, n);
        agrees(c.selected(n), "in the same turn");
        flushMicrotasks();
        agrees(c.selected(n), "after the deliveries");
        // The observable list and the selection frame are fed by the deliveries, so they are
        // compared only after the flush.
        EXPECT_EQ(controller.drawableController().selectedDrawablesObs().peek(), c.selected(n));
        EXPECT_EQ(controller.transformRect().peek()->drawables(), c.selected(n)) << "the selection frame";
        // No flush follows, so the undo has to be visible in the same turn as well.
        controller.undo();
        agrees(c.afterUndo(n), "undone in the same turn");
    }
}

TEST_F(FacadeFixture, MovesLeaveOutNodesWithoutAParent)
{
    auto a = rectangle(10, 10);
    auto b = rectangle(10, 10);
    auto loose = rectangle(10, 10);
    controller.addDrawables({a, b});
    EXPECT_FALSE(controller.moveDrawable({loose}, root(), 0)) << "nothing that can move";
    // The node without a parent is skipped and the other still moves: the children go from a, b to
    // b, a.
    EXPECT_TRUE(controller.moveDrawable({loose, b}, root(), 0));
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_EQ(root()->children().peek(), (DrawableList{b, a}));
    const std::size_t steps = undoCount();
    // A move that changes nothing returns false and leaves no undo step.
    EXPECT_FALSE(controller.moveDrawable({b}, root(), 0)) << "where it is already";
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(FacadeFixture, ZoomingKeepsTheCentreAndFitsAtOnce)
{
    controller.zoomTo(root(), true);
    EXPECT_TRUE(controller.viewer().isAtRest()) << "a fit never eases";
    EXPECT_DOUBLE_EQ(controller.viewer().zoom(), 1.0);
    const Pt centre = controller.worldToScreen(QPointF(400, 300));
    // The middle of the viewport shows the middle of the page, half of 760 by 560.
    EXPECT_TRUE(test::ptNear(centre, Pt(380, 280)));

    controller.viewer().setPosition(Pt(-200, -100)); // (100, 50) under the centre at zoom 2
    controller.viewer().setZoom(2.0);
    ASSERT_TRUE(test::ptNear(controller.worldToScreen(QPointF(400, 300)), Pt(100, 50)));
    // This zoom eases, unlike the viewer's own setter above, so the frames have to run before the
    // result is read. Keeping (100, 50) in the middle at zoom 4 takes the position from (-200,
    // -100) to (-400, -200).
    controller.setZoom(4.0);
    frames.runUntilIdle();
    EXPECT_NEAR(controller.viewer().zoom(), 4.0, 1e-4);
    EXPECT_TRUE(test::ptNear(controller.worldToScreen(QPointF(400, 300)), Pt(100, 50), 1e-3));
}

TEST_F(FacadeFixture, TheRubberBandFollowsTheViewUnderAStillPointer)
{
    // The hover tells the controller where the pointer rests; the scroll below changes the view
    // without moving it.
    controller.eventHandler().onPointerHover(QPointF(500, 400));
    controller.selectionRect().setValue(SelectionRect::fromPoints(Pt(0, 0), controller.worldToScreen({500, 400})));
    controller.eventHandler().onPointerScroll({0, 100}, {400, 300}, PointerDeviceKind::mouse);
    frames.runUntilIdle();
    const std::optional<SelectionRect>& band = controller.selectionRect().peek();
    ASSERT_TRUE(band.has_value());
    // Converted again after the scroll: the same screen point now stands for another page point,
    // and the band's far corner must have followed it while its start stayed.
    const Pt pointer = controller.worldToScreen({500, 400});
    EXPECT_NEAR(band->rect.right(), pointer.x(), 1e-9);
    EXPECT_NEAR(band->rect.bottom(), pointer.y(), 1e-9);
    EXPECT_TRUE(test::ptNear(band->start, Pt(0, 0)));
}

TEST_F(FacadeFixture, HoverOutlinesAreHairlinesAtAnyZoom)
{
    HoverOverlay overlay(controller);
    int repaints = 0;
    overlay.repaintObs().addListener(VoidCallback([&] { ++repaints; }));
    auto node = rectangle(50, 30, Pt(100, 100), Color::rgb(1, 0, 0));
    controller.addDrawable(node);
    // Adding selects the node, so it is unselected to leave hovering as the only reason for an
    // outline.
    controller.unselectAll();
    flushMicrotasks();
    // Repaints caused by the setup are dropped, so the count below belongs to the hover.
    repaints = 0;
    node->setHovered(true);
    flushMicrotasks();
    EXPECT_GE(repaints, 1);

    controller.viewer().setZoom(4.0);
    controller.viewer().setPosition(Pt(-500, -500)); // scene (100, 100) shows at (300, 200)
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        const DrawTheme theme = test::canvasTheme();
        // The matrix repeats the viewer's mapping: 4 * 100 - 100 = 300 and 4 * 100 - 200 = 200.
        const CanvasPaintContext context{controller.viewer(), theme, QTransform(4, 0, 0, 4, -100, -200), QRectF(0, 0, 800, 600)};
        overlay.paint(painter, context);
    }
    // The top edge runs along y = 200 from x = 300 to 500: one pixel wide.
    EXPECT_GT(qAlpha(image.pixel(400, 200)) + qAlpha(image.pixel(400, 199)), 200);
    // Antialiasing may split the line between rows 199 and 200, hence the sum above; these rows
    // lie clear of both.
    EXPECT_EQ(qAlpha(image.pixel(400, 202)), 0);
    EXPECT_EQ(qAlpha(image.pixel(400, 197)), 0);
    // The node is 30 high, so at zoom 4 it spans y from 200 to 320, and 260 is its middle.
    EXPECT_EQ(qAlpha(image.pixel(400, 260)), 0) << "inside stays clear";
}

TEST_F(FacadeFixture, CaptureIsOnePixelPerUnitWhateverTheView)
{
    auto node = rectangle(120.5, 80, Pt(300, 200), Color::rgb(1, 0, 0));
    controller.addDrawable(node);
    ThreadReply<QByteArray> png = controller.capture(node);
    // The bytes are encoded off the UI thread: the view may move meanwhile.
    controller.viewer().setZoom(0.5);
    // A failed reply is done as well, so the wait ends either way and the failure is checked next.
    ASSERT_TRUE(test::waitFor([&] { return png.isDone(); }));
    ASSERT_FALSE(png.isFailed());
    const QImage image = QImage::fromData(png.value(), "PNG");
    // The width of 120.5 is rounded up so that the last half unit is not lost.
    EXPECT_EQ(image.size(), QSize(121, 80));
    EXPECT_EQ(image.pixelColor(60, 40), QColor(255, 0, 0));
    EXPECT_NEAR(image.pixelColor(120, 40).alpha(), 128, 2) << "half of the last column is covered";

    controller.viewer().setZoom(3.0);
    controller.viewer().setPosition(Pt(-77, 33));
    // Taken at another zoom and position, and without the PNG step, yet the pixels must be the
    // same.
    const Result<QImage> again = controller.captureImage(node);
    ASSERT_TRUE(again.isSuccess());
    // Images of different formats do not compare equal, so both are brought to one format first.
    EXPECT_EQ(again.value()->convertToFormat(QImage::Format_ARGB32),
              image.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(FacadeFixture, CaptureCutsOffWhatLiesOutsideTheBounds)
{
    auto g = test::group(40, 40, Pt(10, 10));
    // Placed on the page: (5, 5) and (30, 30) in the group.
    auto inside = rectangle(10, 10, Pt(15, 15), Color::rgb(0, 0, 1));
    // In the group this spans x from 30 to 130, well past the group's width of 40.
    auto outside = rectangle(100, 10, Pt(40, 40), Color::rgb(0, 1, 0));
    g->addChildren({inside, outside});
    flushMicrotasks();
    const Result<QImage> image = controller.captureImage(g);
    ASSERT_TRUE(image.isSuccess());
    EXPECT_EQ(image.value()->size(), QSize(40, 40));
    EXPECT_EQ(image.value()->pixelColor(10, 10), QColor(0, 0, 255));
    EXPECT_EQ(image.value()->pixelColor(0, 0).alpha(), 0) << "unpainted is transparent";
    // The last column is still painted, so the cut falls exactly at the bounds.
    EXPECT_EQ(image.value()->pixelColor(39, 35), QColor(0, 255, 0));
}

TEST_F(FacadeFixture, CaptureRefusesEmptyAndOversizedNodes)
{
    // No width, no height, and a width beyond what a capture accepts.
    for (QSizeF size : {QSizeF(0, 10), QSizeF(10, 0), QSizeF(40000, 10)}) {
        auto node = rectangle(size.width(), size.height());
        const ThreadReply<QByteArray> reply = controller.capture(node);
        // Read without waiting: the refusal must already be in the reply that capture returns.
        ASSERT_TRUE(reply.isFailed()) << size.width() << "x" << size.height() << ": refused at once";
        EXPECT_EQ(Except::from(Except::wrap(reply.error())).code(), std::optional<std::string>("CaptureExcept"));
    }
}

// A page painted a slice at a time is the picture painted at once, band edges and all (rotated
// shapes across them, antialiased): on a page of several bands, and on one of a single band.
TEST_F(FacadeFixture, APicturePaintedInSlicesIsThePicturePaintedAtOnce)
{
    for (const QSizeF page : {QSizeF(3000, 700), QSizeF(300, 200)}) {
        SCOPED_TRACE(page.width());
        controller.clearAll();
        root()->setSize(page);
        root()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::rgb(1, 1, 1))));
        // Fractional sizes and places, and a turn that grows with k, give slanted, partly covered
        // edges. On the smaller page the shapes also run past the bottom: the first ends at 11.5 +
        // 233.3 = 244.8, below 200.
        for (int k = 0; k < 12; ++k) {
            auto shape = rectangle(70.5 + k, 233.3, Pt(17.25 + 23 * k, 11.5 + 37 * k), Color::rgb(k / 12.0, 0.2, 0.6));
            shape->setRotation(0.12 * k);
            controller.addDrawable(shape);
        }
        controller.commitStep();
        flushMicrotasks();
        ThreadReply<QImage> painted = controller.captureImageInSlices(root());
        EXPECT_FALSE(painted.isDone()) << "nothing is painted before the event loop turns";
        ASSERT_TRUE(test::waitFor([&] { return painted.isDone(); }));
        ASSERT_FALSE(painted.isFailed());
        const Result<QImage> atOnce = controller.captureImage(root());
        ASSERT_TRUE(atOnce.isSuccess());
        // Antialiased edges clipped at a band's edge may round a level or two apart.
        const QImage& sliced = painted.value();
        const QImage& whole = *atOnce.value();
        // Stops the test on a mismatch, as the loop below reads both images at the same
        // coordinates.
        ASSERT_EQ(sliced.size(), whole.size());
        // The largest difference found in a single colour or alpha channel over the whole picture.
        int most = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb p = sliced.pixel(x, y), q = whole.pixel(x, y);
                most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        EXPECT_LE(most, 2);
    }
}

// The page changed while its picture is painted: the picture shows the page as it is after the
// change, whole, never a part from before it. A picture no longer wanted stops with a failure.
TEST_F(FacadeFixture, APicturePaintedInSlicesShowsOneMomentOfThePage)
{
    // Large enough that painting takes more than three slices, which is checked below; otherwise
    // the move would never happen or would come too late to matter.
    root()->setSize(QSizeF(4000, 3000));
    flushMicrotasks();
    int slices = 0;
    auto moved = rectangle(100, 100, Pt(10, 10), Color::rgb(1, 0, 0));
    controller.addDrawable(moved);
    controller.commitStep();
    // Called as the painting goes on; returning true asks for more. It refers to the local count
    // and shape, so both must outlive the reply.
    ThreadReply<QImage> sliced = controller.captureImageInSlices(root(), [&] {
        // After a few bands of the top, the shape moves to the bottom.
        if (++slices == 3)
            moved->setPosition(Pt(10, 2800));
        return true;
    });
    ASSERT_TRUE(test::waitFor([&] { return sliced.isDone(); }));
    ASSERT_FALSE(sliced.isFailed());
    ASSERT_GT(slices, 3);
    const QImage& picture = sliced.value();
    // The point lies inside the shape's first place, 10 to 110 both ways. A picture that kept its
    // early bands would show the shape twice, here and at the bottom.
    EXPECT_EQ(picture.pixelColor(50, 50).alpha(), 0) << "the shape is gone from the top";
    EXPECT_EQ(picture.pixelColor(50, 2850), QColor(255, 0, 0)) << "and shows at the bottom";

    bool wanted = true;
    ThreadReply<QImage> dropped = controller.captureImageInSlices(root(), [&] { return wanted; });
    // Turned off before the event loop runs, so the callback refuses when it is asked. The reply
    // must still finish, as a failure, or the wait below would not end.
    wanted = false;
    ASSERT_TRUE(test::waitFor([&] { return dropped.isDone(); }));
    EXPECT_TRUE(dropped.isFailed());
}

} // namespace
} // namespace vandrel
