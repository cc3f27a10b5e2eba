#include "presentation/screens/capture/controller/crop_item_controller.h"

#include "capture_test_support.h"
#include "presentation/screens/capture/items/color_crop_item.h"
#include "presentation/screens/capture/items/measure_crop_item.h"
#include "presentation/screens/capture/items/rect_crop_item.h"

#include "presentation/screens/capture/widget/capture_canvas.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <map>

namespace vandrel {
namespace {

class CropItemControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        pointer.target = &harness.canvas();
    }

    const std::vector<CropItemPtr>& items() const { return harness.state().cropItems.peek(); }
    std::vector<CropItemType> types() const
    {
        std::vector<CropItemType> result;
        for (const CropItemPtr& item : items())
            result.push_back(item->type());
        return result;
    }
    // Lets removed items leave the list.
    void waitForRemovals()
    {
        ASSERT_TRUE(test::waitFor([&] {
            for (const CropItemPtr& item : items())
                if (item->isRemoved())
                    return false;
            return true;
        }));
    }
    template <class T>
    T& item(std::size_t index) const
    {
        return static_cast<T&>(*items().at(index));
    }
    CropItemController& controller() { return harness.presenter().cropItemController(); }

    test::CaptureScreenHarness harness;
    test::Pointer pointer;
};

TEST(CropItemPositionTest, APositionIsThePixelItLiesInTruncatedTowardZero)
{
    EXPECT_EQ(toPosition(QPointF(151.05, 75.3)), PointInt(151, 75));
    EXPECT_EQ(toPosition(QPointF(-0.5, 3.99)), PointInt(0, 3));
}

TEST_F(CropItemControllerTest, AHandleIsWithinReachOnlyBelowTwentyPixels)
{
    pointer.click({100, 100}); // a colour pick
    waitForRemovals();
    ASSERT_EQ(types(), std::vector<CropItemType>{CropItemType::color});
    const auto at = [&](int x, int y) { return controller().getCropControl(PointInt(x, y)); };
    EXPECT_FALSE(at(120, 100).has_value());
    EXPECT_TRUE(at(114, 114).has_value()); // 19.8 away
    // A press exactly 20 away starts a new item; one 19.8 away drags the pick.
    pointer.click({120, 100});
    waitForRemovals();
    EXPECT_EQ(items().size(), 2u);
    pointer.drag({114, 114}, {114, 114});
    EXPECT_EQ(items().size(), 2u);
    EXPECT_EQ(item<ColorCropItem>(1).point(), PointInt(114, 114));
}

TEST_F(CropItemControllerTest, OnATieTheItemInFrontWinsAndPriorityBeatsDistance)
{
    harness.presenter().onModePressed(2);
    pointer.click({100, 100});
    pointer.click({130, 100});
    // Equal distances from both picks: the one later in the list.
    const auto tie = controller().getCropControl(PointInt(115, 100));
    ASSERT_TRUE(tie.has_value());
    EXPECT_EQ(tie->first, items()[1]);

    // A measuring line whose segment passes right under the pointer loses to an end 15 away.
    harness.presenter().onModePressed(3);
    pointer.drag({300, 200}, {500, 200});
    pointer.drag({400, 300}, {400, 215});
    const auto hit = controller().getCropControl(PointInt(400, 200));
    ASSERT_TRUE(hit.has_value());
    auto& second = item<MeasureCropItem>(3);
    EXPECT_EQ(hit->second.get(), &second.b());
}

TEST_F(CropItemControllerTest, AModifierStartsANewItemOverAHandleAndShowsNoHover)
{
    pointer.drag({100, 100}, {200, 200});
    ASSERT_EQ(items().size(), 1u);
    pointer.move({200, 200});
    EXPECT_TRUE(item<RectCropItem>(0).bottomRight().hover());
    pointer.modifiers = Qt::ShiftModifier;
    pointer.move({201, 201});
    EXPECT_FALSE(item<RectCropItem>(0).bottomRight().hover());
    pointer.drag({200, 200}, {260, 260});
    ASSERT_EQ(items().size(), 2u);
    EXPECT_EQ(item<RectCropItem>(0).rect(), RectInt(100, 100, 200, 200));
    EXPECT_EQ(item<RectCropItem>(1).rect(), RectInt(200, 200, 260, 260));
}

TEST_F(CropItemControllerTest, AClickPicksAColourWhateverTheKind)
{
    for (int mode : {1, 3}) {
        harness.presenter().onModePressed(mode);
        pointer.click({50.0 + mode * 100, 80});
    }
    waitForRemovals();
    ASSERT_EQ(types(), (std::vector<CropItemType>{CropItemType::color, CropItemType::color}));
    EXPECT_EQ(item<ColorCropItem>(0).point(), PointInt(150, 80));
    EXPECT_EQ(item<ColorCropItem>(1).point(), PointInt(350, 80));
}

TEST_F(CropItemControllerTest, ATinyDragLeavesNothingButAColourPickStays)
{
    struct Case {
        int mode;
        int distance;
        std::size_t left;
    };
    for (const Case c : {Case{1, 2, 0}, Case{1, 3, 1}, Case{3, 2, 0}, Case{3, 3, 1}, Case{2, 1, 1}}) {
        harness.state().cropItems.clear();
        harness.presenter().onModePressed(c.mode);
        pointer.drag({300, 300}, {300.0 + c.distance, 300});
        waitForRemovals();
        EXPECT_EQ(items().size(), c.left) << "mode " << c.mode << ", " << c.distance << " px";
    }
}

TEST_F(CropItemControllerTest, ARightPressRemovesTheItemThatWinsTheHitTest)
{
    pointer.drag({100, 100}, {200, 200});
    pointer.drag({150, 150}, {210, 210}); // a second region in front, overlapping the first
    ASSERT_EQ(items().size(), 2u);
    const CropItemPtr behind = items()[0];
    const CropItemPtr front = items()[1];
    // Only the first region's bottom-right handle is within reach of (195, 195): the region behind
    // goes, not the one in front.
    pointer.click({195, 195}, Qt::RightButton);
    EXPECT_TRUE(behind->isRemoved());
    EXPECT_FALSE(front->isRemoved());
    // A removed item no longer answers the hit test while it fades.
    EXPECT_FALSE(controller().getCropControl(PointInt(195, 195)).has_value());
    waitForRemovals();
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0], front);
    // Away from every handle a right press removes nothing.
    pointer.click({400, 300}, Qt::RightButton);
    EXPECT_FALSE(front->isRemoved());
}

TEST_F(CropItemControllerTest, PressingAHandleBringsItsItemToTheFront)
{
    pointer.drag({100, 100}, {200, 200});
    pointer.drag({300, 100}, {400, 200});
    const CropItemPtr first = items()[0];
    pointer.drag({100, 100}, {90, 90}); // the first region's top-left handle
    EXPECT_EQ(items().back(), first);
    EXPECT_EQ(item<RectCropItem>(1).rect(), RectInt(90, 90, 200, 200));
}

// The pointer cannot pass the screen's last pixel and a region's far edges are exclusive: where the
// pointer stands on the last column (row) the region takes it in, anywhere else the far edge is the
// pointer. The screenshot is 640 x 400; a pointer with finer steps than a pixel (a tablet's) stands
// on the pixel it is in.
TEST_F(CropItemControllerTest, ARegionTakesTheScreensLastColumnAndRowWhereThePointerStandsOnThem)
{
    struct Drag {
        QPointF from;
        QPointF to;
    };
    const struct Case {
        const char* name;
        std::vector<Drag> drags;
        RectInt expected;
    } cases[] = {
        {"corner to corner", {{{0, 0}, {639, 399}}}, RectInt(0, 0, 640, 400)},
        {"from the far corner back", {{{639, 399}, {0, 0}}}, RectInt(0, 0, 640, 400)},
        {"onto the last column", {{{100, 100}, {639, 250}}}, RectInt(100, 100, 640, 250)},
        {"onto the last row", {{{100, 100}, {300, 399}}}, RectInt(100, 100, 300, 400)},
        {"a pixel short of both", {{{100, 100}, {638, 398}}}, RectInt(100, 100, 638, 398)},
        {"an ordinary drag", {{{100, 100}, {300, 250}}}, RectInt(100, 100, 300, 250)},
        {"a right edge handle onto the last column", {{{100, 100}, {300, 250}}, {{300, 175}, {639, 175}}},
         RectInt(100, 100, 640, 250)},
        {"a corner handle onto the last pixel", {{{100, 100}, {300, 250}}, {{300, 250}, {639, 399}}},
         RectInt(100, 100, 640, 400)},
        {"corner to corner within the last pixel", {{{0.25, 0.75}, {639.5, 399.5}}}, RectInt(0, 0, 640, 400)},
        {"within the pixel before the last", {{{0, 0}, {638.9, 398.9}}}, RectInt(0, 0, 638, 398)},
    };
    CaptureScreenPresenter& presenter = harness.presenter();
    const auto event = [](QPointF at, Qt::MouseButtons held, Qt::MouseButton button) {
        return CapturePointerEvent{at, held, button};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.state().cropItems.clear();
        for (const Drag& drag : c.drags) {
            presenter.onPointerDown(event(drag.from, Qt::LeftButton, Qt::LeftButton));
            presenter.onPointerMove(event(drag.to, Qt::LeftButton, Qt::NoButton));
            presenter.onPointerUp(event(drag.to, Qt::NoButton, Qt::LeftButton));
        }
        ASSERT_EQ(items().size(), 1u);
        EXPECT_EQ(item<RectCropItem>(0).rect(), c.expected);
    }
}

// The platform's device pixel of each pointer event, by the event's time; the calls, recorded.
class FakeDevicePointer : public IDevicePointer {
public:
    struct Call {
        Kind kind;
        std::uint64_t time;
        WId window;
        QPointF logical;
    };
    std::map<std::uint64_t, QPointF> pixels;
    std::vector<Call> calls;

    std::optional<QPointF> devicePosition(Kind kind, std::uint64_t time, WId window, const QPointF& logical,
                                          double) override
    {
        calls.push_back({kind, time, window, logical});
        const auto found = pixels.find(time);
        return found == pixels.end() ? std::nullopt : std::optional<QPointF>(found->second);
    }
};

// The canvas works on the device pixel the platform saw, finer than Qt's rounded logical position;
// where the platform knows none it takes the logical position times the ratio.
TEST_F(CropItemControllerTest, TheCanvasTakesTheDevicePixelOfEachPointerEventFromThePlatform)
{
    CaptureCanvas& canvas = harness.canvas();
    auto owned = std::make_unique<FakeDevicePointer>();
    FakeDevicePointer& device = *owned;
    canvas.setDevicePointer(std::move(owned));
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held, std::uint64_t time) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas.mapToGlobal(at), button, held, Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&canvas, &event);
        test::settle();
    };
    device.pixels = {{1, {101, 103}}, {2, {203, 151}}, {3, {203, 151}}, {5, {301, 201}}};
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, 1);
    send(QEvent::MouseMove, {200, 150}, Qt::LeftButton, 2);
    send(QEvent::MouseButtonRelease, {200, 150}, Qt::NoButton, 3);
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(item<RectCropItem>(0).rect(), RectInt(101, 103, 203, 151));

    // The lens follows the pointer's pixel: the logical one where the platform knows none.
    send(QEvent::MouseMove, {300, 200}, Qt::NoButton, 4);
    EXPECT_EQ(harness.state().pointerPosition, PointInt(300, 200));
    send(QEvent::MouseMove, {300, 200}, Qt::NoButton, 5);
    EXPECT_EQ(harness.state().pointerPosition, PointInt(301, 201));

    // Each call names the event's kind and time, and the native window the canvas is in with the
    // position there.
    using Kind = IDevicePointer::Kind;
    const std::vector<std::pair<Kind, QPointF>> expected = {
        {Kind::press, {100, 100}}, {Kind::move, {200, 150}}, {Kind::release, {200, 150}},
        {Kind::move, {300, 200}}, {Kind::move, {300, 200}}};
    ASSERT_EQ(device.calls.size(), expected.size());
    const QWidget* host = canvas.internalWinId() ? &canvas : canvas.nativeParentWidget();
    ASSERT_NE(host, nullptr);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(device.calls[i].kind, expected[i].first);
        EXPECT_EQ(device.calls[i].time, i + 1);
        EXPECT_EQ(device.calls[i].window, host->internalWinId());
        EXPECT_EQ(device.calls[i].logical, canvas.mapTo(host, expected[i].second));
    }
}

TEST_F(CropItemControllerTest, TheWheelStepsTheLensWithinItsLevels)
{
    LensDrawerController& lens = harness.state().lens;
    EXPECT_EQ(lens.zoomIndex(), 3);
    for (int i = 0; i < 10; ++i)
        pointer.wheel(true);
    EXPECT_EQ(lens.zoomIndex(), 6);
    EXPECT_EQ(lens.pixelCount(), 69);
    for (int i = 0; i < 10; ++i)
        pointer.wheel(false);
    EXPECT_EQ(lens.zoomIndex(), 0);
    EXPECT_EQ(lens.pixelCount(), 13);
    pointer.wheel(true);
    pointer.wheel(true, true); // sideways counts as up
    EXPECT_EQ(lens.zoomIndex(), 0);
}

TEST_F(CropItemControllerTest, TheCursorKindFollowsHoverAndDrags)
{
    pointer.drag({100, 100}, {200, 200});
    EXPECT_EQ(harness.state().cursor.peek(), CaptureCursorKind::move); // still on the handle
    pointer.move({400, 300});
    EXPECT_EQ(harness.state().cursor.peek(), CaptureCursorKind::none);
    pointer.press({200, 200});
    EXPECT_EQ(harness.state().cursor.peek(), CaptureCursorKind::move);
    EXPECT_TRUE(items()[0]->active());
    pointer.release({200, 200});
    EXPECT_FALSE(items()[0]->active());
}

} // namespace
} // namespace vandrel
