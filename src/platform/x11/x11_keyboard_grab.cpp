/*
 * Takes the whole keyboard for one window through an active X grab, and hands it back on release
 * or destruction. The factory chooses this grab when it gets Qt's X connection and otherwise one
 * whose take answers false, so callers need no platform check. The held flag records the server's
 * answer and decides whether a release sends anything.
 */
#include "platform/x11/x11_keyboard_grab.h"

#include <cstdlib>

namespace vandrel {

namespace {

class NoKeyboardGrab : public IKeyboardGrab {
public:
    bool take(WId) override { return false; }
    void release() override {}
};

} // namespace

X11KeyboardGrab::X11KeyboardGrab(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

X11KeyboardGrab::~X11KeyboardGrab()
{
    release();
}

bool X11KeyboardGrab::take(WId window)
{
    if (held_)
        return true;
    if (!connection_->isUsable())
        return false;
    xcb_connection_t* c = connection_->connection();
    // Key events are reported to the window itself, wherever the server's focus is meanwhile.
    auto* reply = xcb_grab_keyboard_reply(c,
                                          xcb_grab_keyboard(c, 0, static_cast<xcb_window_t>(window),
                                                            XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                          nullptr);
    held_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return held_;
}

void X11KeyboardGrab::release()
{
    if (!held_)
        return;
    // Cleared before the connection check, so a lost connection does not leave the grab marked as
    // held.
    held_ = false;
    // The server ends a client's grab when the client goes.
    if (!connection_->isUsable())
        return;
    xcb_ungrab_keyboard(connection_->connection(), XCB_CURRENT_TIME);
    // The ungrab has no reply to wait for; without the flush it could sit in xcb's buffer while
    // the keyboard stays grabbed.
    xcb_flush(connection_->connection());
}

std::shared_ptr<IKeyboardGrab> makeKeyboardGrab()
{
    if (auto connection = X11Connection::fromApplication())
        return std::make_shared<X11KeyboardGrab>(std::move(connection));
    return std::make_shared<NoKeyboardGrab>();
}

} // namespace vandrel
