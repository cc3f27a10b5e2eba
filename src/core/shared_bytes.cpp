/*
 * Keeps lent buffers in one process-wide map guarded by a mutex. A lease inserts its buffer under
 * a new UUID and erases it on release, unless take has already moved it out, so a name yields its
 * bytes at most once.
 */
#include "core/shared_bytes.h"

#include <QUuid>

#include <map>
#include <mutex>
#include <utility>

namespace vandrel {

namespace {

struct Store {
    std::mutex mutex;
    // The transparent comparator lets take look up a string_view without building a string.
    std::map<std::string, QByteArray, std::less<>> buffers;
};

Store& store()
{
    static Store instance;
    return instance;
}

} // namespace

SharedBytesLease::SharedBytesLease(QByteArray bytes)
    : name_(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString())
{
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    s.buffers.emplace(name_, std::move(bytes));
}

SharedBytesLease::~SharedBytesLease()
{
    release();
}

// The exchange guarantees an empty name in the source, whose destructor then releases nothing.
SharedBytesLease::SharedBytesLease(SharedBytesLease&& other) noexcept : name_(std::exchange(other.name_, {})) {}

SharedBytesLease& SharedBytesLease::operator=(SharedBytesLease&& other) noexcept
{
    // Without this test, self-assignment would drop the lease's own buffer.
    if (this != &other) {
        release();
        name_ = std::exchange(other.name_, {});
    }
    return *this;
}

void SharedBytesLease::release()
{
    if (name_.empty())
        return;
    QByteArray dropped; // freed outside the lock
    {
        Store& s = store();
        const std::lock_guard lock(s.mutex);
        // The entry is absent when a receiver took it first.
        if (auto it = s.buffers.find(name_); it != s.buffers.end()) {
            dropped = std::move(it->second);
            s.buffers.erase(it);
        }
    }
    name_.clear();
}

std::optional<QByteArray> SharedBytesLease::take(std::string_view name)
{
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    auto it = s.buffers.find(name);
    if (it == s.buffers.end())
        return std::nullopt;
    QByteArray bytes = std::move(it->second);
    s.buffers.erase(it);
    return bytes;
}

std::size_t SharedBytesLease::count()
{
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    return s.buffers.size();
}

} // namespace vandrel
