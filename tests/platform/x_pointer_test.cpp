#include "support/x_pointer.h"

#include "support/qt_printers.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vandrel::test {
namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

Connection connectTo(const XvfbServer& x)
{
    return Connection(xcb_connect(x.display().toLatin1().constData(), nullptr), &xcb_disconnect);
}

// Where the window lies on the screen, and a point outside it.
constexpr int kLeft = 100, kTop = 100, kWidth = 200, kHeight = 100;
const QString kInside = "150", kInsideTo = "250", kOutside = "600";

// A window of another client that lists the presses and releases it gets, with the place in the
// window where each came ("press 1 at 50,50").
class ListeningWindow {
public:
    explicit ListeningWindow(const XvfbServer& x) : c_(connectTo(x))
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data;
        window_ = xcb_generate_id(c_.get());
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
        xcb_create_window(c_.get(), XCB_COPY_FROM_PARENT, window_, screen->root, kLeft, kTop, kWidth, kHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        xcb_map_window(c_.get(), window_);
        // The server has mapped it once it answers.
        std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr));
    }
    xcb_window_t id() const { return window_; }

    // What came so far.
    const QStringList& heard()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_.get())) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
                const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
                heard_ << QString("%1 %2 at %3,%4")
                              .arg(type == XCB_BUTTON_PRESS ? "press" : "release")
                              .arg(button->detail)
                              .arg(button->event_x)
                              .arg(button->event_y);
            }
            std::free(event);
        }
        return heard_;
    }

private:
    Connection c_;
    xcb_window_t window_ = 0;
    QStringList heard_;
};

// A window manager on a busy machine: it holds every press on the window (a synchronous grab, as
// window managers take a click to focus or raise a window) and lets it go on to the window only a
// while later. Meanwhile the server keeps the pointer's further events waiting.
class SlowWindowManager {
public:
    SlowWindowManager(const XvfbServer& x, xcb_window_t window) : c_(connectTo(x))
    {
        xcb_grab_button(c_.get(), 0, window, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC,
                        XCB_NONE, XCB_NONE, XCB_BUTTON_INDEX_ANY, XCB_MOD_MASK_ANY);
        std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr));
        answering_ = std::thread([this] { answer(); });
    }
    ~SlowWindowManager()
    {
        done_ = true;
        answering_.join();
    }

private:
    void answer()
    {
        while (!done_) {
            xcb_generic_event_t* event = xcb_poll_for_event(c_.get());
            if (!event) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                // The press goes on to the window as if it had not been held.
                xcb_allow_events(c_.get(), XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
                xcb_flush(c_.get());
            }
            std::free(event);
        }
    }

    Connection c_;
    std::atomic<bool> done_ = false;
    std::thread answering_;
};

struct PointerCase {
    const char* name;
    QStringList steps;
    QStringList heard;
};
void PrintTo(const PointerCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointerSteps : public testing::TestWithParam<PointerCase> {};

// The presses and releases reach the window where the steps gave them, though the window manager
// answers late and the next step moves the pointer away at once.
TEST_P(PointerSteps, ArriveWhereTheyWereGivenWhileAWindowManagerHoldsThePointer)
{
    XvfbServer x;
    ASSERT_TRUE(x.isRunning());
    ListeningWindow window(x);
    SlowWindowManager manager(x, window.id());

    EXPECT_TRUE(drivePointer(x, GetParam().steps));
    drivePointer(x, {"mousemove", kOutside, kOutside});
    const qsizetype expected = GetParam().heard.size();
    EXPECT_TRUE(waitFor([&] { return window.heard().size() >= expected; })) << window.heard().join(", ").toStdString();
    EXPECT_EQ(window.heard(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    XPointer, PointerSteps,
    testing::Values(PointerCase{"Click", {"mousemove", kInside, kInside, "click", "1"}, {"press 1 at 50,50", "release 1 at 50,50"}},
                    PointerCase{"DoubleClick",
                                {"mousemove", kInside, kInside, "click", "--repeat", "2", "--delay", "100", "1"},
                                {"press 1 at 50,50", "release 1 at 50,50", "press 1 at 50,50", "release 1 at 50,50"}},
                    PointerCase{"WheelStep", {"mousemove", kInside, kInside, "click", "4"}, {"press 4 at 50,50", "release 4 at 50,50"}},
                    PointerCase{"Drag",
                                {"mousemove", kInside, kInside, "mousedown", "1", "mousemove", kInsideTo, kInside, "mouseup", "1"},
                                {"press 1 at 50,50", "release 1 at 150,50"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vandrel::test
