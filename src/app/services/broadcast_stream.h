#pragma once

#include "core/callback.h"
#include "core/observable_core.h"
#include "platform/microtask_queue.h"

#include <map>
#include <memory>

namespace vandrel {

// A stream of events for any number of listeners. Each event goes, as an immediate task, to the
// listeners subscribed when it was added; a listener that cancels before then misses it, and an
// event nobody listens to is lost.
template <class T>
class BroadcastStream {
public:
    using Listener = Callback<void(const T&)>;

    BroadcastStream() : listeners_(std::make_shared<Listeners>()) {}
    BroadcastStream(const BroadcastStream&) = delete;
    BroadcastStream& operator=(const BroadcastStream&) = delete;

    SubscriptionPtr listen(Listener listener)
    {
        const int id = listeners_->next++;
        listeners_->entries.emplace(id, std::move(listener));
        return std::make_shared<Subscription>(listeners_, id);
    }

    void add(const T& event)
    {
        for (const auto& [id, listener] : listeners_->entries) {
            std::weak_ptr<Listeners> weak = listeners_;
            scheduleMicrotask([weak, id = id, event] {
                auto listeners = weak.lock();
                if (!listeners)
                    return;
                auto it = listeners->entries.find(id);
                if (it != listeners->entries.end()) {
                    Listener call = it->second;
                    call(event);
                }
            });
        }
    }

    bool hasListener() const { return !listeners_->entries.empty(); }

private:
    struct Listeners {
        std::map<int, Listener> entries;
        int next = 1;
    };

    class Subscription : public IObservableSubscription {
    public:
        Subscription(const std::shared_ptr<Listeners>& listeners, int id) : listeners_(listeners), id_(id) {}
        void cancel() override
        {
            if (auto listeners = listeners_.lock())
                listeners->entries.erase(id_);
        }

    private:
        std::weak_ptr<Listeners> listeners_;
        int id_;
    };

    std::shared_ptr<Listeners> listeners_;
};

// What a service hands out of its stream: listening, not adding.
template <class T>
class StreamView {
public:
    explicit StreamView(BroadcastStream<T>& stream) : stream_(&stream) {}
    SubscriptionPtr listen(typename BroadcastStream<T>::Listener listener) { return stream_->listen(std::move(listener)); }

private:
    BroadcastStream<T>* stream_;
};

} // namespace vandrel
