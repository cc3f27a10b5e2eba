#pragma once

#include "platform/x11/x11_connection.h"

#include <xcb/shm.h>

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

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

    // While a segment waits for its next use in an idle program, its pages leave our page tables:
    // they stay in the segment, paged in and mapped by the server, so the program does not carry a
    // screenful in its resident memory, and taking the segment back costs no fresh pages.
    void park();
    // Maps a parked segment's first `bytes` back, in bands on up to four threads (a screenful is
    // eight thousand pages, and on a virtual machine each costs an exit to the host). On a virtual
    // machine that still costs about as much as fresh pages: hence parking only when idle. Waits
    // for a mapping started by unparkSoon.
    void unpark(std::size_t bytes);
    // Starts mapping the whole parked segment back on helper threads and returns at once: work that
    // is about to use the segment finds it mapped. unpark and park wait for it.
    void unparkSoon();
    bool parked = false;

private:
    void finishMapping();
    std::vector<std::jthread> mapping_;
};

} // namespace vandrel
