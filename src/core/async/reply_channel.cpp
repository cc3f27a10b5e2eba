#include "core/async/reply_channel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>
#include <vector>

namespace vandrel {

namespace {

// Lives on the owner's thread; each event posted to it runs one queued reply. The event carries
// nothing: the reply waits in the channel's own queue.
class ReplyTarget final : public QObject {
public:
    explicit ReplyTarget(std::function<void()> wake) : wake_(std::move(wake)) {}

protected:
    void customEvent(QEvent*) override { wake_(); }

private:
    std::function<void()> wake_;
};

} // namespace

ReplyChannel::ReplyChannel() : target_(new ReplyTarget([this] { runNext(); })) {}

std::shared_ptr<ReplyChannel> ReplyChannel::create()
{
    return std::shared_ptr<ReplyChannel>(new ReplyChannel);
}

ReplyChannel::~ReplyChannel()
{
    // The owner closes the channel on its own thread; this only covers a channel never closed.
    close();
}

bool ReplyChannel::post(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    if (!target_)
        return false;
    // The task travels in our own queue, under our lock, so the owner's thread sees all that the
    // sender did before it posted (the thread sanitizer cannot see Qt's event-queue locking). The
    // event only wakes the owner: one per task, so each still runs where its event stands. Posted
    // under the lock, so close() cannot delete the target in between.
    queue_.push_back(std::move(task));
    QCoreApplication::postEvent(target_, new QEvent(QEvent::User));
    return true;
}

void ReplyChannel::runNext()
{
    std::function<void()> task;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return;
        task = std::move(queue_.front());
        queue_.pop_front();
    }
    task();
}

void ReplyChannel::close()
{
    QObject* target = nullptr;
    std::map<std::uint64_t, std::function<void()>> dropped;
    std::deque<std::function<void()>> unrun;
    {
        std::lock_guard lock(mutex_);
        target = target_;
        target_ = nullptr;
        dropped.swap(watched_);
        unrun.swap(queue_);
    }
    // Deleting the target also removes the wake-ups already queued for it; the replies still queued
    // end here, on the owner's thread.
    delete target;
    unrun.clear();
    for (auto& [ticket, onDropped] : dropped)
        onDropped();
}

bool ReplyChannel::isOpen() const
{
    std::lock_guard lock(mutex_);
    return target_ != nullptr;
}

std::uint64_t ReplyChannel::watch(std::function<void()> onDropped)
{
    {
        std::lock_guard lock(mutex_);
        if (target_) {
            const std::uint64_t ticket = nextTicket_++;
            watched_.emplace(ticket, std::move(onDropped));
            return ticket;
        }
    }
    onDropped();
    return 0;
}

void ReplyChannel::unwatch(std::uint64_t ticket)
{
    std::function<void()> gone;
    std::lock_guard lock(mutex_);
    if (auto it = watched_.find(ticket); it != watched_.end()) {
        gone = std::move(it->second);
        watched_.erase(it);
    }
}

} // namespace vandrel
