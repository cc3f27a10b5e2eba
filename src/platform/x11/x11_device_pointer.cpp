#include "platform/x11/x11_device_pointer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vandrel {

namespace {

// An XInput 2 pointer event as xcb hands it on (xcb moves everything past the first 32 bytes of a
// generic event 4 bytes on, to make room for the full sequence number).
struct XiDeviceEvent {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t deviceId;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
    std::uint32_t fullSequence;
    std::int32_t rootX; // 16.16 fixed point
    std::int32_t rootY;
    std::int32_t eventX;
    std::int32_t eventY;
};
static_assert(sizeof(XiDeviceEvent) == 52);

constexpr std::uint16_t kXiButtonPress = 4;
constexpr std::uint16_t kXiButtonRelease = 5;
constexpr std::uint16_t kXiMotion = 6;

double fromFixed(std::int32_t value)
{
    return static_cast<double>(value) / 65536.0;
}

// Buttons 4 to 7 are wheel steps, which reach widgets as wheel events.
bool isWheel(std::uint32_t button)
{
    return button >= 4 && button <= 7;
}

std::uint8_t xinputOpcode(xcb_connection_t* c)
{
    static constexpr char kName[] = "XInputExtension";
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
    const std::uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

} // namespace

std::unique_ptr<X11DevicePointer> X11DevicePointer::create()
{
    std::shared_ptr<X11Connection> connection = X11Connection::fromApplication();
    if (!connection)
        return nullptr;
    return std::make_unique<X11DevicePointer>(std::move(connection));
}

X11DevicePointer::X11DevicePointer(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection))
{
    xinput_ = xinputOpcode(connection_->connection());
    handler_ = connection_->addEventHandler([this](const xcb_generic_event_t* event) { return onEvent(event); });
}

X11DevicePointer::~X11DevicePointer()
{
    connection_->removeEventHandler(handler_);
}

bool X11DevicePointer::onEvent(const xcb_generic_event_t* event)
{
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_GE_GENERIC) {
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (xinput_ == 0 || ge->extension != xinput_)
            return false;
        XiDeviceEvent xi;
        std::memcpy(&xi, event, sizeof xi);
        Kind kind;
        if (xi.eventType == kXiMotion)
            kind = Kind::move;
        else if (xi.eventType == kXiButtonPress && !isWheel(xi.detail))
            kind = Kind::press;
        else if (xi.eventType == kXiButtonRelease && !isWheel(xi.detail))
            kind = Kind::release;
        else
            return false;
        remember({kind, xi.time, xi.event, QPointF(fromFixed(xi.eventX), fromFixed(xi.eventY))});
        return false;
    }
    // Core events (a server without XInput 2): the press, release and motion events share a layout.
    if (type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE && type != XCB_MOTION_NOTIFY)
        return false;
    const auto* core = reinterpret_cast<const xcb_button_press_event_t*>(event);
    if (type != XCB_MOTION_NOTIFY && isWheel(core->detail))
        return false;
    const Kind kind = type == XCB_MOTION_NOTIFY ? Kind::move : type == XCB_BUTTON_PRESS ? Kind::press : Kind::release;
    remember({kind, core->time, core->event, QPointF(core->event_x, core->event_y)});
    return false;
}

void X11DevicePointer::remember(const Seen& seen)
{
    if (seen_.size() == kKept)
        seen_.pop_front();
    seen_.push_back(seen);
}

std::optional<QPointF> X11DevicePointer::devicePosition(Kind kind, std::uint64_t time, WId window,
                                                        const QPointF& logical, double ratio)
{
    if (!(ratio > 0.0))
        return std::nullopt;
    // Qt rounds the device position divided by the ratio; a logical pixel's slack either side.
    const auto near = [&](double device, double at) { return std::abs(device / ratio - at) <= 1.0; };
    for (auto it = seen_.begin(); it != seen_.end(); ++it) {
        if (it->time != static_cast<std::uint32_t>(time) || it->window != window || !near(it->position.x(), logical.x()) ||
            !near(it->position.y(), logical.y()))
            continue;
        if (it->kind == kind) {
            const QPointF position = it->position;
            // Mouse events come in the order of their X events: the ones before this are done with.
            seen_.erase(seen_.begin(), std::next(it));
            return position;
        }
        // Where the pointer reached a press or release without a motion event of its own (the X
        // server or Qt folded it into the next one), Qt makes up a move to that place first.
        if (kind == Kind::move)
            return it->position;
    }
    return std::nullopt;
}

} // namespace vandrel
