#include "platform/x11/x11_shm_segment.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace vandrel {

ShmSegment::~ShmSegment()
{
    finishMapping();
    if (id && connection->isUsable()) {
        xcb_shm_detach(connection->connection(), id);
        xcb_flush(connection->connection());
    }
    if (address)
        shmdt(address);
}

std::unique_ptr<ShmSegment> ShmSegment::create(const std::shared_ptr<X11Connection>& connection, std::size_t size)
{
    const int shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (shmId < 0)
        return nullptr;
    void* address = shmat(shmId, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(shmId, IPC_RMID, nullptr);
        return nullptr;
    }
    auto segment = std::make_unique<ShmSegment>();
    segment->connection = connection;
    segment->address = address;
    segment->size = size;
    xcb_connection_t* c = connection->connection();
    const xcb_shm_seg_t id = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, id, static_cast<uint32_t>(shmId), 0));
    shmctl(shmId, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        return nullptr;
    }
    segment->id = id;
    return segment;
}

namespace {

// Maps [from, to) of the segment in one call (a fault per page where the kernel refuses, before
// 5.14), then reads a byte of every page: under a hypervisor the first access to a page mapped again
// costs the host its own mapping of it, several microseconds a page that the kernel's call does not
// pay for us. Read here, on a helper, a parked 4K segment no longer costs the paint that follows
// some 30 ms.
void mapRange(char* start, std::size_t from, std::size_t to)
{
    constexpr std::size_t kPage = 4096;
    if (from < to)
        madvise(start + from, to - from, MADV_POPULATE_WRITE);
    const volatile char* bytes = start;
    for (std::size_t at = from; at < to; at += kPage)
        (void)bytes[at];
}

// The first `length` bytes in bands of at least 8 MB, on up to four threads: the first band on the
// caller's, the others on the threads added to `helpers`.
void mapInBands(char* start, std::size_t length, std::vector<std::jthread>& helpers, bool callerTakesFirst)
{
    constexpr std::size_t kBand = std::size_t(8) << 20;
    constexpr std::size_t kPage = 4096;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::clamp<std::size_t>(length / kBand, 1, std::min<std::size_t>(4, cores));
    const std::size_t band = (length / threads + kPage - 1) / kPage * kPage;
    for (std::size_t t = callerTakesFirst ? 1 : 0; t < threads; ++t)
        helpers.emplace_back(mapRange, start, std::min(length, t * band), std::min(length, (t + 1) * band));
    if (callerTakesFirst)
        mapRange(start, 0, std::min(length, band));
}

} // namespace

void ShmSegment::finishMapping()
{
    mapping_.clear(); // joins
}

void ShmSegment::park()
{
    finishMapping();
    if (address && !parked)
        madvise(address, size, MADV_DONTNEED);
    parked = address != nullptr;
}

void ShmSegment::unpark(std::size_t bytes)
{
    finishMapping();
    if (!address || !parked)
        return;
    parked = false;
    std::vector<std::jthread> helpers;
    mapInBands(static_cast<char*>(address), std::min(bytes, size), helpers, true);
}

void ShmSegment::unparkSoon()
{
    if (!address || !parked)
        return;
    parked = false;
    mapInBands(static_cast<char*>(address), size, mapping_, false);
}

bool ShmSegment::offeredBy(X11Connection& connection)
{
    xcb_connection_t* c = connection.connection();
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return false;
    auto* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    const bool offered = version != nullptr;
    std::free(version);
    return offered;
}

} // namespace vandrel
