/*
 * Follows one press from its down event to the tap, reporting the down, up and tap through the
 * callbacks of the button that was pressed. The down is sent by the timer or by winning the arena,
 * whichever comes first. The up and the tap need both the win and the release, which may arrive in
 * either order, so handleEvent and acceptGesture both end in checkUp.
 */
#include "draw/controller/tap_gesture_recognizer.h"

namespace vandrel {

namespace {

// The values are the column indices of the table in callback.
enum Which { kDown = 0, kUp = 1, kTap = 2 };

} // namespace

TapGestureRecognizer::TapGestureRecognizer(GestureArena& arena, IGestureClock& clock)
    : GestureRecognizer(arena, {}), clock_(clock)
{
}

TapGestureRecognizer::~TapGestureRecognizer()
{
    stopTimer();
}

const std::function<void(const TapDetails&)>* TapGestureRecognizer::callback(int buttons, int which) const
{
    const std::function<void(const TapDetails&)>* table[3][3] = {
        {&onPrimaryDown, &onPrimaryUp, &onPrimaryTap},
        {&onSecondaryDown, &onSecondaryUp, &onSecondaryTap},
        {&onTertiaryDown, &onTertiaryUp, &onTertiaryTap},
    };
    // The whole bit set is compared, so a combination such as 5 (primary and middle) finds no
    // callback.
    switch (buttons) {
    case PointerButton::kPrimary:
        return table[0][which];
    case PointerButton::kSecondary:
        return table[1][which];
    case PointerButton::kTertiary:
        return table[2][which];
    default:
        return nullptr;
    }
}

bool TapGestureRecognizer::isPointerAllowed(const RawPointerEvent& down) const
{
    // One press at a time: a second pointer is refused while the first is still possible.
    if (!acceptsKind(down.kind) || possible_)
        return false;
    for (int which : {kDown, kUp, kTap}) {
        const auto* cb = callback(down.buttons, which);
        if (cb && *cb)
            return true;
    }
    return false;
}

void TapGestureRecognizer::addPointer(const RawPointerEvent& down)
{
    startTrackingPointer(down.pointer);
    possible_ = true;
    primaryPointer_ = down.pointer;
    down_ = down;
    up_.reset();
    stopTimer();
    timer_ = clock_.startTimer(kPressDeadlineMs, [this] {
        // The timer has fired, so its id is dropped before stopTimer could cancel it.
        timer_.reset();
        checkDown();
    });
}

void TapGestureRecognizer::handleEvent(const RawPointerEvent& event)
{
    if (possible_ && primaryPointer_ == event.pointer && down_) {
        if (event.type == RawPointerType::up) {
            up_ = event;
            checkUp();
        } else if (event.type == RawPointerType::cancel) {
            resolve(GestureDisposition::rejected);
            reset();
        } else if (event.type == RawPointerType::move && event.buttons != down_->buttons) {
            resolve(GestureDisposition::rejected);
            stopTrackingPointer(event.pointer);
        }
    }
    stopTrackingIfPointerNoLongerDown(event);
}

void TapGestureRecognizer::checkDown()
{
    // The flag keeps the down from being reported twice, once by the deadline and again by the
    // win.
    if (sentTapDown_ || !down_)
        return;
    sentTapDown_ = true;
    if (const auto* cb = callback(down_->buttons, kDown); cb && *cb)
        (*cb)(TapDetails{down_->position, down_->kind});
}

void TapGestureRecognizer::checkUp()
{
    if (!wonArena_ || !up_ || !down_)
        return;
    // Copied because reset empties both optionals; the callbacks then run with the press already
    // cleared.
    const RawPointerEvent down = *down_;
    const RawPointerEvent up = *up_;
    reset();
    if (const auto* cb = callback(down.buttons, kUp); cb && *cb)
        (*cb)(TapDetails{up.position, up.kind});
    if (const auto* cb = callback(down.buttons, kTap); cb && *cb)
        (*cb)(TapDetails{up.position, up.kind});
}

void TapGestureRecognizer::acceptGesture(int pointer)
{
    if (pointer != primaryPointer_ || !down_)
        return;
    stopTimer();
    // A quick click wins before the deadline, so the down is sent here, ahead of the up.
    checkDown();
    wonArena_ = true;
    checkUp();
}

void TapGestureRecognizer::rejectGesture(int pointer)
{
    if (pointer != primaryPointer_)
        return;
    stopTimer();
    reset();
}

void TapGestureRecognizer::didStopTrackingLastPointer(int)
{
    stopTimer();
    // Allows the next press, while down_ and up_ stay for a win that comes after the release.
    possible_ = false;
}

void TapGestureRecognizer::reset()
{
    sentTapDown_ = false;
    wonArena_ = false;
    up_.reset();
    down_.reset();
}

void TapGestureRecognizer::stopTimer()
{
    if (timer_) {
        clock_.cancelTimer(*timer_);
        timer_.reset();
    }
}

} // namespace vandrel
