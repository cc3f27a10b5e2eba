#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

namespace vandrel {

// Byte buffers handed from one engine of this process to another without copying them into a
// message: the sender lends the buffer under a random name, the message carries the name, and the
// receiver takes the buffer (the same implicitly shared bytes) out of the store. Thread-safe.
//
// A lend lasts as long as its SharedBytesLease: a buffer nobody took is dropped with it, so a lost
// message leaves nothing behind.
class SharedBytesLease {
public:
    SharedBytesLease() = default;
    // Puts the bytes into the store under a fresh name.
    explicit SharedBytesLease(QByteArray bytes);
    ~SharedBytesLease();
    SharedBytesLease(SharedBytesLease&& other) noexcept;
    SharedBytesLease& operator=(SharedBytesLease&& other) noexcept;
    SharedBytesLease(const SharedBytesLease&) = delete;
    SharedBytesLease& operator=(const SharedBytesLease&) = delete;

    // The name the receiver takes the bytes by; empty for a lease that holds nothing.
    const std::string& name() const { return name_; }

    // The bytes lent under `name`, removed from the store; none for a name that is unknown, already
    // taken or whose lease has ended.
    static std::optional<QByteArray> take(std::string_view name);
    // How many buffers the store holds (tests).
    static std::size_t count();

private:
    void release();
    std::string name_;
};

} // namespace vandrel
