#pragma once

#include "draw/controller/gesture_clock.h"
#include "draw/controller/gesture_recognizer.h"

#include <QPointF>

#include <functional>
#include <optional>

namespace vandrel {

struct TapDetails {
    QPointF localPosition;
    PointerDeviceKind kind = PointerDeviceKind::mouse;
};

// Recognises a click of one button: the press is reported once it has lasted the press deadline
// (100 ms) or when the button comes up first, then the release and the tap, each for its button.
// It never claims a press itself: it wins when the press ends undecided or every rival gave up,
// and it gives up when the buttons change during the press.
class TapGestureRecognizer final : public GestureRecognizer {
public:
    static constexpr std::int64_t kPressDeadlineMs = 100;

    TapGestureRecognizer(GestureArena& arena, IGestureClock& clock);
    ~TapGestureRecognizer() override;

    // Down, up and tap callbacks per button; a button without any is not recognised.
    std::function<void(const TapDetails&)> onPrimaryDown, onPrimaryUp, onPrimaryTap;
    std::function<void(const TapDetails&)> onSecondaryDown, onSecondaryUp, onSecondaryTap;
    std::function<void(const TapDetails&)> onTertiaryDown, onTertiaryUp, onTertiaryTap;

    bool isPointerAllowed(const RawPointerEvent& down) const;
    void addPointer(const RawPointerEvent& down);
    void handleEvent(const RawPointerEvent& event) override;
    void acceptGesture(int pointer) override;
    void rejectGesture(int pointer) override;

protected:
    void didStopTrackingLastPointer(int pointer) override;

private:
    void checkDown();
    void checkUp();
    void reset();
    void stopTimer();
    const std::function<void(const TapDetails&)>* callback(int buttons, int which) const;

    IGestureClock& clock_;
    bool possible_ = false;
    std::optional<int> primaryPointer_;
    std::optional<RawPointerEvent> down_;
    std::optional<RawPointerEvent> up_;
    bool sentTapDown_ = false;
    bool wonArena_ = false;
    std::optional<IGestureClock::TimerId> timer_;
};

} // namespace vandrel
