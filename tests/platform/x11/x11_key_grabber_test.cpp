#include "platform/x11/hid_keysym_table.h"
#include "platform/x11/x11_key_grabber.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "x11_test_support.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>

namespace vandrel {
namespace {

class X11KeyGrabberTest : public testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<test::XvfbServer>(test::screenOptions(640, 480));
        ASSERT_TRUE(server->isRunning());
        x = X11Connection::open(server->display().toLocal8Bit());
        grabber = std::make_unique<X11KeyGrabber>(x);
    }

    void press(const QString& keys)
    {
        bool ok = false;
        server->run("xdotool", {"key", keys}, &ok);
        ASSERT_TRUE(ok) << keys.toStdString();
    }

    // Presses the keys, then lets a marker key round-trip through our connection, so every event
    // the keys caused has been read when this returns.
    void pressAndSettle(const QString& keys)
    {
        press(keys);
        int markers = 0;
        const int id = grabber->grab(XK_F12, X11KeyGrabber::control | X11KeyGrabber::alt | X11KeyGrabber::shift,
                                     [&markers] { ++markers; });
        press("ctrl+alt+shift+F12");
        EXPECT_TRUE(test::waitFor([&] { return markers > 0; }));
        grabber->release(id);
    }

    std::unique_ptr<test::XvfbServer> server;
    std::shared_ptr<X11Connection> x;
    std::unique_ptr<X11KeyGrabber> grabber;
};

TEST_F(X11KeyGrabberTest, PrintPressReachesTheHandlerWhateverTheLockState)
{
    int presses = 0;
    grabber->grab(XK_Print, 0, [&presses] { ++presses; });
    press("Print");
    ASSERT_TRUE(test::waitFor([&] { return presses == 1; }));

    press("Num_Lock"); // Num Lock on: the grab must still match
    press("Print");
    ASSERT_TRUE(test::waitFor([&] { return presses == 2; }));
    press("Caps_Lock");
    press("Print");
    ASSERT_TRUE(test::waitFor([&] { return presses == 3; }));

    // Held modifiers make another combination.
    pressAndSettle("ctrl+Print");
    EXPECT_EQ(presses, 3);
}

TEST_F(X11KeyGrabberTest, OnceReleasedTheKeysPressAndReleaseReachTheWindowWithTheFocus)
{
    xcb_connection_t* c = x->connection();
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x->root(), 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      x->screen()->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(c, window);
    x->sync();
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    x->sync();
    // What reaches the window after the grabber has had its say.
    int windowPresses = 0, windowReleases = 0;
    x->addEventHandler([&](const xcb_generic_event_t* event) {
        const uint8_t type = event->response_type & 0x7f;
        windowPresses += type == XCB_KEY_PRESS;
        windowReleases += type == XCB_KEY_RELEASE;
        return false;
    });
    int presses = 0;
    const int id = grabber->grab(XK_Print, 0, [&presses] { ++presses; });
    press("Print");
    ASSERT_TRUE(test::waitFor([&] { return presses == 1; }));
    grabber->release(id);
    press("Print");
    EXPECT_TRUE(test::waitFor([&] { return windowPresses == 1 && windowReleases == 1; }))
        << windowPresses << " presses, " << windowReleases << " releases";
    EXPECT_EQ(presses, 1);
}

TEST_F(X11KeyGrabberTest, AKeyHeldDownPressesOnce)
{
    int presses = 0;
    grabber->grab(XK_Print, X11KeyGrabber::control, [&presses] { ++presses; });
    bool ok = false;
    // A key held down: the server repeats it (after 20 ms, 100 times a second, here). Control goes
    // up first, as users do.
    server->run("xset", {"r", "rate", "20", "100"}, &ok);
    ASSERT_TRUE(ok);
    server->run("xdotool", {"keydown", "ctrl+Print", "sleep", "0.3", "keyup", "ctrl", "keyup", "Print"}, &ok);
    ASSERT_TRUE(ok);
    pressAndSettle("shift+F11");
    EXPECT_EQ(presses, 1);
    // The next press after the release counts again.
    press("ctrl+Print");
    EXPECT_TRUE(test::waitFor([&] { return presses == 2; }));
}

TEST_F(X11KeyGrabberTest, ModifiersMustMatchExactly)
{
    int presses = 0;
    grabber->grab(XK_r, X11KeyGrabber::control | X11KeyGrabber::shift, [&presses] { ++presses; });
    press("ctrl+shift+r");
    ASSERT_TRUE(test::waitFor([&] { return presses == 1; }));
    pressAndSettle("ctrl+r");
    pressAndSettle("r");
    EXPECT_EQ(presses, 1);
}

TEST_F(X11KeyGrabberTest, KeyHeldByAnotherClientIsRefused)
{
    // Another program grabs Print the plain way, on every keycode that carries it.
    auto other = X11Connection::open(server->display().toLocal8Bit());
    test::grabKeyAsAnotherClient(*other, XK_Print, 0);

    EXPECT_THROW(grabber->grab(XK_Print, 0, [] {}), X11KeyInUseError);
    // The refused grab left nothing behind: once the other program lets go, we get the key. It lets
    // go explicitly and waits for the server: a plain disconnect is handled by the server at a time
    // of its choosing, possibly after our next grab.
    xcb_ungrab_key(other->connection(), XCB_GRAB_ANY, other->root(), XCB_MOD_MASK_ANY);
    other->sync();
    other.reset();
    int presses = 0;
    EXPECT_NO_THROW(grabber->grab(XK_Print, 0, [&presses] { ++presses; }));
    press("Print");
    EXPECT_TRUE(test::waitFor([&] { return presses == 1; }));
}

TEST_F(X11KeyGrabberTest, SharedCombinationStaysGrabbedUntilTheLastRelease)
{
    int first = 0, second = 0;
    const int a = grabber->grab(XK_Print, 0, [&first] { ++first; });
    const int b = grabber->grab(XK_Print, 0, [&second] { ++second; });
    press("Print");
    ASSERT_TRUE(test::waitFor([&] { return first == 1 && second == 1; }));

    grabber->release(a);
    press("Print");
    ASSERT_TRUE(test::waitFor([&] { return second == 2; }));
    EXPECT_EQ(first, 1);

    grabber->release(b);
    grabber->release(b); // a second release changes nothing
    // Released for real: another client may take the key now.
    auto other = X11Connection::open(server->display().toLocal8Bit());
    X11KeyGrabber otherGrabber(other);
    EXPECT_NO_THROW(otherGrabber.grab(XK_Print, 0, [] {}));
}

TEST_F(X11KeyGrabberTest, UnmappedKeysymIsRefused)
{
    EXPECT_THROW(grabber->grab(XK_Hyper_R + 0x100000, 0, [] {}), X11KeyNotMappedError);
}

TEST(HidKeysymTable, MapsBothWays)
{
    struct Case {
        uint32_t usage;
        uint32_t keysym;
    };
    const Case cases[] = {{0x70046, XK_Print}, {0x70015, XK_r},    {0x70004, XK_a},   {0x7001d, XK_z},
                          {0x7001e, XK_1},     {0x70027, XK_0},    {0x7003a, XK_F1},  {0x70045, XK_F12},
                          {0x70068, XK_F13},   {0x70073, XK_F24},  {0x70028, XK_Return}, {0x70047, XK_Scroll_Lock},
                          {0x70062, XK_KP_0},  {0x700e0, XK_Control_L}, {0x700e7, XK_Super_R}};
    for (const Case& c : cases) {
        EXPECT_EQ(keysymForHidUsage(c.usage), c.keysym) << std::hex << c.usage;
        EXPECT_EQ(hidUsageForKeysym(c.keysym), c.usage) << std::hex << c.keysym;
    }
    EXPECT_EQ(hidUsageForKeysym(XK_R), 0x70015u) << "upper case is the same key";
    // Fn is not on the keyboard page and never reaches X; unknown usages have no keysym.
    EXPECT_FALSE(keysymForHidUsage(0x12));
    EXPECT_FALSE(keysymForHidUsage(0x46));
    EXPECT_FALSE(keysymForHidUsage(0x70000));
    EXPECT_FALSE(keysymForHidUsage(0x700ff));
    // Every usage of the page that maps at all maps back to itself.
    for (uint32_t usage = 0x70000; usage <= 0x700ff; ++usage) {
        if (auto keysym = keysymForHidUsage(usage)) {
            EXPECT_EQ(hidUsageForKeysym(*keysym), usage) << std::hex << usage;
        }
    }
}

} // namespace
} // namespace vandrel
