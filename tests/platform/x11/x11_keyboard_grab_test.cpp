/*
 * Checks that a shown window can take the keyboard, even for a key another program has grabbed,
 * and that the keyboard is free again after a release or once its holder is destroyed. Each test
 * gets its own X server, connection and mapped window, and a handler counts the Print presses
 * reported for that window. Whether the keyboard is taken is asked from a second connection.
 */
#include "platform/x11/x11_keyboard_grab.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "x11_test_support.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace vandrel {
namespace {

class X11KeyboardGrabTest : public testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<test::XvfbServer>(test::screenOptions(320, 240));
        ASSERT_TRUE(server->isRunning());
        x = X11Connection::open(server->display().toLocal8Bit());
        shown = makeWindow(true);
        x->addEventHandler([this](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
                if (press->event == shown && isPrint(press->detail))
                    ++printPresses;
            }
            return false;
        });
    }

    xcb_window_t makeWindow(bool map)
    {
        xcb_connection_t* c = x->connection();
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x->root(), 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          x->screen()->root_visual, XCB_CW_EVENT_MASK, &events);
        // A window left unmapped is not viewable, and the X server refuses a keyboard grab on such
        // a window.
        if (map)
            xcb_map_window(c, window);
        x->sync();
        return window;
    }

    bool isPrint(xcb_keycode_t code) const
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x->connection());
        const bool print = xcb_key_symbols_get_keysym(symbols, code, 0) == XK_Print;
        xcb_key_symbols_free(symbols);
        return print;
    }

    // Whether another program could take the keyboard now; it gives it back at once.
    bool keyboardFree() const
    {
        // The server lets a client grab again what it already holds, so asking on x would succeed
        // even while the tested grab is active.
        auto other = X11Connection::open(server->display().toLocal8Bit());
        xcb_connection_t* c = other->connection();
        auto* reply = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, other->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        // Has no effect when the grab above was refused, so the tested grab survives the question.
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        other->sync();
        return free;
    }

    std::unique_ptr<test::XvfbServer> server;
    std::shared_ptr<X11Connection> x;
    xcb_window_t shown = 0;
    int printPresses = 0;
};

TEST_F(X11KeyboardGrabTest, AHeldKeyboardGetsAKeyAnotherProgramHoldsUntilItIsGivenBack)
{
    auto other = X11Connection::open(server->display().toLocal8Bit());
    // An active keyboard grab keeps passive key grabs from being triggered, so ctrl+Print must
    // reach the shown window and not this client.
    test::grabKeyAsAnotherClient(*other, XK_Print, XCB_MOD_MASK_CONTROL);
    X11KeyboardGrab keyboard(x);
    ASSERT_TRUE(keyboard.take(shown));
    EXPECT_FALSE(keyboardFree());
    bool ok = false;
    server->run("xdotool", {"key", "ctrl+Print"}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(test::waitFor([&] { return printPresses == 1; }));
    keyboard.release();
    // Requests on separate connections have no fixed order; without this the other client could
    // ask before the server has seen the release.
    x->sync();
    EXPECT_TRUE(keyboardFree());
    keyboard.release(); // nothing held: nothing happens
}

TEST_F(X11KeyboardGrabTest, AWindowNotShownIsRefusedAndTheGrabEndsWithItsHolder)
{
    {
        X11KeyboardGrab keyboard(x);
        EXPECT_FALSE(keyboard.take(makeWindow(false)));
        EXPECT_TRUE(keyboardFree());
        ASSERT_TRUE(keyboard.take(shown));
        EXPECT_FALSE(keyboardFree());
    }
    x->sync();
    EXPECT_TRUE(keyboardFree());
}

} // namespace
} // namespace vandrel
