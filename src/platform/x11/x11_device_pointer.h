#pragma once

#include "platform/i_device_pointer.h"
#include "platform/x11/x11_connection.h"

#include <deque>
#include <memory>

namespace vandrel {

// The device pixel of each pointer event, read from the X events themselves (XInput 2 or core) as
// they reach the application, before Qt turns them into mouse events of rounded logical positions.
// It keeps the last few and matches a mouse event to its X event by kind, server time, window and
// place. For the UI thread only.
class X11DevicePointer : public IDevicePointer {
public:
    // On the application's connection; none when the application does not run on xcb.
    static std::unique_ptr<X11DevicePointer> create();
    explicit X11DevicePointer(std::shared_ptr<X11Connection> connection);
    ~X11DevicePointer() override;
    X11DevicePointer(const X11DevicePointer&) = delete;
    X11DevicePointer& operator=(const X11DevicePointer&) = delete;

    std::optional<QPointF> devicePosition(Kind kind, std::uint64_t time, WId window, const QPointF& logical,
                                          double ratio) override;

    // How many X events it keeps: more than arrive between two turns of the event loop.
    static constexpr std::size_t kKept = 64;

private:
    struct Seen {
        Kind kind;
        std::uint32_t time;
        std::uint32_t window;
        QPointF position;
    };

    bool onEvent(const xcb_generic_event_t* event);
    void remember(const Seen& seen);

    std::shared_ptr<X11Connection> connection_;
    int handler_ = 0;
    // The major opcode of XInput; 0 when the server lacks it.
    std::uint8_t xinput_ = 0;
    std::deque<Seen> seen_;
};

} // namespace vandrel
