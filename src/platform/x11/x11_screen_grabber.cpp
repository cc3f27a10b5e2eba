/*
 * Grabs part of the root window, through a shared memory segment where the server can reach one
 * and through a plain image reply otherwise. The constructor settles the pixel format, byte order
 * and transport once; each grab then clips its area, fetches the pixels, converts them to opaque
 * RGB32 and pads what lies outside the root with black. A segment travels from the pool into a
 * lease owned by the image, and back to the pool when the image's memory is released. The pool is
 * locked, since grabs, image releases and the idle callbacks may come from different threads.
 */
#include "platform/x11/x11_screen_grabber.h"

#include "platform/freed_memory.h"
#include "platform/x11/x11_shm_segment.h"

#include <QPainter>
#include <QtEndian>

#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace vandrel {

namespace {

// The default value means a layout that is not supported; a grab that touches the root then
// throws, while construction still succeeds.
struct PixelLayout {
    QImage::Format format = QImage::Format_Invalid;
    int bytesPerPixel = 0;
};

// How the root window's pixels are laid out in a ZPixmap image.
PixelLayout layoutOf(const X11Connection& x)
{
    const xcb_setup_t* setup = xcb_get_setup(x.connection());
    const uint8_t depth = x.screen()->root_depth;
    int bitsPerPixel = 0;
    // Depth counts only the meaningful bits, so the storage size has to be looked up: a depth of
    // 24 is commonly stored in 32 bits, which with the usual masks gives RGB32 at 4 bytes.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            bitsPerPixel = it.data->bits_per_pixel;
    }
    const xcb_visualtype_t* visual = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(x.screen()); d.rem && !visual; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == x.screen()->root_visual) {
                visual = v.data;
                break;
            }
        }
    }
    if (!visual)
        return {};
    const bool rgb888 = visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    if (bitsPerPixel == 32 && rgb888)
        return {QImage::Format_RGB32, 4};
    if (bitsPerPixel == 32 && depth == 30 && visual->red_mask == 0x3ff00000)
        return {QImage::Format_RGB30, 4};
    if (bitsPerPixel == 16 && visual->red_mask == 0xf800 && visual->green_mask == 0x7e0)
        return {QImage::Format_RGB16, 2};
    return {};
}

bool serverByteOrderMatches(const X11Connection& x)
{
    const uint8_t order = xcb_get_setup(x.connection())->image_byte_order;
    return (order == XCB_IMAGE_ORDER_LSB_FIRST) == (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
}

void makeOpaqueRange(quint32* pixels, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        pixels[i] |= 0xff000000u;
}

// Whatever the server left in the padding byte, the image must be opaque. The capture overlay waits
// for this pass over a screenful it has just mapped (33 MB at 3840 x 2160), so a large image is split
// over a few threads, one band each.
void makeOpaque(QImage& image)
{
    constexpr qsizetype kBandPixels = qsizetype(1) << 20; // 4 MB
    constexpr int kMostThreads = 4;
    const qsizetype count = image.sizeInBytes() / 4;
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // At 3840 x 2160 there are 8294400 pixels, which hold 7 full bands; with four or more cores
    // that is cut to 4 threads of 2073600 pixels each. At 1920 x 1080 the result is 1, and the
    // caller does it all without starting a thread.
    const int threads = static_cast<int>(std::clamp<qsizetype>(count / kBandPixels, 1, std::min(kMostThreads, cores)));
    const qsizetype band = (count + threads - 1) / threads;
    // The destructor joins these threads, so the function returns only when each band is done and
    // nothing writes to the image afterwards.
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(makeOpaqueRange, pixels, t * band, std::min(count, (t + 1) * band));
    makeOpaqueRange(pixels, 0, std::min(count, band));
}

void swapWords(uchar* data, qsizetype bytes, int bytesPerPixel)
{
    if (bytesPerPixel == 4) {
        auto* p = reinterpret_cast<quint32*>(data);
        for (qsizetype i = 0; i < bytes / 4; ++i)
            p[i] = qbswap(p[i]);
    } else if (bytesPerPixel == 2) {
        auto* p = reinterpret_cast<quint16*>(data);
        for (qsizetype i = 0; i < bytes / 2; ++i)
            p[i] = qbswap(p[i]);
    }
}

// Brings a raw grab into the one format callers get.
QImage finish(QImage image, int bytesPerPixel, bool swap)
{
    // The order matters: the conversion reads pixels in our byte order, and the opacity pass needs
    // the 4-byte pixels that the conversion produces.
    if (swap)
        swapWords(image.bits(), image.sizeInBytes(), bytesPerPixel);
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    makeOpaque(image);
    return image;
}

// The rectangle is placed into a black image of its own size when it reaches outside the root.
QImage placeInto(const QImage& part, const QRect& area, const QRect& inside)
{
    if (inside == area)
        return part;
    QImage full(area.size(), QImage::Format_RGB32);
    full.fill(Qt::black);
    QPainter painter(&full);
    // For an area starting at x = -100, the inside part starts at 0 and is drawn at x = 100, which
    // leaves the first 100 columns black.
    painter.drawImage(inside.topLeft() - area.topLeft(), part);
    return full;
}

} // namespace

// Keeps one released segment for the next grab: mapped while grabs follow one another, parked once
// the program is idle. Images may be released on any thread.
struct X11ScreenGrabber::Pool {
    std::mutex mutex;
    std::unique_ptr<ShmSegment> spare;

    std::unique_ptr<ShmSegment> take(std::size_t size)
    {
        std::lock_guard lock(mutex);
        // A larger spare serves a smaller grab as it is. One that is too small is dropped below,
        // so it does not stay allocated beside the bigger segment the caller will create.
        if (spare && spare->size >= size)
            return std::move(spare);
        spare.reset();
        return nullptr;
    }
    void giveBack(std::unique_ptr<ShmSegment> segment)
    {
        std::lock_guard lock(mutex);
        // With several images alive, more than one segment can come back; the largest is kept and
        // the others are freed.
        if (spare && spare->size >= segment->size)
            return;
        spare = std::move(segment);
    }
    // Touches only the spare: segments leased to living images keep their pages.
    void parkSpare()
    {
        std::lock_guard lock(mutex);
        if (spare)
            spare->park();
    }
    void unparkSpareSoon()
    {
        std::lock_guard lock(mutex);
        if (spare)
            spare->unparkSoon();
    }
};

// What an image made on a segment holds until it is released.
struct X11ScreenGrabber::Lease {
    std::unique_ptr<ShmSegment> segment;
    // Weak, because an image may outlive the grabber; its segment is then freed with the lease
    // instead of being pooled.
    std::weak_ptr<Pool> pool;
};

X11ScreenGrabber::X11ScreenGrabber(std::shared_ptr<X11Connection> connection, Method method)
    : connection_(std::move(connection)), pool_(std::make_shared<Pool>())
{
    // The callbacks hold the pool weakly, so being registered does not keep the spare segment
    // alive.
    keeper_ = FreedMemory::addKeeper(
        [pool = std::weak_ptr<Pool>(pool_)] {
            if (std::shared_ptr<Pool> live = pool.lock())
                live->parkSpare();
        },
        [pool = std::weak_ptr<Pool>(pool_)] {
            if (std::shared_ptr<Pool> live = pool.lock())
                live->unparkSpareSoon();
        });
    const PixelLayout layout = layoutOf(*connection_);
    format_ = layout.format;
    bytesPerPixel_ = layout.bytesPerPixel;
    swapBytes_ = !serverByteOrderMatches(*connection_);
    if (method != Method::getImage) {
        sharedMemory_ = ShmSegment::offeredBy(*connection_);
    }
    if (method == Method::sharedMemory && !sharedMemory_)
        throw X11Error("The X server offers no MIT-SHM");
}

X11ScreenGrabber::~X11ScreenGrabber() = default;

bool X11ScreenGrabber::usesSharedMemory() const
{
    return sharedMemory_;
}

void X11ScreenGrabber::warmUp()
{
    if (!sharedMemory_)
        return;
    // The unnamed image dies at the end of this statement, which puts its segment back in the pool
    // before the spare is parked.
    grab(QRect(QPoint(0, 0), rootSize()));
    // Warmed at start for a capture that may come much later: our side waits parked.
    pool_->parkSpare();
}

QSize X11ScreenGrabber::rootSize() const
{
    return {connection_->screen()->width_in_pixels, connection_->screen()->height_in_pixels};
}

QImage X11ScreenGrabber::grab(const QRect& area)
{
    connection_->checkAlive();
    // The server refuses an image request that reaches beyond the root, so only the overlap is
    // asked for.
    const QRect inside = area & QRect(QPoint(0, 0), rootSize());
    if (inside.isEmpty()) {
        QImage black(area.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    if (format_ == QImage::Format_Invalid)
        throw X11Error("Unsupported pixel format of the root window");
    QImage part;
    if (sharedMemory_)
        part = grabShared(inside);
    // A null part means that no segment could be made; the same grab then goes on with the plain
    // request.
    if (part.isNull())
        part = grabPlain(inside);
    return placeInto(part, area, inside);
}

QImage X11ScreenGrabber::grabShared(const QRect& area)
{
    const auto stride = static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(bytesPerPixel_);
    const std::size_t size = stride * static_cast<std::size_t>(area.height());
    std::unique_ptr<ShmSegment> segment = pool_->take(size);
    // Maps only the bytes this grab needs, as the spare may be larger, and first waits for helpers
    // that are still mapping it.
    if (segment)
        segment->unpark(size);
    else
        segment = ShmSegment::create(connection_, size);
    if (!segment) {
        // Later grabs skip the shared path at once instead of failing here again.
        sharedMemory_ = false; // the server cannot reach our memory (remote or another namespace)
        return {};
    }
    xcb_connection_t* c = connection_->connection();
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, connection_->root(), static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
                          static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0),
        &error);
    if (!reply) {
        const std::string text = error ? describeXError(*error) : "no reply";
        std::free(error);
        pool_->giveBack(std::move(segment));
        throw X11Error("Screen grab failed: " + text);
    }
    std::free(reply);

    // Ownership passes to the image as a raw pointer, and the cleanup callback takes it back into
    // a unique_ptr, so the lease is deleted whether or not the pool still exists.
    auto* lease = new Lease{std::move(segment), pool_};
    QImage image(static_cast<uchar*>(lease->segment->address), area.width(), area.height(),
                 static_cast<qsizetype>(stride), format_,
                 [](void* info) {
                     std::unique_ptr<Lease> released(static_cast<Lease*>(info));
                     if (auto pool = released->pool.lock())
                         pool->giveBack(std::move(released->segment));
                 },
                 lease);
    return finish(std::move(image), bytesPerPixel_, swapBytes_);
}

QImage X11ScreenGrabber::grabPlain(const QRect& area)
{
    xcb_connection_t* c = connection_->connection();
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection_->root(), static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0u),
        &error);
    if (!reply) {
        const std::string text = error ? describeXError(*error) : "no reply";
        std::free(error);
        throw X11Error("Screen grab failed: " + text);
    }
    const auto stride = static_cast<qsizetype>(area.width()) * bytesPerPixel_;
    // The image below trusts its stride and height, so a shorter reply would let it read past the
    // end of the buffer.
    if (xcb_get_image_data_length(reply) < stride * area.height()) {
        std::free(reply);
        throw X11Error("Screen grab failed: short image");
    }
    // The reply is the image's memory: no copy.
    QImage image(xcb_get_image_data(reply), area.width(), area.height(), stride, format_,
                 [](void* info) { std::free(info); }, reply);
    return finish(std::move(image), bytesPerPixel_, swapBytes_);
}

} // namespace vandrel
