#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QObject;

namespace vandrel {

// The way back to one owner (a window's object) on the owner's thread: the owner context of every
// piece of work that leaves the owner's thread. Work done elsewhere posts its reply here as a
// queued task. Once the owner has closed the channel, queued and later replies are dropped, and
// everything that waits for one of them is told (see watch).
class ReplyChannel {
public:
    // Made on the owner's thread; replies run there.
    static std::shared_ptr<ReplyChannel> create();
    ~ReplyChannel();

    ReplyChannel(const ReplyChannel&) = delete;
    ReplyChannel& operator=(const ReplyChannel&) = delete;

    // Any thread. False when the owner has closed the channel (the task is dropped).
    bool post(std::function<void()> task);
    // Owner's thread: drops the replies still queued and every later one, then runs the handlers
    // of the watched replies (ThreadReply::drop, which resumes nothing inside the close).
    void close();
    bool isOpen() const;

    // Owner's thread: `onDropped` runs if the channel closes before unwatch(ticket); on a closed
    // channel it runs at once, and the ticket is 0.
    std::uint64_t watch(std::function<void()> onDropped);
    void unwatch(std::uint64_t ticket);

private:
    ReplyChannel();
    // Owner's thread: runs the oldest queued reply.
    void runNext();

    mutable std::mutex mutex_;
    QObject* target_;
    std::deque<std::function<void()>> queue_;
    std::uint64_t nextTicket_ = 1;
    std::map<std::uint64_t, std::function<void()>> watched_;
};

// Closes its channel when it ends, so replies for an owner that is gone are never run.
class ReplyChannelOwner {
public:
    ReplyChannelOwner() : channel_(ReplyChannel::create()) {}
    ~ReplyChannelOwner() { channel_->close(); }
    ReplyChannelOwner(const ReplyChannelOwner&) = delete;
    ReplyChannelOwner& operator=(const ReplyChannelOwner&) = delete;

    const std::shared_ptr<ReplyChannel>& channel() const { return channel_; }

private:
    std::shared_ptr<ReplyChannel> channel_;
};

} // namespace vandrel
