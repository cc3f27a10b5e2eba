#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace vandrel {

// The time the canvas's gestures read and the one-shot timers they arm. Tests put a clock of
// their own in and move it by hand.
class IGestureClock {
public:
    using TimerId = std::uint64_t;

    virtual ~IGestureClock() = default;
    // Milliseconds of a monotonic clock.
    virtual std::int64_t nowMs() const = 0;
    // Runs the callback once, `delayMs` from now, unless it is cancelled first.
    virtual TimerId startTimer(std::int64_t delayMs, std::function<void()> callback) = 0;
    // Cancelling a timer that ran or was cancelled already does nothing.
    virtual void cancelTimer(TimerId id) = 0;
};

// The UI thread's steady clock and its timers.
class SteadyGestureClock final : public IGestureClock {
public:
    SteadyGestureClock();
    ~SteadyGestureClock() override;

    std::int64_t nowMs() const override;
    TimerId startTimer(std::int64_t delayMs, std::function<void()> callback) override;
    void cancelTimer(TimerId id) override;

private:
    QElapsedTimer elapsed_;
    // Parent of the timers: deleting it stops those still pending.
    std::unique_ptr<QObject> owner_;
    std::unordered_map<TimerId, QObject*> timers_;
    TimerId next_ = 1;
};

} // namespace vandrel
