/*
 * Runs the capture screen from input to result: synthetic mouse and key events go in, and the one
 * message recorded by the fake interactor is parsed and compared. The screenshot is a generated
 * pattern, so a shifted crop or a wrongly read pixel shows as a difference. Displays, image, mouse
 * position and grab mode have to be set through world() before start(), which brings up the
 * screen. The result is sent asynchronously, so tests call waitForClose() before message(), which
 * throws unless exactly one message was sent.
 */
#include "capture_test_support.h"
#include "presentation/screens/capture/items/color_crop_item.h"
#include "presentation/screens/capture/items/measure_crop_item.h"
#include "presentation/screens/capture/items/rect_crop_item.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <functional>
#include <optional>

namespace vandrel {
namespace {

QImage decodePng(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    // QImageReader opens the buffer itself when it is not open yet.
    QImageReader reader(&buffer, "png");
    // QImage equality also compares the pixel format, and a PNG may decode to another one than the
    // pattern's. An unreadable file gives a null image, which fails the comparison.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Computes the expected colour from the pattern's formula, independently of the image the screen
// reads.
Color patternColor(int x, int y)
{
    return toColor(test::patternPixel(x, y));
}

class CaptureScreenTest : public ::testing::Test {
protected:
    void start()
    {
        harness.start();
        // The canvas exists only once the harness has started, so no pointer event can be sent
        // before this.
        pointer.target = &harness.canvas();
    }
    test::FakeCaptureInteractor& world() { return *harness.interactor; }
    // Waits until the capture window asked to close after its message.
    void waitForClose() { ASSERT_TRUE(test::waitFor([&] { return world().closes > 0; })); }
    const std::vector<CropItemPtr>& items() const { return harness.state().cropItems.peek(); }

    test::CaptureScreenHarness harness;
    test::Pointer pointer;
};

TEST_F(CaptureScreenTest, TheWindowShowsOnceTheScreenIsThereWithTheStartPointerInScreenshotPixels)
{
    // Displays from (-1920, -200): the screenshot's origin lies there.
    world().displays = {test::display(-1920, -200, 1920, 1080, false), test::display(0, 0, 640, 400, true)};
    // The size is that of the rectangle around both displays: x runs from -1920 to 640, which is
    // 2560, and y from -200 to 880, which is 1080.
    world().image = test::patternImage(2560, 1080);
    world().mouse.set(100, 50);
    start();
    EXPECT_EQ(world().shows, 1);
    ASSERT_NE(harness.state().currentScreenshot(), nullptr);
    // The desktop position minus the origin: 100 + 1920 = 2020 and 50 + 200 = 250.
    EXPECT_EQ(harness.state().pointerPosition, PointInt(2020, 250));
    EXPECT_TRUE(world().sent.empty());
}

// The grab's image is made ready off the UI thread: the screen waits for it however long it takes.
TEST_F(CaptureScreenTest, AGrabThatArrivesLaterStillShowsTheWindow)
{
    world().grabLater = true;
    harness.start();
    // start() has already let pending events run, so zero here means that the screen is really
    // waiting for the grab.
    EXPECT_EQ(world().shows, 0);
    ASSERT_NE(world().pendingGrab, nullptr);
    world().pendingGrab->complete(Result<Screenshot>::success(Screenshot(world().displays, world().image, world().image)));
    ASSERT_TRUE(test::waitFor([&] { return world().shows == 1; }));
    EXPECT_NE(harness.state().currentScreenshot(), nullptr);
}

TEST_F(CaptureScreenTest, EnterWithoutItemsSendsTwoEmptyListsAndCloses)
{
    start();
    harness.key(Qt::Key_Return);
    waitForClose();
    const CaptureScreenOutput message = world().message();
    EXPECT_TRUE(message.colors.empty());
    EXPECT_TRUE(message.images.empty());
    EXPECT_EQ(world().hides, 1);
}

TEST_F(CaptureScreenTest, EnterSendsColoursAndRegionsInItemOrder)
{
    start();
    harness.presenter().onModePressed(2);
    pointer.click({10, 380});
    harness.presenter().onModePressed(1);
    pointer.drag({100, 50}, {300, 200});
    pointer.drag({400, 300}, {430, 330});
    harness.presenter().onModePressed(2);
    pointer.click({600, 390});
    // Pressing the first region's handle brings it to the front: it goes last.
    pointer.drag({100, 50}, {100, 50});
    // The keypad's Enter carries KeypadModifier, which must not count as a modifier that blocks
    // the key.
    harness.key(Qt::Key_Enter, Qt::KeypadModifier);
    waitForClose();

    const CaptureScreenOutput message = world().message();
    // The items now stand as pick (10, 380), region from (400, 300), pick (600, 390), region from
    // (100, 50). The message splits them into two lists, and each keeps that order.
    EXPECT_EQ(message.colors, (std::vector<Color>{patternColor(10, 380), patternColor(600, 390)}));
    ASSERT_EQ(message.images.size(), 2u);
    EXPECT_EQ(decodePng(message.images[0].png), world().image.copy(400, 300, 30, 30));
    EXPECT_EQ(decodePng(message.images[1].png), world().image.copy(100, 50, 200, 150));
    EXPECT_EQ(message.images[1].width, 200);
    EXPECT_EQ(message.images[1].height, 150);
}

TEST_F(CaptureScreenTest, EscapeSendsTheColoursOnly)
{
    start();
    // No kind has been chosen: in the starting mode a drag makes a region and a click without
    // movement makes a colour pick.
    pointer.drag({100, 50}, {300, 200});
    // About 28 pixels from the region's corner at (300, 200), far enough to start a new item
    // instead of grabbing that handle.
    pointer.click({320, 220});
    pointer.click({20, 30});
    harness.key(Qt::Key_Escape);
    waitForClose();
    const CaptureScreenOutput message = world().message();
    EXPECT_EQ(message.colors, (std::vector<Color>{patternColor(320, 220), patternColor(20, 30)}));
    EXPECT_TRUE(message.images.empty());
}

TEST_F(CaptureScreenTest, RemovedItemsAreNeverSentEvenWhileTheyFade)
{
    start();
    pointer.drag({100, 50}, {300, 200});
    pointer.drag({400, 300}, {500, 380});
    pointer.click({50, 350});
    // Right-clicks on the second region's corner and on the pick, then Enter at once.
    pointer.click({500, 380}, Qt::RightButton);
    pointer.click({50, 350}, Qt::RightButton);
    // The manual clock has not been advanced since the right-clicks, so both removals are still
    // fading when Enter is handled.
    harness.key(Qt::Key_Return);
    waitForClose();
    const CaptureScreenOutput message = world().message();
    EXPECT_TRUE(message.colors.empty());
    ASSERT_EQ(message.images.size(), 1u);
    EXPECT_EQ(decodePng(message.images[0].png), world().image.copy(100, 50, 200, 150));
}

// A region's file is made as soon as the region is drawn; a change afterwards (a handle dragged, a
// right-click) makes that file stale, and Enter sends only what is on the screen then.
TEST_F(CaptureScreenTest, ARegionsFileIsMadeOnceItIsDrawnAndFollowsItsLaterChanges)
{
    // One change made after the region's file is ready, with the rectangle whose pixels must be
    // sent, or nullopt when no image may be sent.
    struct Case {
        const char* name;
        std::function<void(test::Pointer&)> after;
        std::optional<QRect> sent;
    };
    // The region starts as x 100 to 300 and y 50 to 200. Moving its corner to (350, 240) gives 250
    // by 190; moving its top edge down to 80 leaves a height of 200 - 80 = 120.
    const std::vector<Case> cases = {
        {"left as drawn", [](test::Pointer&) {}, QRect(100, 50, 200, 150)},
        {"bottom-right corner dragged", [](test::Pointer& p) { p.drag({300, 200}, {350, 240}); }, QRect(100, 50, 250, 190)},
        {"top edge dragged", [](test::Pointer& p) { p.drag({200, 50}, {200, 80}); }, QRect(100, 80, 200, 120)},
        {"handle pressed without a move", [](test::Pointer& p) { p.drag({100, 50}, {100, 50}); }, QRect(100, 50, 200, 150)},
        {"removed by a right-click", [](test::Pointer& p) { p.click({300, 200}, Qt::RightButton); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A screen reports only one result, so each case needs its own; the fixture's harness is
        // not started here.
        test::CaptureScreenHarness screen;
        screen.start();
        test::Pointer input{&screen.canvas()};
        input.drag({100, 50}, {300, 200});
        // Made without Enter, while the user goes on.
        ASSERT_TRUE(test::waitFor([&] { return screen.presenter().cropFilesReady(); }));
        c.after(input);
        screen.key(Qt::Key_Return);
        ASSERT_TRUE(test::waitFor([&] { return screen.interactor->closes > 0; }));
        const CaptureScreenOutput message = screen.interactor->message();
        if (!c.sent) {
            EXPECT_TRUE(message.images.empty());
            continue;
        }
        ASSERT_EQ(message.images.size(), 1u);
        EXPECT_EQ(decodePng(message.images[0].png), screen.interactor->image.copy(*c.sent));
        EXPECT_EQ(message.images[0].width, c.sent->width());
    }
}

TEST_F(CaptureScreenTest, KindKeysChooseTheNextItemOnlyWithoutModifiers)
{
    start();
    harness.key(Qt::Key_3);
    pointer.drag({100, 100}, {200, 100});
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0]->type(), CropItemType::measure);
    // Shift+3 changes nothing (nor does Ctrl+1).
    harness.key(Qt::Key_NumberSign, Qt::ShiftModifier, QStringLiteral("#"));
    harness.key(Qt::Key_1, Qt::ControlModifier);
    // Starts 100 pixels below the line before it, out of reach of its handles, so the drag adds an
    // item instead of moving one.
    pointer.drag({100, 200}, {200, 200});
    EXPECT_EQ(items()[1]->type(), CropItemType::measure);
    harness.key(Qt::Key_1);
    pointer.drag({100, 300}, {200, 350});
    EXPECT_EQ(items()[2]->type(), CropItemType::rect);
    // A kind key changes no item that exists.
    EXPECT_EQ(items()[0]->type(), CropItemType::measure);
}

TEST_F(CaptureScreenTest, LosingTheFocusEndsWithAnEmptyResultOnce)
{
    start();
    // The fake begins without focus, and that alone does not end the capture; focus has to be
    // gained before it can be lost.
    world().focus.setValue(true);
    test::settle();
    pointer.drag({100, 50}, {300, 200});
    pointer.click({20, 30});
    world().focus.setValue(false);
    test::settle();
    waitForClose();
    const CaptureScreenOutput message = world().message();
    EXPECT_TRUE(message.colors.empty());
    EXPECT_TRUE(message.images.empty());
    // A later Enter or Escape sends nothing more and only asks again to close.
    const int closes = world().closes;
    harness.key(Qt::Key_Return);
    harness.key(Qt::Key_Escape);
    EXPECT_EQ(world().sent.size(), 1u);
    EXPECT_EQ(world().closes, closes + 2);
}

TEST_F(CaptureScreenTest, AFailedGrabStillReportsAndCloses)
{
    world().grabFails = true;
    harness.interactor->focus.setValue(false);
    // Built by hand because start() would go on to fetch the canvas for the pointer, while this
    // screen never receives a screenshot.
    auto page = std::make_unique<CaptureScreen>(harness.interactor, harness.clock);
    CaptureScreen* screen = page.get();
    InheritedValue<const AppTheme> root(AppTheme::dark(), std::move(page));
    root.show();
    screen->attach();
    waitForClose();
    const CaptureScreenOutput message = world().message();
    EXPECT_TRUE(message.colors.empty());
    EXPECT_TRUE(message.images.empty());
    EXPECT_EQ(world().shows, 0);
}

TEST_F(CaptureScreenTest, ARegionReachingPastTheScreenIsCutAtItsEdge)
{
    start();
    pointer.drag({600, 350}, {700, 450});
    harness.key(Qt::Key_Return);
    waitForClose();
    const CaptureScreenOutput message = world().message();
    ASSERT_EQ(message.images.size(), 1u);
    // The image is 640 by 400, so of the 100 by 100 region there remain 640 - 600 = 40 columns and
    // 400 - 350 = 50 rows.
    EXPECT_EQ(decodePng(message.images[0].png), world().image.copy(600, 350, 40, 50));
}

} // namespace
} // namespace vandrel
