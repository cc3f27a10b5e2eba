/*
 * Tests the path of a screenshot from captured pixels to library item. Conversions to the engine's
 * image format are started through a reply channel and awaited on the test's thread, both alone
 * and as part of building a screenshot. Decoding is fed real, handmade and oversized files and
 * must pick the handler from the content, within a size limit. Resizing is checked for its
 * rounding and averaging. The library part merges fresh copies into listed items and counts
 * notifications, which are flushed before counting, then checks removal, calendar days and JSON.
 */
#include "core/async/run_in_pool.h"
#include "core/except.h"
#include "entities/image_extensions.h"
#include "entities/screenshot.h"
#include "entities/screenshot_item.h"
#include "platform/microtask_queue.h"
#include "support/hostile_images.h"
#include "support/small_images.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QThread>

#include <array>
#include <stdexcept>
#include <vector>

namespace vandrel {
namespace {

// --- displays and pixels ----------------------------------------------------------------------

DisplayInfo display(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t id)
{
    DisplayInfo d;
    // The lookup test tells displays apart by this id alone, so displays in one list need
    // different ids.
    d.id = id;
    d.position = {x, y};
    d.size = {w, h};
    return d;
}

TEST(Screenshot, DisplayForPositionTakesTheFirstThatHoldsThePointEdgesIncluded)
{
    const Screenshot shot({display(0, 0, 1920, 1080, 1), display(1920, 0, 1280, 1024, 2)}, QImage(), QImage());
    struct Case {
        std::int64_t x, y;
        std::optional<std::int64_t> id;
    };
    // Point (1920, 500) is on the right edge of display 1 and the left edge of display 2, and the
    // earlier one wins. One step further right only display 2 holds it. Point (3200, 1024) is the
    // far corner of display 2, as 1920 + 1280 = 3200, and still counts as inside; (2500, 1025) is
    // one below its bottom edge.
    for (const Case& c : std::vector<Case>{{1920, 500, 1},
                                           {1921, 500, 2},
                                           {3200, 1024, 2},
                                           {0, 1080, 1},
                                           {-1, 0, std::nullopt},
                                           {2500, 1025, std::nullopt}}) {
        const auto found = shot.getDisplayInfoForPosition(c.x, c.y);
        // Compares optional ids, so a point on no display is checked by the same line as a hit.
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id) << c.x << "," << c.y;
    }
}

TEST(Screenshot, ImageWithoutPixelsHasNoSizeAndColorsComeFromTheCapturedImage)
{
    const Screenshot empty({}, QImage(), QImage());
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.colorAt(0, 0), std::nullopt);

    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    // Three different channel values make swapped channels show up in the comparison below.
    image.setPixel(2, 1, qRgb(255, 128, 0));
    const Screenshot shot({}, image, image);
    EXPECT_EQ(shot.width(), 3);
    EXPECT_EQ(shot.height(), 2);
    EXPECT_EQ(shot.colorAt(2, 1), Color::fromArgb8(255, 255, 128, 0));
    EXPECT_EQ(shot.colorAt(0, 0), Color::fromArgb8(255, 10, 20, 30));
    // Columns run from 0 to 2, so x = 3 is the first one outside and gives no colour.
    EXPECT_EQ(shot.colorAt(3, 0), std::nullopt);
    // qRgba takes alpha last and fromArgb8 takes it first, hence the 4 changing places.
    EXPECT_EQ(toColor(qRgba(1, 2, 3, 4)), Color::fromArgb8(4, 1, 2, 3));
}

// --- engine image -----------------------------------------------------------------------------

template <class T>
Result<T> await(const ResultFuture<T>& future)
{
    EXPECT_TRUE(test::waitFor([&] { return future.isCompleted(); }));
    // Returns a copy, so the result stays usable when the future passed in was a temporary.
    return *future.result();
}

// The conversion as a window asks for it, answering through the window's channel.
ResultFuture<QImage> engineImage(const ReplyChannelOwner& owner, const QImage& image)
{
    // Keep the owner alive until the answer is in. When the owner of a channel goes first, the
    // waiter gets an error in place of its image, as the test of the closed owner shows for a
    // whole screenshot.
    return asResultFuture(toEngineImage(owner.channel(), image));
}

// The name becomes the end of the test's name, so it has to be unique and made of letters, digits
// or underscores.
struct PixelCase {
    QImage::Format format;
    const char* name;
};

class EngineImage : public ::testing::TestWithParam<PixelCase> {};

TEST_P(EngineImage, ConvertsOffThreadAndKeepsEveryPixel)
{
    // Opaque and translucent pixels with 16-bit and 8-bit values.
    QImage source(4, 3, GetParam().format);
    const bool hasAlpha = source.hasAlphaChannel();
    std::vector<QRgba64> expected;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // In a format with alpha, pixels with an odd x + y are half transparent, like squares
            // on a chessboard; otherwise every pixel is opaque. 0x8080 is 128 in 8 bits.
            const quint16 a = hasAlpha && (x + y) % 2 ? 0x8080 : 0xFFFF;
            const QRgba64 c = QRgba64::fromRgba64(static_cast<quint16>(x * 0x3030), static_cast<quint16>(y * 0x5050),
                                                  static_cast<quint16>(0xFFFF - x * 0x1111), a);
            source.setPixelColor(x, y, QColor::fromRgba64(c.red(), c.green(), c.blue(), c.alpha()));
            // Reads the pixel back from the source, not from c, because the format may already
            // have changed it: RGB888 keeps 8 bits a channel, and Grayscale16 keeps one grey value
            // for all three.
            expected.push_back(source.pixelColor(x, y).rgba64());
        }
    // A source already in an engine format would need no conversion, and the rest of the test
    // would prove nothing about one.
    ASSERT_FALSE(isEngineFormat(source));

    const QThread* uiThread = QThread::currentThread();
    const QThread* completedOn = nullptr;
    ReplyChannelOwner owner;
    auto future = engineImage(owner, source);
    // Records the thread the answer is delivered on. It must be the one that asked, even though
    // the conversion runs elsewhere.
    future.then([&](const Result<QImage>&) { completedOn = QThread::currentThread(); });
    const Result<QImage> result = await(future);
    ASSERT_TRUE(result.isSuccess());
    // The future being complete does not by itself show that this callback has run, so it is
    // waited for separately.
    ASSERT_TRUE(test::waitFor([&] { return completedOn != nullptr; }));
    EXPECT_EQ(completedOn, uiThread);

    const QImage engine = *result.value();
    EXPECT_TRUE(isEngineFormat(engine)) << engine.format();
    ASSERT_EQ(engine.size(), source.size());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // The expected colours were stored row by row, so pixel (1, 2) of the 4 wide image is
            // entry 2 * 4 + 1 = 9.
            const QRgba64 want = expected[static_cast<std::size_t>(y * source.width() + x)];
            const QColor got = engine.pixelColor(x, y);
            EXPECT_NEAR(got.alpha(), want.alpha8(), 0) << x << "," << y;
            // Premultiplied storage at half alpha may move a channel by one step.
            const int tolerance = want.alpha8() == 255 ? 0 : 1;
            // The pixel (1, 0) shows why one step is allowed: its blue is 238 at alpha 128.
            // Multiplied and rounded that is stored as 119, and dividing again gives 237.
            EXPECT_NEAR(got.red(), want.red8(), tolerance) << x << "," << y;
            EXPECT_NEAR(got.green(), want.green8(), tolerance) << x << "," << y;
            EXPECT_NEAR(got.blue(), want.blue8(), tolerance) << x << "," << y;
        }
}

// Only RGBA64 has an alpha channel here, so the other formats must come through exactly. RGBX8888
// has four bytes a pixel and still needs converting, so pixel size alone does not decide.
INSTANTIATE_TEST_SUITE_P(Formats, EngineImage,
                         ::testing::Values(PixelCase{QImage::Format_RGBA64, "rgba16"},
                                           PixelCase{QImage::Format_RGBX64, "rgb16"},
                                           PixelCase{QImage::Format_RGB888, "rgb8"},
                                           PixelCase{QImage::Format_RGBX8888, "rgbx8"},
                                           PixelCase{QImage::Format_Grayscale16, "grey16"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineImage, EightBitFourChannelImageIsTakenWithoutConversion)
{
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888, QImage::Format_ARGB32_Premultiplied,
                                  QImage::Format_RGB32}) {
        QImage source(5, 5, format);
        source.fill(QColor(1, 2, 3, 4));
        ReplyChannelOwner owner;
        const Result<QImage> result = await(engineImage(owner, source));
        ASSERT_TRUE(result.isSuccess());
        // Qt gives images that share their pixel data the same cache key, and a conversion would
        // make a new one. Comparing keys thus proves that nothing was copied, which equal pixels
        // would not.
        EXPECT_EQ(result.value()->cacheKey(), source.cacheKey()) << format;
    }
}

// A null image must arrive as an error result, not as an exception or an empty success, and the
// failure must carry through to the screenshot built on it.
TEST(EngineImage, ImageWithoutPixelsFails)
{
    ReplyChannelOwner owner;
    const Result<QImage> result = await(engineImage(owner, QImage()));
    ASSERT_TRUE(result.isError());
    EXPECT_EQ(result.except().code(), "ImageDecodeExcept");
    const Result<Screenshot> shot = await(Screenshot::from(owner.channel(), {}, QImage()));
    ASSERT_TRUE(shot.isError());
}

// The window that took the screenshot closed while its image was converted: the waiter hears of it
// instead of waiting for ever.
TEST(EngineImage, AConversionWhoseOwnerClosedFailsItsWaiter)
{
    QImage image(64, 64, QImage::Format_RGB888);
    image.fill(qRgb(1, 2, 3));
    // Held by pointer so that the owner can be destroyed in the middle of the test.
    auto owner = std::make_unique<ReplyChannelOwner>();
    ResultFuture<Screenshot> shot = Screenshot::from(owner->channel(), {}, image);
    // Goes before the wait: once the answer had been delivered, closing the owner would no longer
    // change the result.
    owner.reset();
    const Result<Screenshot> result = await(shot);
    ASSERT_TRUE(result.isError());
    EXPECT_EQ(result.except().code(), "ReplyDroppedExcept");
    // The failed answer does not show that the conversion has ended, so its pool work is waited
    // for before the next test starts.
    waitForPoolWork();
}

TEST(Screenshot, FromBundlesDisplaysImageAndEngineImage)
{
    QImage image(8, 4, QImage::Format_RGB888);
    image.fill(qRgb(200, 100, 50));
    ReplyChannelOwner owner;
    const Result<Screenshot> result = await(Screenshot::from(owner.channel(), {display(0, 0, 8, 4, 9)}, image));
    ASSERT_TRUE(result.isSuccess());
    const Screenshot& shot = *result.value();
    EXPECT_EQ(shot.displays().size(), 1u);
    // The captured image is kept as it came, sharing its pixels with the original; only the engine
    // image is a converted one.
    EXPECT_EQ(shot.image().cacheKey(), image.cacheKey());
    // Reads the last pixel, and an opaque one, so the colour must match exactly.
    EXPECT_EQ(shot.engineImage().pixel(7, 3), qRgb(200, 100, 50));
    EXPECT_TRUE(isEngineFormat(shot.engineImage()));
}

// --- decoding and resizing --------------------------------------------------------------------

QByteArray png(const QImage& image, int quality = -1)
{
    // PNG loses nothing at any quality: the number only sets how hard Qt compresses, and a higher
    // one means less work and a larger file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", quality);
    return bytes;
}

TEST(DecodeImage, LargeCapturesPassTheLimitAndAbsurdSizesAreRefused)
{
    // 6000 x 6000 at 4 bytes a pixel is above Qt's default limit of 128 MB.
    QImage big(6000, 6000, QImage::Format_RGB32);
    // The pixels take 6000 * 6000 * 4 = 144,000,000 bytes, about 137 MB when a megabyte is 1024 *
    // 1024 bytes.
    big.fill(qRgb(9, 8, 7));
    const QImage decoded = decodeImage(png(big, 80));
    EXPECT_EQ(decoded.size(), big.size());
    EXPECT_EQ(decoded.pixel(5999, 5999), qRgb(9, 8, 7));
    // Qt keeps this limit once for the whole process, so after a decode it must hold our value,
    // not Qt's default.
    EXPECT_EQ(QImageReader::allocationLimit(), kImageAllocationLimitMb);

    // Files that claim more pixels than any capture has, and formats we never read from outside.
    for (const QByteArray& hostile : {test::pngDeclaring({100000, 100000}), test::pngDeclaring({16000, 16000}),
                                      test::gifDeclaring({64242, 3995}), test::svgImage(), test::xpmImage()})
        EXPECT_THROW(decodeImage(hostile), AppExcept);
    // Shows that the GIF in the list above was refused for its declared size and not for its
    // format.
    EXPECT_EQ(decodeImage(test::gifDeclaring({1, 1})).size(), QSize(1, 1)) << "a real GIF still reads";
    EXPECT_THROW(decodeImage(QByteArray("not an image")), AppExcept);
    EXPECT_THROW(readImageFile(test::tempFolder() + "/missing.png"), AppExcept);
}

// A 24-bit BMP of one colour, made by hand: Qt's writer asks every plug-in whether it writes BMP.
QByteArray bmpOf(QSize size, QRgb colour)
{
    // BMP rows are padded to a multiple of 4 bytes. A width of 6 needs 18 bytes, and (18 + 3) & ~3
    // gives 20.
    const int row = (size.width() * 3 + 3) & ~3;
    QByteArray bytes;
    // Appends the lowest width bytes of value, lowest byte first, as BMP stores its numbers:
    // put(54, 4) gives 54, 0, 0, 0.
    const auto put = [&bytes](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes.append("BM");
    // The file size: 54 bytes of headers plus the rows, so 54 + 20 * 4 = 134 for a 6 x 4 image.
    put(54 + row * size.height(), 4);
    put(0, 4);
    // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40, whose
    // own size comes next.
    put(54, 4);
    put(40, 4);
    put(size.width(), 4);
    put(size.height(), 4);
    put(1, 2);
    put(24, 2);
    // Six zero fields end the info header, among them the compression, where zero means plain
    // pixels. They bring the header to the 54 bytes promised above.
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    // A positive height means that rows are stored from the bottom up, which makes no difference
    // with a single colour. Each pixel is written blue, green, red.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            put(qBlue(colour) | (qGreen(colour) << 8) | (qRed(colour) << 16), 3);
        // Fills the row up to its padded length: 20 - 18 = 2 zero bytes at width 6, and none where
        // the width is a multiple of 4.
        put(0, row - size.width() * 3);
    }
    return bytes;
}

TEST(DecodeImage, TheFormatsWeReadAndTheJpegWeWriteGoToTheirOwnHandlerWithoutLoadingEveryPlugin)
{
    // Plug-ins that none of our formats needs: a read that asked every plug-in to look at the data
    // maps them all.
    const char* const unused[] = {"libqtiff", "libqmng", "libqtga", "libqicns", "libqwbmp"};
    // Plug-ins stay loaded for the process, and an earlier test may have brought some in. Only
    // those absent at this point can be blamed on the reads below.
    std::vector<const char*> notYetLoaded;
    for (const char* name : unused)
        if (!test::imagePluginLoaded(name))
            notYetLoaded.push_back(name);

    // The loop below expects 6 x 4 pixels of about this colour from every entry, so an image added
    // to kSmallImages has to match.
    std::vector<std::pair<QByteArray, QByteArray>> images = {{"bmp", bmpOf({6, 4}, qRgb(10, 200, 30))}};
    for (const auto& [format, hex] : test::kSmallImages)
        images.emplace_back(format, QByteArray::fromHex(hex));
    for (const auto& [format, bytes] : images) {
        SCOPED_TRACE(format.toStdString());
        // Twelve bytes are what WebP needs: RIFF, a size of four bytes, then WEBP.
        EXPECT_EQ(imageFormatOfHeader(bytes.left(12)), format);
        // The name does not decide: a file named as another format reads as what it holds.
        const QString file = test::tempFolder() + "/image.tiff";
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing writes out what is still buffered; the file is read again right after.
        out.close();
        for (const QImage& image : {decodeImage(bytes), readImageFile(file)}) {
            ASSERT_EQ(image.size(), QSize(6, 4));
            const QRgb pixel = image.pixel(3, 2);
            // The margin of 8 is for lossy formats such as JPEG, which do not return the exact
            // colour.
            EXPECT_NEAR(qRed(pixel), 10, 8);
            EXPECT_NEAR(qGreen(pixel), 200, 8);
            EXPECT_NEAR(qBlue(pixel), 30, 8);
        }
    }
    // A JPEG we make (previews, copies) reads back as what it shows.
    QImage shown(6, 4, QImage::Format_RGB32);
    shown.fill(qRgb(10, 200, 30));
    const QByteArray jpeg = encodeJpeg(shown, 90);
    EXPECT_EQ(imageFormatOfHeader(jpeg.left(12)), QByteArray("jpeg"));
    EXPECT_NEAR(qGreen(decodeImage(jpeg).pixel(3, 2)), 200, 8);
    // Qt writes no GIF: a small one made by hand.
    const QByteArray gif = test::gifDeclaring({1, 1});
    EXPECT_EQ(imageFormatOfHeader(gif.left(12)), QByteArray("gif"));
    EXPECT_EQ(decodeImage(gif).size(), QSize(1, 1));
    // Has to stay before the TIFF part at the end, which asks Qt to write a TIFF and may thereby
    // load libqtiff.
    for (const char* name : notYetLoaded)
        EXPECT_FALSE(test::imagePluginLoaded(name)) << name;

    // Headers that name none of them, or only begin to.
    for (const QByteArray& head : {QByteArray("II*\0\x08\0\0\0", 8), QByteArray("\x89PNG"), QByteArray("RIFF\0\0\0\0WAVE", 12),
                                   QByteArray("GIF90a"), QByteArray()})
        EXPECT_TRUE(imageFormatOfHeader(head).isEmpty()) << head.toHex().toStdString();
    // A format we do not read is still named in the refusal.
    QImage tiny(2, 2, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    QByteArray tiff;
    QBuffer tiffBuffer(&tiff);
    tiffBuffer.open(QIODevice::WriteOnly);
    // Saving fails where Qt has no TIFF plug-in, and the check is then passed over, as there is no
    // file to refuse.
    if (tiny.save(&tiffBuffer, "tiff")) {
        try {
            decodeImage(tiff);
            ADD_FAILURE() << "a TIFF was decoded";
        } catch (const AppExcept& refused) {
            // Looks for the format's name in the message, since the type of the exception alone
            // would not show what was refused.
            EXPECT_NE(std::string(refused.what()).find("tiff"), std::string::npos) << refused.what();
        }
    }
}

TEST(CopyResize, MissingSideFollowsTheAspectRatio)
{
    struct Case {
        int w, h;
        std::optional<int> width, height;
        int outW, outH;
    };
    // The missing side is the other side scaled by the same ratio and rounded: 3 x 2 at width 2
    // gives 2 * 2 / 3 = 1.33, so height 1. With both sides given the ratio is ignored, as 200 x
    // 100 to 30 x 40 shows. The last row enlarges the image.
    for (const Case& c : std::vector<Case>{{200, 100, 50, std::nullopt, 50, 25},
                                           {100, 300, std::nullopt, 33, 11, 33},
                                           {3, 2, 2, std::nullopt, 2, 1},
                                           {2, 3, std::nullopt, 5, 3, 5}, // 3.33 rounds to 3
                                           {4, 2, 3, std::nullopt, 3, 2}, // 1.5 rounds away from zero
                                           {200, 100, 30, 40, 30, 40},
                                           {10, 10, 20, std::nullopt, 20, 20}}) {
        QImage image(c.w, c.h, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const QImage out = copyResize(image, c.width, c.height);
        EXPECT_EQ(out.size(), QSize(c.outW, c.outH)) << c.w << "x" << c.h;
    }
    // With neither side given there is nothing to scale by, so the call is refused as a wrong
    // argument.
    EXPECT_THROW(copyResize(QImage(4, 4, QImage::Format_ARGB32), std::nullopt, std::nullopt), std::invalid_argument);
}

TEST(CopyResize, DownscalingAveragesThePixels)
{
    QImage checker(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // Each result pixel covers a block of 4 x 4 with eight white and eight black pixels, so its
    // mean is 8 * 255 / 16 = 127.5. Picking single pixels would give 0 or 255 instead.
    const QImage out = copyResize(checker, 2, std::nullopt);
    ASSERT_EQ(out.size(), QSize(2, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_NEAR(qRed(out.pixel(x, y)), 128, 2);
}

// --- library items ----------------------------------------------------------------------------

ScreenshotItemPtr makeItem(std::int64_t id, const QString& path, std::optional<QString> thumbnail = std::nullopt)
{
    // The parent id and the data stay unset, and the creation time is fixed, so items differ only
    // in what the caller passes.
    ScreenshotItem::Fields f;
    f.id = id;
    f.createdAt = QDateTime(QDate(2026, 3, 3), QTime(12, 0));
    f.filePath = path;
    f.thumbnail = std::move(thumbnail);
    f.width = 100;
    f.height = 50;
    return std::make_shared<ScreenshotItem>(f);
}

ScreenshotItemPtr freshCopy(const ScreenshotItem& item)
{
    // Equal in its fields but another object, which lets the tests tell matching by path from
    // matching by identity.
    return std::make_shared<ScreenshotItem>(item.fields());
}

// Registered by address, so a counter has to stay alive and in place while its item can still
// notify.
struct ItemCounter {
    int count = 0;
    void on(ScreenshotItem&) { ++count; }
};

TEST(ScreenshotItemList, UpdateAllCopiesChangedFieldsIntoTheSameObjects)
{
    auto a = makeItem(1, "/s/a.png", "/t/a.jpg");
    auto b = makeItem(2, "/s/b.png", "/t/b.jpg");
    ScreenshotItemObservableList list({a, b});
    ItemCounter ca, cb;
    a->addListenerValue(bind<&ItemCounter::on>(&ca));
    b->addListenerValue(bind<&ItemCounter::on>(&cb));
    int listDeliveries = 0, listChanges = 0;
    list.addListener(VoidCallback([&] { ++listDeliveries; }));
    list.addListenerChange(ScreenshotItemObservableList::ChangeCallback([&](const auto&) { ++listChanges; }));

    auto a2 = freshCopy(*a);
    a2->setThumbnail(std::nullopt);
    a2->setWidth(640);
    a2->setId(99);                 // never copied
    a2->setParentId(7);            // never copied
    auto aLater = freshCopy(*a);   // same path, second: ignored
    aLater->setData("ignored");
    auto stranger = makeItem(3, "/s/c.png");
    // The copies come in another order than the list and begin with an item it does not hold, so
    // matching by position would fail. The unknown item must not be added.
    list.updateAll({stranger, a2, freshCopy(*b), aLater});
    // Runs queued deliveries before the counts are read; without it the zero counts below would
    // prove little.
    flushMicrotasks();

    // Thumbnail and width both changed, yet the listener hears once for the whole merge. The item
    // b, whose copy was equal, stays silent.
    EXPECT_EQ(ca.count, 1);
    EXPECT_EQ(cb.count, 0);
    EXPECT_EQ(a->thumbnail(), std::nullopt);
    EXPECT_EQ(a->width(), 640);
    EXPECT_EQ(a->data(), std::nullopt);
    EXPECT_EQ(a->id(), 1);
    EXPECT_EQ(a->parentId(), std::nullopt);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], a);
    // Listeners of the list hear nothing, as it still holds the same objects in the same places.
    EXPECT_EQ(listDeliveries, 0);
    EXPECT_EQ(listChanges, 0);
}

TEST(ScreenshotItemList, UpdateAllComparesEveryMergedField)
{
    using Setter = void (*)(ScreenshotItem&);
    // Each entry changes a single field, so a field left out of the comparison fails its own
    // round. Setting the width to nothing must count as a change as well.
    const std::vector<Setter> changes = {
        [](ScreenshotItem& i) { i.setCreatedAt(i.createdAt().addSecs(1)); },
        [](ScreenshotItem& i) { i.setData(std::string("{}")); },
        [](ScreenshotItem& i) { i.setThumbnail(QString("/t/new.jpg")); },
        [](ScreenshotItem& i) { i.setWidth(std::nullopt); },
        [](ScreenshotItem& i) { i.setHeight(51); },
    };
    for (std::size_t k = 0; k < changes.size(); ++k) {
        // A new item, list and counter in each round keep one change from hiding or adding to
        // another.
        auto item = makeItem(1, "/s/a.png");
        ScreenshotItemObservableList list({item});
        ItemCounter counter;
        item->addListenerValue(bind<&ItemCounter::on>(&counter));
        auto fresh = freshCopy(*item);
        changes[k](*fresh);
        list.updateAll({fresh});
        flushMicrotasks();
        EXPECT_EQ(counter.count, 1) << k;
        // Comparing the JSON covers the fields together, so it also shows that merging one field
        // left the others alone.
        EXPECT_EQ(item->toJson(), fresh->toJson()) << k;
    }
}

TEST(ScreenshotItemList, RemoveAllRemovesByIdentityInTheGivenOrder)
{
    auto a = makeItem(1, "/s/a.png");
    auto b = makeItem(2, "/s/b.png");
    auto c = makeItem(3, "/s/c.png");
    ScreenshotItemObservableList list({a, b, c});
    std::vector<std::int64_t> removedIds;
    // Collects ids from the changes without assuming how many removals one change carries, so only
    // their overall order matters.
    list.addListenerChange(ScreenshotItemObservableList::ChangeCallback([&](const ListChange<ScreenshotItemPtr>& change) {
        ASSERT_TRUE(change.isItemRemoved());
        for (const auto& item : change.items)
            removedIds.push_back(item->id());
    }));
    // The copy of b has the same path and id but is another object, so b stays. Then c and a go in
    // this order, and the second c is no longer in the list and is ignored, which leaves the ids 3
    // and 1.
    list.removeAll({freshCopy(*b), c, a, c});
    flushMicrotasks();
    EXPECT_EQ(removedIds, (std::vector<std::int64_t>{3, 1}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], b);
}

TEST(ScreenshotItem, DateIsTheLocalCalendarDay)
{
    auto at = [](int month, int day, int hour, int minute) {
        ScreenshotItem::Fields f;
        f.createdAt = QDateTime(QDate(2026, month, day), QTime(hour, minute));
        return ScreenshotItem(f).date();
    };
    // Two minutes apart across midnight are two days, while almost 24 hours within one day are the
    // same.
    EXPECT_EQ(at(3, 3, 23, 59), at(3, 3, 0, 1));
    EXPECT_NE(at(3, 3, 23, 59), at(3, 4, 0, 1));
    EXPECT_EQ(at(3, 4, 0, 1), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    // QDateTime compares moments, not time zones, so the comparison above would also accept the
    // same moment in UTC. The zone therefore has its own check.
    EXPECT_EQ(at(3, 4, 0, 1).timeSpec(), Qt::LocalTime);
}

TEST(ScreenshotItem, JsonKeysInOrderWithNullForAbsent)
{
    ScreenshotItem::Fields f;
    f.id = 4;
    // The 20 milliseconds must be written as .020, with leading zero. A local time gets no zone
    // ending.
    f.createdAt = QDateTime(QDate(2026, 3, 3), QTime(23, 59, 1, 20));
    f.filePath = "/s/ä.png";
    f.height = 5;
    EXPECT_EQ(ScreenshotItem(f).toJson().dump(),
              R"({"id":4,"parentId":null,"createdAt":"2026-03-03T23:59:01.020","filePath":"/s/ä.png",)"
              R"("data":null,"thumbnail":null,"width":null,"height":5})");
    // Changes the zone but leaves the clock reading, so the digits stay the same and only the Z is
    // added.
    f.createdAt.setTimeSpec(Qt::UTC);
    EXPECT_EQ(ScreenshotItem(f).toJson()["createdAt"], "2026-03-03T23:59:01.020Z");
    // The offset is in seconds, -19800 here, and is written as -05:30. The clock time is that of
    // the offset, not converted to UTC, and zero milliseconds are still written as .000.
    f.createdAt = QDateTime(QDate(2026, 3, 3), QTime(1, 2), Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60));
    EXPECT_EQ(ScreenshotItem(f).toJson()["createdAt"], "2026-03-03T01:02:00.000-05:30");
}

} // namespace
} // namespace vandrel
