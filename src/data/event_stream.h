#pragma once

#include "core/callback.h"
#include "platform/microtask_queue.h"

#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vandrel {

// A stream with one listener. Events added before anyone listens wait in order and reach the
// listener once it comes; delivery is an immediate task, never inside `add`.
template <class T>
class SingleListenerStream : public LifeTracked {
public:
    using Listener = std::function<void(const T&)>;

    // A second listener is a programming error.
    void listen(Listener listener)
    {
        if (listener_)
            throw std::logic_error("This stream already has a listener");
        listener_ = std::move(listener);
        schedule();
    }

    void add(T event)
    {
        buffer_.push_back(std::move(event));
        schedule();
    }

    bool hasListener() const { return static_cast<bool>(listener_); }
    std::size_t bufferedCount() const { return buffer_.size(); }

private:
    void schedule()
    {
        if (!listener_ || scheduled_ || buffer_.empty())
            return;
        scheduled_ = true;
        std::weak_ptr<const void> alive = lifeToken();
        scheduleMicrotask([this, alive] {
            if (alive.expired())
                return;
            scheduled_ = false;
            while (!buffer_.empty()) {
                T event = std::move(buffer_.front());
                buffer_.pop_front();
                listener_(event);
                if (alive.expired())
                    return;
            }
        });
    }

    std::deque<T> buffer_;
    Listener listener_;
    bool scheduled_ = false;
};

} // namespace vandrel
