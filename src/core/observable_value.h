#pragma once

#include "core/observable.h"

#include <vector>

namespace vandrel {

// A queue of events: every event added reaches every listener once, in order, in a later batch.
template <class E>
class ObservableValue : public ObservableValueBase<const E&> {
public:
    void addValue(E event)
    {
        queue_.push_back(std::move(event));
        this->notifyListeners();
    }

    std::size_t pendingCount() const { return queue_.size(); }

protected:
    void deliverScheduled() override
    {
        this->setScheduled(false);
        if (this->isDisposed())
            return; // the queue keeps its events
        std::vector<E> batch;
        batch.swap(queue_);
        std::weak_ptr<const void> alive = this->lifeToken();
        for (const E& event : batch) {
            this->startNotify(event);
            if (alive.expired())
                return;
        }
    }
    void deliverCurrent() override {}

private:
    std::vector<E> queue_;
};

} // namespace vandrel
