#include "platform/x11/x11_device_pointer.h"
#include "support/xvfb_server.h"
#include "x11_test_support.h"

#include <gtest/gtest.h>

#include <qmath.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace vandrel {
namespace {

using Kind = IDevicePointer::Kind;

constexpr xcb_window_t kWindow = 0x400022;
constexpr xcb_window_t kOtherWindow = 0x400099;

// Pointer events as the X server sends them, handed to the connection's readers the way Qt's
// native event filter hands them on.
class X11DevicePointerTest : public testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<test::XvfbServer>(test::screenOptions(320, 240));
        ASSERT_TRUE(server->isRunning());
        x = X11Connection::open(server->display().toLocal8Bit());
        xcb_connection_t* c = x->connection();
        static constexpr char kName[] = "XInputExtension";
        std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
            xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr), &std::free);
        ASSERT_TRUE(reply && reply->present);
        xinput = reply->major_opcode;
        pointer = std::make_unique<X11DevicePointer>(x);
    }

    // An XInput 2 event: xcb's layout, with the full sequence number after the first 32 bytes.
    void xi(Kind kind, std::uint32_t time, QPointF at, std::uint32_t button = 1, xcb_window_t window = kWindow)
    {
        std::array<std::uint8_t, 64> event{};
        const auto put = [&](std::size_t offset, auto value) { std::memcpy(event.data() + offset, &value, sizeof value); };
        const auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536)); };
        put(0, std::uint8_t{XCB_GE_GENERIC});
        put(1, xinput);
        put(8, std::uint16_t(kind == Kind::press ? 4 : kind == Kind::release ? 5 : 6));
        put(12, time);
        put(16, kind == Kind::move ? 0u : button);
        put(24, window);
        // Root and window positions differ: the window is not at the screen's corner.
        put(36, fixed(at.x() + 40));
        put(40, fixed(at.y() + 30));
        put(44, fixed(at.x()));
        put(48, fixed(at.y()));
        x->dispatch(reinterpret_cast<const xcb_generic_event_t*>(event.data()));
    }

    // A core event, as a server without XInput 2 sends it.
    void core(Kind kind, std::uint32_t time, QPoint at, std::uint8_t button = 1)
    {
        xcb_button_press_event_t event{};
        event.response_type = kind == Kind::press ? XCB_BUTTON_PRESS : kind == Kind::release ? XCB_BUTTON_RELEASE
                                                                                              : XCB_MOTION_NOTIFY;
        event.detail = kind == Kind::move ? 0 : button;
        event.time = time;
        event.event = kWindow;
        event.root_x = static_cast<std::int16_t>(at.x() + 40);
        event.root_y = static_cast<std::int16_t>(at.y() + 30);
        event.event_x = static_cast<std::int16_t>(at.x());
        event.event_y = static_cast<std::int16_t>(at.y());
        x->dispatch(reinterpret_cast<const xcb_generic_event_t*>(&event));
    }

    // What Qt hands a widget for a device position: divided by the scale, rounded to whole pixels.
    static QPointF qtLogical(QPointF device, double scale)
    {
        return QPointF(qRound(device.x() / scale), qRound(device.y() / scale));
    }

    std::optional<QPointF> ask(Kind kind, std::uint32_t time, QPointF device, double scale, WId window = kWindow)
    {
        return pointer->devicePosition(kind, time, window, qtLogical(device, scale), scale);
    }

    std::unique_ptr<test::XvfbServer> server;
    std::shared_ptr<X11Connection> x;
    std::uint8_t xinput = 0;
    std::unique_ptr<X11DevicePointer> pointer;
};

// Qt's rounded logical position stands for one, two or three device pixels; each press, move and
// release gives back the device pixel its X event had, at every scale.
TEST_F(X11DevicePointerTest, EachDevicePixelComesBackFromQtsRoundedPositionAtEveryScale)
{
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        int hidden = 0;
        std::uint32_t time = 1000;
        for (int dx = 0; dx < 5; ++dx) {
            for (int dy = 0; dy < 5; ++dy) {
                SCOPED_TRACE("scale " + std::to_string(scale) + ", pixel +" + std::to_string(dx) + ",+" + std::to_string(dy));
                const QPointF device(1001 + dx, 703 + dy);
                const QPointF scaledBack = qtLogical(device, scale) * scale;
                hidden += std::trunc(scaledBack.x()) != device.x() || std::trunc(scaledBack.y()) != device.y();
                ++time;
                xi(Kind::press, time, device);
                xi(Kind::move, time, device + QPointF(7, 5));
                xi(Kind::release, time, device + QPointF(7, 5));
                EXPECT_EQ(ask(Kind::press, time, device, scale), device);
                EXPECT_EQ(ask(Kind::move, time, device + QPointF(7, 5), scale), device + QPointF(7, 5));
                EXPECT_EQ(ask(Kind::release, time, device + QPointF(7, 5), scale), device + QPointF(7, 5));
            }
        }
        // Above a scale of 1 the table holds pixels that the logical position times the scale misses.
        EXPECT_EQ(hidden > 0, scale > 1.0) << "scale " << scale;
    }
}

TEST_F(X11DevicePointerTest, CoreEventsServeAsWell)
{
    core(Kind::press, 50, QPoint(1001, 703));
    core(Kind::move, 51, QPoint(1402, 905));
    core(Kind::release, 52, QPoint(1403, 905));
    EXPECT_EQ(ask(Kind::press, 50, QPointF(1001, 703), 2.0), QPointF(1001, 703));
    EXPECT_EQ(ask(Kind::move, 51, QPointF(1402, 905), 2.0), QPointF(1402, 905));
    EXPECT_EQ(ask(Kind::release, 52, QPointF(1403, 905), 2.0), QPointF(1403, 905));
}

// Where the pointer reaches a press or release without a motion event, Qt makes up a move there
// first, with the press's time.
TEST_F(X11DevicePointerTest, AMoveQtMakesUpBeforeAPressOrReleaseStandsWhereThatIs)
{
    xi(Kind::press, 70, QPointF(1001, 703));
    xi(Kind::release, 70, QPointF(2601, 1903));
    EXPECT_EQ(ask(Kind::move, 70, QPointF(1001, 703), 2.0), QPointF(1001, 703));
    EXPECT_EQ(ask(Kind::press, 70, QPointF(1001, 703), 2.0), QPointF(1001, 703));
    EXPECT_EQ(ask(Kind::move, 70, QPointF(2601, 1903), 2.0), QPointF(2601, 1903));
    EXPECT_EQ(ask(Kind::release, 70, QPointF(2601, 1903), 2.0), QPointF(2601, 1903));
}

TEST_F(X11DevicePointerTest, OnlyTheEventOfTheSameKindTimeWindowAndPlaceAnswers)
{
    xi(Kind::press, 80, QPointF(1001, 703));
    xi(Kind::press, 81, QPointF(1001, 703), 4); // a wheel step
    xi(Kind::move, 82, QPointF(1001, 703), 1, kOtherWindow);
    EXPECT_FALSE(ask(Kind::release, 80, QPointF(1001, 703), 2.0)) << "another kind";
    EXPECT_FALSE(ask(Kind::press, 79, QPointF(1001, 703), 2.0)) << "another time";
    EXPECT_FALSE(ask(Kind::press, 80, QPointF(1001, 703), 2.0, kOtherWindow)) << "another window";
    EXPECT_FALSE(ask(Kind::press, 80, QPointF(1005, 703), 2.0)) << "two logical pixels away";
    EXPECT_FALSE(ask(Kind::press, 81, QPointF(1001, 703), 2.0)) << "a wheel step is no press";
    EXPECT_EQ(ask(Kind::move, 82, QPointF(1001, 703), 2.0, kOtherWindow), QPointF(1001, 703));
    EXPECT_FALSE(ask(Kind::press, 80, QPointF(1001, 703), 2.0)) << "an event before the one answered is done with";
    EXPECT_FALSE(ask(Kind::move, 90, QPointF(1001, 703), 2.0)) << "a move Qt makes up on its own";
}

TEST_F(X11DevicePointerTest, ItKeepsOnlyTheLatestEvents)
{
    for (std::uint32_t time = 1; time <= X11DevicePointer::kKept + 1; ++time)
        xi(Kind::move, time, QPointF(1001, 703));
    EXPECT_FALSE(ask(Kind::move, 1, QPointF(1001, 703), 2.0));
    EXPECT_EQ(ask(Kind::move, 2, QPointF(1001, 703), 2.0), QPointF(1001, 703));
    EXPECT_EQ(ask(Kind::move, X11DevicePointer::kKept + 1, QPointF(1001, 703), 2.0), QPointF(1001, 703));
}

} // namespace
} // namespace vandrel
