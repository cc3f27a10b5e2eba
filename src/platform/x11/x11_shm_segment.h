#pragma once

#include "platform/x11/x11_connection.h"

#include <xcb/shm.h>

#include <cstddef>
#include <memory>

namespace vandrel {

// One shared memory segment, attached by the server and by us. It is marked for removal at once, so
// the kernel frees it when both have detached, even after a crash.
struct ShmSegment {
    std::shared_ptr<X11Connection> connection;
    xcb_shm_seg_t id = 0;
    void* address = nullptr;
    std::size_t size = 0;

    ShmSegment() = default;
    ShmSegment(const ShmSegment&) = delete;
    ShmSegment& operator=(const ShmSegment&) = delete;
    ~ShmSegment();

    // None when the server cannot reach our memory (a remote server, another namespace).
    static std::unique_ptr<ShmSegment> create(const std::shared_ptr<X11Connection>& connection, std::size_t size);
    // Whether the server offers MIT-SHM at all.
    static bool offeredBy(X11Connection& connection);
};

} // namespace vandrel
