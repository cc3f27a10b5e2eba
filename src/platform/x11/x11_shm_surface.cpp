/*
 * Gives a window a back buffer in shared memory: create() takes a segment, image() lends it for
 * painting, and present() has the server copy the dirty parts to the window. present() ends with a
 * request whose reply image() waits for, so painting does not change pixels the server is still
 * reading. A pool shared by the surfaces keeps one segment between them: the destructor leaves it
 * there, the next create() takes it or drops it, and a generation count tells an old timer that
 * its spare is gone.
 */
#include "platform/x11/x11_shm_surface.h"

#include "platform/freed_memory.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_shm_segment.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace vandrel {

namespace {

constexpr int kSpareKeptMs = 120 * 1000;

// The application's connection, and the segment of the last surface while it waits for the next.
struct SurfacePool {
    std::shared_ptr<X11Connection> connection;
    std::unique_ptr<ShmSegment> spare;
    // Goes up when create() turns to the spare and when a destructor leaves one. From 0, a create
    // makes it 1 and the destructor 2, and the timer holds 2. If another surface has come (3) and
    // gone (4) by then, the timer finds 4 and leaves the newer spare its own full time.
    std::uint64_t generation = 0;
    std::optional<bool> offered;
    // Parks the spare once the program has gone idle, and maps it back as a capture begins (on the
    // UI thread, as the surfaces).
    std::shared_ptr<void> keeper = FreedMemory::addKeeper(
        [this] {
            if (spare)
                spare->park();
        },
        [this] {
            if (spare)
                spare->unparkSoon();
        });

    X11Connection* x11()
    {
        if (!connection || !connection->isUsable())
            connection = X11Connection::fromApplication();
        return connection.get();
    }
};

SurfacePool& pool()
{
    static SurfacePool instance;
    return instance;
}

} // namespace

bool X11ShmSurface::available()
{
    SurfacePool& p = pool();
    X11Connection* x11 = QGuiApplication::platformName() == QLatin1String("xcb") ? p.x11() : nullptr;
    if (!x11)
        return false;
    // Asked once and then remembered, even if the connection is later replaced.
    if (!p.offered)
        p.offered = ShmSegment::offeredBy(*x11);
    return *p.offered;
}

std::unique_ptr<X11ShmSurface> X11ShmSurface::create(WId window, QSize pixels)
{
    if (!available())
        return nullptr;
    return create(pool().connection, window, pixels);
}

std::unique_ptr<X11ShmSurface> X11ShmSurface::create(const std::shared_ptr<X11Connection>& connection, WId window,
                                                     QSize pixels)
{
    if (!connection || !connection->isUsable() || window == 0 || pixels.isEmpty())
        return nullptr;
    xcb_connection_t* c = connection->connection();
    const auto xWindow = static_cast<xcb_window_t>(window);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xWindow), nullptr), &std::free);
    // Our buffer holds 32-bit pixels: windows of 24 or 32 bits take them as they are.
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32))
        return nullptr;
    const std::size_t size = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()) * 4;
    SurfacePool& p = pool();
    std::unique_ptr<ShmSegment> segment;
    // Equal bytes are enough, whatever the shape: 100 x 200 and 200 x 100 both need 80000. The
    // connection must match too, as the segment's id is valid for the one it was attached through.
    if (p.spare && p.spare->size == size && p.spare->connection == connection)
        segment = std::move(p.spare);
    // A spare that does not fit is freed before a new segment is made, so the two do not take
    // memory side by side.
    p.spare.reset();
    ++p.generation;
    if (segment)
        segment->unpark(size);
    else
        segment = ShmSegment::create(connection, size);
    if (!segment)
        return nullptr;
    return std::unique_ptr<X11ShmSurface>(
        new X11ShmSurface(connection, std::move(segment), window, pixels, geometry->depth));
}

// The image wraps the segment's memory without owning it. It reads the address from segment_,
// which is declared before image_ and so is already set.
X11ShmSurface::X11ShmSurface(std::shared_ptr<X11Connection> connection, std::unique_ptr<ShmSegment> segment,
                             WId window, QSize pixels, std::uint8_t depth)
    : connection_(std::move(connection)), segment_(std::move(segment)), window_(static_cast<std::uint32_t>(window)),
      depth_(depth),
      image_(static_cast<uchar*>(segment_->address), pixels.width(), pixels.height(), pixels.width() * 4,
             QImage::Format_RGB32)
{
    xcb_connection_t* c = connection_->connection();
    gc_ = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11ShmSurface::~X11ShmSurface()
{
    // On a broken connection no reply can come; the segment is then freed with the surface instead
    // of going to the pool.
    if (!connection_->isUsable())
        return;
    // The server may still be reading the buffer; the next surface finds it idle.
    waitForServer();
    xcb_free_gc(connection_->connection(), gc_);
    SurfacePool& p = pool();
    p.spare = std::move(segment_);
    const std::uint64_t generation = ++p.generation;
    // With no application there is no event loop to run the timer, so the spare goes at once.
    if (!QCoreApplication::instance()) {
        p.spare.reset();
        return;
    }
    QTimer::singleShot(kSpareKeptMs, QCoreApplication::instance(), [generation] {
        SurfacePool& later = pool();
        if (later.generation == generation)
            later.spare.reset();
    });
}

QImage& X11ShmSurface::image()
{
    waitForServer();
    return image_;
}

void X11ShmSurface::waitForServer()
{
    if (!pending_)
        return;
    xcb_connection_t* c = connection_->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus_cookie_t{*pending_}, nullptr));
    pending_.reset();
}

void X11ShmSurface::present(const QRegion& region)
{
    xcb_connection_t* c = connection_->connection();
    const QRect all = image_.rect();
    for (const QRect& dirty : region) {
        // Clipped to the buffer, since the casts below would turn a negative x into a large
        // number: x -10 with width 50 becomes x 0 with width 40.
        const QRect r = dirty & all;
        if (r.isEmpty())
            continue;
        xcb_shm_put_image(c, window_, gc_, static_cast<uint16_t>(all.width()), static_cast<uint16_t>(all.height()),
                          static_cast<uint16_t>(r.x()), static_cast<uint16_t>(r.y()), static_cast<uint16_t>(r.width()),
                          static_cast<uint16_t>(r.height()), static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                          depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_->id, 0);
    }
    // Its reply comes once the server has done the puts above.
    pending_ = xcb_get_input_focus(c).sequence;
    xcb_flush(c);
}

} // namespace vandrel
