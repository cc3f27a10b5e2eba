#pragma once

#include "draw/common/pt.h"

#include <QPointF>

#include <cstdint>

namespace vandrel {

// The kind of device a pointer event came from.
enum class PointerDeviceKind { mouse, touch, stylus, invertedStylus, trackpad, unknown };

// The buttons of a pointer as a bit set: primary 1, secondary 2, tertiary (middle) 4, none 0.
// Gesture events carry the bit set as the pointer had it, so combined values occur (5: primary
// and middle).
class PointerButton {
public:
    static constexpr int kPrimary = 1;
    static constexpr int kSecondary = 2;
    static constexpr int kTertiary = 4;

    constexpr PointerButton() = default;
    explicit constexpr PointerButton(int value) : value_(value) {}

    static constexpr PointerButton none() { return PointerButton(0); }
    static constexpr PointerButton primary() { return PointerButton(kPrimary); }
    static constexpr PointerButton secondary() { return PointerButton(kSecondary); }
    static constexpr PointerButton tertiary() { return PointerButton(kTertiary); }

    constexpr int value() const { return value_; }
    constexpr bool isPrimary() const { return (value_ & kPrimary) != 0; }
    constexpr bool isSecondary() const { return (value_ & kSecondary) != 0; }
    constexpr bool isTertiary() const { return (value_ & kTertiary) != 0; }
    constexpr bool isNone() const { return value_ == 0; }
    constexpr bool operator==(const PointerButton&) const = default;

private:
    int value_ = 0;
};

// The canvas's own pointer events, handed to the current drawing mode: scene points (document
// coordinates) and, where a mode needs it, the view point (pixels of the canvas view).
struct DrawPointerEvent {
    PointerButton button;
};

// The pointer moved over the canvas without a button.
struct DrawPointerHoverEvent : DrawPointerEvent {
    Pt position;
};

// A press held long enough to count (or released before), before it became a drag.
struct DrawPointerDownEvent : DrawPointerEvent {
    Pt position;
};

// A completed primary or secondary click.
struct DrawPointerTapEvent : DrawPointerEvent {
    QPointF localPosition;
    Pt position;
};

// A wheel step or another scroll: the delta in view pixels, positive y toward the user (one wheel
// notch is 100).
struct DrawPointerScrollEvent : DrawPointerEvent {
    QPointF scrollDelta;
    QPointF localPosition;
    PointerDeviceKind kind = PointerDeviceKind::mouse;
};

// A drag was recognised: where the gesture stood then, and where the pointer went down.
struct DrawPointerPanZoomStartEvent : DrawPointerEvent {
    Pt position;
    Pt downPosition;
};

// One move of a drag: the focal point in view and scene coordinates, the scale since the start and
// the movement since the previous move in scene units.
struct DrawPointerPanZoomMoveEvent : DrawPointerEvent {
    QPointF localFocalPoint;
    Pt focalPoint;
    double scale = 1.0;
    Pt delta;
};

// The end of a drag, at the last known pointer position.
struct DrawPointerPanZoomStartEndEvent : DrawPointerEvent {
    Pt position;
};

// What the canvas view reports of one pointer, in view coordinates, before any gesture has made
// sense of it. Trackpad pan-zoom events carry the gesture's pan, scale and rotation since it began.
enum class RawPointerType { down, move, up, cancel, panZoomStart, panZoomUpdate, panZoomEnd };

struct RawPointerEvent {
    RawPointerType type = RawPointerType::move;
    int pointer = 0;
    PointerDeviceKind kind = PointerDeviceKind::mouse;
    QPointF position;
    int buttons = 0;
    // Milliseconds of a monotonic clock.
    std::int64_t timeStamp = 0;
    bool synthesized = false;
    QPointF pan;
    double scale = 1.0;
    double rotation = 0.0;
};

} // namespace vandrel
