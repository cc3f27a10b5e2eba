#include "core/async/thread_reply.h"

#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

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
    {
        std::lock_guard lock(mutex_);
        target = target_;
        target_ = nullptr;
    }
    // Deleting the target also removes the replies already queued for it.
    delete target;
}

bool ReplyChannel::isOpen() const
{
    std::lock_guard lock(mutex_);
    return target_ != nullptr;
}

void startInPool(std::function<void()> job)
{
    QThreadPool::globalInstance()->start(std::move(job));
}

} // namespace vandrel
