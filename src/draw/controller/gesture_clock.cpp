/*
 * Measures milliseconds from its own construction and runs one-shot callbacks on Qt timers, which
 * a map holds by id until they fire or are cancelled.
 */
#include "draw/controller/gesture_clock.h"

#include <QTimer>

#include <algorithm>

namespace vandrel {

SteadyGestureClock::SteadyGestureClock() : owner_(std::make_unique<QObject>())
{
    elapsed_.start();
}

SteadyGestureClock::~SteadyGestureClock() = default;

std::int64_t SteadyGestureClock::nowMs() const
{
    return elapsed_.elapsed();
}

IGestureClock::TimerId SteadyGestureClock::startTimer(std::int64_t delayMs, std::function<void()> callback)
{
    const TimerId id = next_++;
    auto* timer = new QTimer(owner_.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, callback = std::move(callback)] {
        // The entry goes before the callback runs, so a callback that cancels its own id finds
        // nothing to delete. The timer is still emitting its signal here, which is why it is
        // deleted later and not at once.
        if (auto it = timers_.find(id); it != timers_.end()) {
            it->second->deleteLater();
            timers_.erase(it);
        }
        callback();
    });
    timers_.emplace(id, timer);
    timer->start(static_cast<int>(std::max<std::int64_t>(0, delayMs)));
    return id;
}

void SteadyGestureClock::cancelTimer(TimerId id)
{
    if (auto it = timers_.find(id); it != timers_.end()) {
        delete it->second;
        timers_.erase(it);
    }
}

} // namespace vandrel
