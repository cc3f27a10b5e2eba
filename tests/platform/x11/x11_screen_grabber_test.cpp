/*
 * Compares what the grabber returns, pixel by pixel, with pictures painted on the root window of a
 * private X server, and checks the monitor list and the pointer on servers of the same kind. The
 * capture tests paint first, then grab, through shared memory or GetImage. Some repaint between
 * grabs so that stale pixels would show, and read this process's resident shared memory to tell
 * whether an idle segment is mapped.
 */
#include "platform/freed_memory.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_pointer.h"
#include "platform/x11/x11_screen_grabber.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "x11_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace vandrel {
namespace {

std::shared_ptr<X11Connection> connect(const test::XvfbServer& server)
{
    return X11Connection::open(server.display().toLocal8Bit());
}

struct CaptureCase {
    int width;
    int height;
    X11ScreenGrabber::Method method;
};

class X11CaptureTest : public testing::TestWithParam<CaptureCase> {};

TEST_P(X11CaptureTest, GivesTheScreenPixelsExactly)
{
    const CaptureCase c = GetParam();
    // Declared before the connection and the grabber, so the server is destroyed after both.
    test::XvfbServer server(test::screenOptions(c.width, c.height));
    ASSERT_TRUE(server.isRunning());
    auto x = connect(server);
    const QImage pattern = test::knownPattern(c.width, c.height);
    test::paintRootPattern(*x, pattern);

    X11ScreenGrabber grabber(x, c.method);
    grabber.warmUp();
    // A silent fall back to GetImage would still give the right pixels and would be noticed only
    // here.
    EXPECT_EQ(grabber.usesSharedMemory(), c.method != X11ScreenGrabber::Method::getImage);
    EXPECT_EQ(grabber.rootSize(), QSize(c.width, c.height));
    for (int round = 0; round < 2; ++round) { // the second grab reuses the released segment
        const QImage shot = grabber.grab(QRect(0, 0, c.width, c.height));
        EXPECT_EQ(shot.format(), QImage::Format_RGB32);
        EXPECT_FALSE(shot.hasAlphaChannel());
        EXPECT_EQ(shot.pixel(0, 0) >> 24, 0xffu) << "the padding byte is opaque";
        // The comparison covers all 32 bits and the pattern's top byte is 0xff, so the padding
        // byte of every pixel must be 0xff too.
        EXPECT_EQ(test::differingPixels(shot, pattern), 0) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, X11CaptureTest,
                         testing::Values(CaptureCase{1920, 1080, X11ScreenGrabber::Method::sharedMemory},
                                         CaptureCase{3840, 2160, X11ScreenGrabber::Method::sharedMemory},
                                         CaptureCase{1920, 1080, X11ScreenGrabber::Method::getImage},
                                         CaptureCase{3840, 2160, X11ScreenGrabber::Method::getImage}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite; the first case becomes 1920x1080_Shm.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.method == X11ScreenGrabber::Method::getImage ? "_GetImage" : "_Shm");
                         });

TEST(X11ScreenGrabber, AWarmUpOnAnotherThreadLeavesGrabsExactWhileItRunsAndAfter)
{
    test::XvfbServer server(test::screenOptions(1280, 720));
    ASSERT_TRUE(server.isRunning());
    auto x = connect(server);
    const QImage pattern = test::knownPattern(1280, 720);
    test::paintRootPattern(*x, pattern);
    X11ScreenGrabber grabber(x, X11ScreenGrabber::Method::sharedMemory);
    std::thread warming([&grabber] { grabber.warmUp(); });
    // Nothing orders this grab against the warm-up: it may run before, during or after it, and
    // must be exact in each case.
    EXPECT_EQ(test::differingPixels(grabber.grab(QRect(0, 0, 1280, 720)), pattern), 0) << "a grab beside the warm-up";
    // Joined before the last checks so that they see a finished warm-up; destroying a thread that
    // is still joinable would end the program.
    warming.join();
    EXPECT_EQ(test::differingPixels(grabber.grab(QRect(0, 0, 1280, 720)), pattern), 0);
    EXPECT_TRUE(grabber.usesSharedMemory());
}

TEST(X11ScreenGrabber, AnIdleSpareSegmentIsNotResidentHereAndServesTheNextGrabExactly)
{
    test::XvfbServer server(test::screenOptions(1280, 720));
    ASSERT_TRUE(server.isRunning());
    auto x = connect(server);
    const QImage pattern = test::knownPattern(1280, 720);
    test::paintRootPattern(*x, pattern);
    X11ScreenGrabber grabber(x, X11ScreenGrabber::Method::sharedMemory);
    grabber.warmUp();
    // 3.5 MB of pixels went through the segment; none of it stays in our resident memory.
    EXPECT_LT(test::residentSharedSegmentsKb(), 64);

    QImage red(1280, 720, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    // The screen changes here, so a grab that returned old contents of the segment would differ
    // from red.
    test::paintRootPattern(*x, red);
    EXPECT_EQ(test::differingPixels(grabber.grab(QRect(0, 0, 1280, 720)), red), 0);
    EXPECT_EQ(test::differingPixels(grabber.grab(QRect(100, 100, 300, 200)), red.copy(100, 100, 300, 200)), 0)
        << "a smaller grab on the larger spare";

    // Grabs that follow one another find the spare mapped; once the program has gone idle it is
    // parked again, and still serves the next grab.
    EXPECT_GT(test::residentSharedSegmentsKb(), 3000);
    FreedMemory::returnNow();
    EXPECT_LT(test::residentSharedSegmentsKb(), 64);
    test::paintRootPattern(*x, pattern);
    EXPECT_EQ(test::differingPixels(grabber.grab(QRect(0, 0, 1280, 720)), pattern), 0);

    // As a capture begins, the parked spare is mapped back by other threads before the grab asks
    // for it; a grab that comes while they map waits for them. Either way it gets the screen exactly.
    FreedMemory::returnNow();
    // Must hold before takeBack, or the wait below could be satisfied by memory that was never
    // unmapped.
    ASSERT_LT(test::residentSharedSegmentsKb(), 64);
    test::paintRootPattern(*x, red);
    FreedMemory::takeBack();
    // 1280 x 720 pixels of 4 bytes are 3600 KB, so the wait ends only when a whole picture's worth
    // is resident.
    EXPECT_TRUE(test::waitFor([] { return test::residentSharedSegmentsKb() >= 3600; }))
        << test::residentSharedSegmentsKb() << " KB mapped";
    EXPECT_EQ(test::differingPixels(grabber.grab(QRect(0, 0, 1280, 720)), red), 0);
    FreedMemory::returnNow();
    FreedMemory::takeBack();
    EXPECT_EQ(test::differingPixels(grabber.grab(QRect(0, 0, 1280, 720)), red), 0) << "a grab at once";
}

TEST(X11ScreenGrabber, HeldImageKeepsItsPixelsWhileTheNextGrabRuns)
{
    test::XvfbServer server(test::screenOptions(640, 480));
    ASSERT_TRUE(server.isRunning());
    auto x = connect(server);
    X11ScreenGrabber grabber(x);
    test::paintRootPattern(*x, test::knownPattern(640, 480));
    const QImage first = grabber.grab(QRect(0, 0, 640, 480));

    QImage red(640, 480, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    test::paintRootPattern(*x, red);
    // The first image is still alive, so this grab must not write into the memory behind it; the
    // check of the first image below would then find red.
    const QImage second = grabber.grab(QRect(0, 0, 640, 480));

    EXPECT_EQ(test::differingPixels(first, test::knownPattern(640, 480)), 0);
    EXPECT_EQ(test::differingPixels(second, red), 0);
}

TEST(X11ScreenGrabber, AreaOutsideTheRootIsBlack)
{
    test::XvfbServer server(test::screenOptions(640, 480));
    ASSERT_TRUE(server.isRunning());
    auto x = connect(server);
    const QImage pattern = test::knownPattern(640, 480);
    test::paintRootPattern(*x, pattern);
    X11ScreenGrabber grabber(x);

    // Only 40 columns (640 - 600) and 80 rows (480 - 400) of this area lie on the root. So (39,
    // 79) is the last pixel inside, root (639, 479), while (40, 0) and (0, 80) are the first ones
    // past the right and bottom edges.
    const QImage shot = grabber.grab(QRect(600, 400, 100, 100));
    ASSERT_EQ(shot.size(), QSize(100, 100));
    EXPECT_EQ(shot.pixel(0, 0), pattern.pixel(600, 400));
    EXPECT_EQ(shot.pixel(39, 79), pattern.pixel(639, 479));
    EXPECT_EQ(shot.pixel(40, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(0, 80), qRgb(0, 0, 0));
}

TEST(X11Monitors, ListsRandrMonitorsWithOriginsAndPrimary)
{
    test::XvfbServer::Options options = test::screenOptions(3840, 1080);
    // The primary is given second and lies to the right, so the order expected below follows
    // neither this list nor the x positions.
    options.monitors = {{"LEFT", 0, 0, 1920, 1080, false}, {"RIGHT", 1920, 0, 1920, 1080, true}};
    test::XvfbServer server(options);
    ASSERT_TRUE(server.isRunning());
    auto x = connect(server);

    // The server lists the primary monitor first.
    const auto monitors = listX11Monitors(*x);
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].name, "RIGHT");
    EXPECT_EQ(monitors[0].rect, QRect(1920, 0, 1920, 1080));
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[1].name, "LEFT");
    EXPECT_EQ(monitors[1].rect, QRect(0, 0, 1920, 1080));
    EXPECT_FALSE(monitors[1].primary);
    EXPECT_NE(monitors[0].id, monitors[1].id);
    // 1920 pixels at 96 per inch are 20 inches, which is 508 mm.
    EXPECT_EQ(monitors[0].widthMillimetres, 508);
}

TEST(X11Monitors, PlainServerHasOneMonitorOverTheRoot)
{
    test::XvfbServer server(test::screenOptions(1280, 720));
    ASSERT_TRUE(server.isRunning());
    auto x = connect(server);
    const auto monitors = listX11Monitors(*x);
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].rect, QRect(0, 0, 1280, 720));
}

TEST(X11Pointer, WarpThenQuery)
{
    test::XvfbServer server(test::screenOptions(1280, 720));
    ASSERT_TRUE(server.isRunning());
    auto x = connect(server);
    for (const QPoint target : {QPoint(123, 456), QPoint(0, 0), QPoint(1279, 719)}) {
        EXPECT_TRUE(warpX11Pointer(*x, target.x(), target.y()));
        // The server handles the requests of one connection in order, so the query sees the warp
        // without a wait.
        EXPECT_EQ(queryX11Pointer(*x), target);
    }
    // The server keeps the pointer on the screen.
    EXPECT_TRUE(warpX11Pointer(*x, 5000, -20));
    EXPECT_EQ(queryX11Pointer(*x), QPoint(1279, 0));
}

} // namespace
} // namespace vandrel
