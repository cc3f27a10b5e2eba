#include "platform/freed_memory.h"
#include "platform/x11/x11_screen_grabber.h"
#include "platform/x11/x11_shm_surface.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "x11_test_support.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <memory>

namespace vandrel {
namespace {

// A mapped window of its own on the test server, placed by nobody but us.
xcb_window_t openWindow(X11Connection& x, const QRect& place)
{
    xcb_connection_t* c = x.connection();
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t overrideRedirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), static_cast<int16_t>(place.x()),
                      static_cast<int16_t>(place.y()), static_cast<uint16_t>(place.width()),
                      static_cast<uint16_t>(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen()->root_visual,
                      XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    xcb_map_window(c, window);
    x.sync();
    return window;
}

void paint(X11ShmSurface& surface, const QImage& picture)
{
    QPainter painter(&surface.image());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
}

TEST(X11ShmSurface, PutsWhatWasPaintedInsideTheRegionOnTheWindowAndItsSegmentServesTheNextSurface)
{
    test::XvfbServer server(test::screenOptions(320, 240));
    ASSERT_TRUE(server.isRunning());
    auto x = X11Connection::open(server.display().toLocal8Bit());
    const QRect place(10, 20, 300, 200);
    const xcb_window_t window = openWindow(*x, place);
    const QImage pattern = test::knownPattern(place.width(), place.height());

    auto surface = X11ShmSurface::create(x, window, place.size());
    ASSERT_NE(surface, nullptr);
    paint(*surface, pattern);
    surface->present(QRegion(QRect(QPoint(0, 0), place.size())));
    X11ScreenGrabber grabber(x);
    EXPECT_EQ(test::differingPixels(grabber.grab(place), pattern), 0);

    // Only the region reaches the window; the rest keeps what was put before.
    surface->image().fill(Qt::black);
    surface->present(QRegion(QRect(0, 0, 8, 8)));
    QImage expected = pattern;
    QPainter(&expected).fillRect(QRect(0, 0, 8, 8), Qt::black);
    EXPECT_EQ(test::differingPixels(grabber.grab(place), expected), 0);
    EXPECT_GT(test::residentSharedSegmentsKb(), 200) << "the buffer painted into is resident";

    // The segment waits mapped for a window that follows at once; once the program has gone idle,
    // none of its 234 KB is resident here. The next window of the size paints into the same memory
    // and shows what it painted.
    const uchar* memory = surface->image().constBits();
    surface.reset();
    EXPECT_GT(test::residentSharedSegmentsKb(), 200);
    FreedMemory::returnNow();
    EXPECT_LT(test::residentSharedSegmentsKb(), 16);
    auto next = X11ShmSurface::create(x, window, place.size());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->image().constBits(), memory);
    const QImage flipped = pattern.mirrored(true, true);
    paint(*next, flipped);
    next->present(QRegion(QRect(QPoint(0, 0), place.size())));
    EXPECT_EQ(test::differingPixels(grabber.grab(place), flipped), 0);
    EXPECT_EQ(X11ShmSurface::create(x, XCB_WINDOW_NONE, place.size()), nullptr);

    // Parked again while idle, it is mapped back as a capture begins, before a window asks for it
    // (beside the grab's spare of the same size).
    next.reset();
    FreedMemory::returnNow();
    ASSERT_LT(test::residentSharedSegmentsKb(), 16);
    FreedMemory::takeBack();
    EXPECT_TRUE(test::waitFor([] { return test::residentSharedSegmentsKb() >= 2 * 234; }))
        << test::residentSharedSegmentsKb() << " KB mapped";
    auto third = X11ShmSurface::create(x, window, place.size());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->image().constBits(), memory);
    paint(*third, pattern);
    third->present(QRegion(QRect(QPoint(0, 0), place.size())));
    EXPECT_EQ(test::differingPixels(grabber.grab(place), pattern), 0);
}

} // namespace
} // namespace vandrel
