#pragma once

#include "platform/x11/x11_connection.h"

#include <QWindow>

#include <memory>

namespace vandrel {

// Every key of the keyboard for one of our windows. Other programs' hot keys are passive grabs,
// which an active grab of the keyboard outranks: while the window holds the keyboard, their
// combinations reach it as well.
class IKeyboardGrab {
public:
    virtual ~IKeyboardGrab() = default;
    // Answers whether the window (a top-level window's id) holds the keyboard now; another
    // program's active grab, or a window that is not shown, refuses it.
    virtual bool take(WId window) = 0;
    // Gives the keyboard back; nothing when it is not held.
    virtual void release() = 0;
};

// The keyboard grabbed on Qt's X connection, so the keys come to the window as Qt's own key
// events. Released when it goes.
class X11KeyboardGrab : public IKeyboardGrab {
public:
    explicit X11KeyboardGrab(std::shared_ptr<X11Connection> connection);
    ~X11KeyboardGrab() override;
    X11KeyboardGrab(const X11KeyboardGrab&) = delete;
    X11KeyboardGrab& operator=(const X11KeyboardGrab&) = delete;

    bool take(WId window) override;
    void release() override;

private:
    std::shared_ptr<X11Connection> connection_;
    bool held_ = false;
};

// The application's: the X11 grab when Qt runs on xcb, elsewhere one that never takes the keyboard.
std::shared_ptr<IKeyboardGrab> makeKeyboardGrab();

} // namespace vandrel
