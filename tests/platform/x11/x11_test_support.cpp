/*
 * Gives the X11 tests a picture whose pixels tell their own position, a way to put it on the root
 * window, and a strict comparison for what comes back. It also plays the other program that holds
 * a key, and measures how much System V shared memory is resident in this process.
 */
#include "x11_test_support.h"

#include <QFile>

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace vandrel::test {

XvfbServer::Options screenOptions(int width, int height)
{
    XvfbServer::Options options;
    options.width = width;
    options.height = height;
    return options;
}

// Red and green hold the low 8 bits of x and y, blue the next 4 bits of each, so no two pixels are
// alike up to 4096 x 4096. Pixel (300, 500) gets red 44, green 244 and blue 17 (1 << 4 | 1).
QImage knownPattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x & 255, y & 255, (((x >> 8) & 15) << 4) | ((y >> 8) & 15));
    }
    return image;
}

// Returns -1 for different sizes, so a wrong size cannot pass for 0 differences. Both images must
// have 32 bits per pixel.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += ra[x] != rb[x];
    }
    return count;
}

void paintRootPattern(X11Connection& x, const QImage& pattern)
{
    xcb_connection_t* c = x.connection();
    const xcb_screen_t* screen = x.screen();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, x.root(), static_cast<uint16_t>(pattern.width()),
                      static_cast<uint16_t>(pattern.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // Requests have a size limit: send the picture in strips of rows.
    const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const int stride = pattern.width() * 4;
    // At least one row goes into each strip. With maxBytes at 262076, a picture 3840 pixels wide
    // (15360 bytes a row) goes out 17 rows at a time.
    const int rowsPerStrip = std::max(1, static_cast<int>(maxBytes / static_cast<uint32_t>(stride)));
    for (int y = 0; y < pattern.height(); y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, pattern.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(pattern.width()),
                      static_cast<uint16_t>(rows), 0, static_cast<int16_t>(y), 0, screen->root_depth,
                      static_cast<uint32_t>(stride * rows), pattern.constScanLine(y));
    }
    const uint32_t value = pixmap;
    xcb_change_window_attributes(c, x.root(), XCB_CW_BACK_PIXMAP, &value);
    // A new background does not repaint the window by itself; a clear with zero width and height
    // covers all of it.
    xcb_clear_area(c, 0, x.root(), 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    // The server keeps the background's contents after the pixmap's id is freed.
    xcb_free_pixmap(c, pixmap);
    x.sync();
}

void grabKeyAsAnotherClient(X11Connection& other, uint32_t keysym, uint16_t xModifiers)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other.connection());
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // The list ends with a zero keycode, and is null when no key carries the keysym; then nothing
    // is grabbed.
    for (xcb_keycode_t* p = codes; p && *p; ++p)
        xcb_grab_key(other.connection(), 1, other.root(), xModifiers, *p, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::free(codes);
    xcb_key_symbols_free(symbols);
    other.sync();
}

long residentSharedSegmentsKb()
{
    QFile maps("/proc/self/smaps");
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    long total = 0;
    bool inSegment = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping's header line starts with its address range and sets the state for the
        // attribute lines after it, so an Rss line counts only under a /SYSV mapping.
        if (fields.size() >= 5 && fields[0].contains('-') && !line.endsWith(':'))
            inSegment = fields.size() >= 6 && fields[5].startsWith("/SYSV");
        else if (inSegment && line.startsWith("Rss:"))
            total += fields.value(1).toLong();
    }
    return total;
}

} // namespace vandrel::test
