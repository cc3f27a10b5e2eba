#include "support/x_pointer.h"

#include "support/test_support.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace vandrel::test {
namespace {

bool isButtonStep(const QString& word)
{
    return word == "mousedown" || word == "mouseup" || word == "click";
}

// A press or a release of the button, through XTest; true once the server has taken it (the
// pointer's state shows the button down or up), otherwise reported as a failure.
bool pressOrRelease(xcb_connection_t* c, xcb_window_t root, int button, bool down)
{
    // The pointer's state has bits for the first five buttons only.
    if (button < 1 || button > 5) {
        ADD_FAILURE() << "no button " << button;
        return false;
    }
    xcb_test_fake_input(c, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<uint8_t>(button), XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(c);
    const auto bit = static_cast<uint16_t>(XCB_BUTTON_MASK_1 << (button - 1));
    const bool taken = waitFor([&] {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> state(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr), &std::free);
        return state && ((state->mask & bit) != 0) == down;
    });
    EXPECT_TRUE(taken) << "button " << button << " did not go " << (down ? "down" : "up");
    return taken;
}

// "click [--repeat N] [--delay MS] B" from `at` (the word "click"): each press and release taken in
// turn. `at` moves past the step.
bool click(xcb_connection_t* c, xcb_window_t root, const QStringList& steps, qsizetype& at)
{
    int times = 1;
    for (++at; at < steps.size() && steps[at].startsWith("--"); at += 2) {
        if (steps[at] == "--repeat") {
            times = steps.value(at + 1).toInt();
        } else if (steps[at] != "--delay") {
            ADD_FAILURE() << "click " << steps[at].toStdString() << " is not supported";
            return false;
        }
    }
    const int button = steps.value(at++).toInt();
    bool taken = true;
    for (int k = 0; k < times && taken; ++k)
        taken = pressOrRelease(c, root, button, true) && pressOrRelease(c, root, button, false);
    return taken;
}

} // namespace

bool drivePointer(const XvfbServer& x, const QStringList& steps)
{
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(
        xcb_connect(x.display().toLatin1().constData(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(c.get())) {
        ADD_FAILURE() << "cannot connect to " << x.display().toStdString();
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;

    bool taken = true;
    for (qsizetype at = 0; at < steps.size();) {
        if (steps[at] == "click") {
            taken = click(c.get(), root, steps, at) && taken;
            continue;
        }
        if (isButtonStep(steps[at])) {
            const bool down = steps[at] == "mousedown";
            taken = pressOrRelease(c.get(), root, steps.value(at + 1).toInt(), down) && taken;
            at += 2;
            continue;
        }
        // The steps up to the next press, release or click, as xdotool takes them.
        QStringList words;
        while (at < steps.size() && !isButtonStep(steps[at]))
            words << steps[at++];
        bool ok = false;
        x.run("xdotool", words, &ok);
        EXPECT_TRUE(ok) << "xdotool " << words.join(' ').toStdString() << " failed";
        taken = ok && taken;
    }
    return taken;
}

} // namespace vandrel::test
