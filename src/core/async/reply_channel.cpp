#include "core/async/reply_channel.h"

#include <QMetaObject>
#include <QObject>

#include <utility>
#include <vector>

namespace vandrel {

ReplyChannel::ReplyChannel() : target_(new QObject) {}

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
    // Posted under the lock, so close() cannot delete the target in between.
    return QMetaObject::invokeMethod(target_, std::move(task), Qt::QueuedConnection);
}

void ReplyChannel::close()
{
    QObject* target = nullptr;
    std::map<std::uint64_t, std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        target = target_;
        target_ = nullptr;
        dropped.swap(watched_);
    }
    // Deleting the target also removes the replies already queued for it.
    delete target;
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
