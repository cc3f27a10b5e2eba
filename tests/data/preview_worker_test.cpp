/*
 * Exercises the making of small JPEG previews, first as a plain function from a JSON request to a
 * JSON reply, then as a worker that handles requests on its own thread. The local makePreview
 * helper goes through the JSON form both ways, so reading and writing messages is tested along
 * with the picture work. Most tests check a preview's size, colour or date, or why a source is
 * refused; the last ones check the order of waiting requests, replies to an owner that has gone,
 * and the message format itself.
 */
#include "core/json.h"
#include "data/png_writer.h"
#include "data/image_reading.h"
#include "data/preview_worker.h"

#include "data_test_support.h"
#include "support/hostile_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <future>

namespace vandrel {
namespace {

struct SizeCase {
    int w, h, pw, ph;
};

class PreviewSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PreviewSize, LongerSideIs128AndTheOtherRoundsHalfAwayFromZero)
{
    const SizeCase c = GetParam();
    EXPECT_EQ(PreviewWorker::previewSize({c.w, c.h}), QSize(c.pw, c.ph));
}

// The shorter side is scaled by 128 / longer side: 50 by 20 gives 20 * 128 / 50 = 51.2, so 51, and
// 256 by 3 gives 1.5, so 2. It is kept at 1 at least: 1000 by 1 would give 0.128 but stays at 1.
INSTANTIATE_TEST_SUITE_P(Sizes, PreviewSize,
                         testing::Values(SizeCase{1920, 1080, 128, 72}, SizeCase{500, 500, 128, 128},
                                         SizeCase{50, 20, 128, 51}, SizeCase{20, 50, 51, 128},
                                         SizeCase{256, 1, 128, 1}, SizeCase{1000, 1, 128, 1},
                                         SizeCase{1, 1000, 1, 128}, SizeCase{3, 2, 128, 85},
                                         SizeCase{256, 3, 128, 2}, SizeCase{10, 10, 128, 128}));

QString writePng(const QString& path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // One flat colour, so a preview's colour can be checked at a single pixel whatever the scaling
    // did.
    image.fill(qRgb(10, 120, 200));
    PngWriter::writeFile(image, path);
    return path;
}

// The request is passed as JSON and the reply parsed back, since the worker takes and returns
// strings.
PreviewResponse makePreview(const QString& source, const QString& preview)
{
    return readPreviewResponse(PreviewWorker::makePreview(PreviewRequest{source, preview}.toJson()));
}

TEST(PreviewWorker, AScreenshotGivesAJpegPreviewAndItsOwnSize)
{
    const QString folder = test::tempFolder();
    const QString source = writePng(folder + "/a.png", 1920, 1080);
    const QString preview = folder + "/previews/deeper/a.png"; // folders made as needed
    const auto reply = makePreview(source, preview);
    ASSERT_TRUE(std::holds_alternative<PreviewResponseSuccess>(reply));
    // Width and height in the reply are the source's, 1920 by 1080, not the preview's 128 by 72.
    EXPECT_EQ(std::get<PreviewResponseSuccess>(reply), (PreviewResponseSuccess{source, preview, 1920, 1080}));

    QImageReader reader(preview);
    // The preview is named a.png but holds JPEG, so the reader must go by content and not by the
    // extension.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg") << "JPEG whatever the name says";
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(128, 72));
    const QColor centre = image.pixelColor(64, 36);
    // JPEG is lossy, so each channel may be off by up to 4.
    EXPECT_NEAR(centre.red(), 10, 4);
    EXPECT_NEAR(centre.green(), 120, 4);
    EXPECT_NEAR(centre.blue(), 200, 4);
}

// A preview is dated as its source was when it was read, whatever the clock of the source's disk:
// a source written since is later, and outdates it; one that is gone outdates nothing.
TEST(PreviewWorker, APreviewIsDatedAsItsSourceWhichOutdatesItOnceWrittenAgain)
{
    const QString folder = test::tempFolder();
    const QString source = writePng(folder + "/a.png", 40, 30);
    test::ageFile(source, 7200); // a source's disk whose clock is two hours behind
    const QString preview = folder + "/previews/a.jpg";
    ASSERT_TRUE(std::holds_alternative<PreviewResponseSuccess>(makePreview(source, preview)));
    EXPECT_EQ(QFileInfo(preview).lastModified().toSecsSinceEpoch(), QFileInfo(source).lastModified().toSecsSinceEpoch());
    EXPECT_FALSE(PreviewWorker::isOutdated(preview, source));

    // An age of one hour is later than the two hours the preview was dated by, so the source now
    // counts as newer.
    test::ageFile(source, 3600); // written since
    EXPECT_TRUE(PreviewWorker::isOutdated(preview, source));
    EXPECT_FALSE(PreviewWorker::isOutdated(preview, folder + "/gone.png"));
    ASSERT_TRUE(std::holds_alternative<PreviewResponseSuccess>(makePreview(source, preview)));
    EXPECT_FALSE(PreviewWorker::isOutdated(preview, source)) << "made again";
}

// A preview write killed half-way leaves its temporary in the preview folder; the next preview
// written there tidies it.
TEST(PreviewWorker, APreviewTidiesTheStaleTemporariesOfItsFolder)
{
    const QString folder = test::tempFolder();
    const test::LeftTemporaries left(folder + "/previews");
    const auto reply = makePreview(writePng(folder + "/a.png", 40, 30), folder + "/previews/a.png");
    ASSERT_TRUE(std::holds_alternative<PreviewResponseSuccess>(reply));
    left.expectTidied("preview");
}

// A see-through picture (a page drawn on without a background) previews on white, as the page
// shows: the JPEG preview has no alpha, and its see-through part must not come out black.
TEST(PreviewWorker, ASeeThroughPictureShowsOnWhite)
{
    const QString folder = test::tempFolder();
    QImage page(80, 60, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    // An opaque black block over x 0 to 39 and y 20 to 39; the rest stays transparent.
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            page.setPixel(x, y, qRgb(0, 0, 0));
    PngWriter::writeFile(page, folder + "/page.png");
    ASSERT_TRUE(std::holds_alternative<PreviewResponseSuccess>(makePreview(folder + "/page.png", folder + "/p.jpg")));
    const QImage preview(folder + "/p.jpg");
    ASSERT_EQ(preview.size(), QSize(128, 96));
    // The picture is enlarged 1.6 times, from 80 by 60 to 128 by 96. Point (100, 10) therefore
    // comes from about (62, 6), which is transparent, and (30, 48) from about (19, 30), inside the
    // black block.
    const QColor clear = preview.pixelColor(100, 10);
    const QColor drawn = preview.pixelColor(30, 48);
    EXPECT_GT(std::min({clear.red(), clear.green(), clear.blue()}), 245) << "white where nothing is drawn";
    EXPECT_LT(std::max({drawn.red(), drawn.green(), drawn.blue()}), 10) << "black where it is drawn";
}

TEST(PreviewWorker, ASmallImageIsScaledUp)
{
    const QString folder = test::tempFolder();
    const auto reply = makePreview(writePng(folder + "/s.png", 50, 20), folder + "/p.jpg");
    ASSERT_TRUE(std::holds_alternative<PreviewResponseSuccess>(reply));
    EXPECT_EQ(QImage(folder + "/p.jpg").size(), QSize(128, 51));
}

TEST(PreviewWorker, AnEightKCaptureDecodes)
{
    const QString folder = test::tempFolder();
    // 7680 * 4320 is 33177600 pixels, about 133 MB at four bytes each, which the decoder has to
    // accept.
    const auto reply = makePreview(writePng(folder + "/8k.png", 7680, 4320), folder + "/p.jpg");
    ASSERT_TRUE(std::holds_alternative<PreviewResponseSuccess>(reply))
        << std::get<PreviewResponseFailed>(reply).error.toStdString();
    EXPECT_EQ(std::get<PreviewResponseSuccess>(reply).width, 7680);
}

TEST(PreviewWorker, FailuresNameTheirCause)
{
    const QString folder = test::tempFolder();
    test::writeFile(folder + "/notes.txt", "not an image at all, just words\n");
    // A valid header, then nothing.
    test::writeFile(folder + "/broken.png", PngWriter::encode(QImage(64, 64, QImage::Format_RGB32)).left(60));

    // The cases fail at different stages: no size can be found, the file cannot be read, and the
    // size is known but the pixels are missing. The 60 bytes kept of broken.png go past the 33
    // that signature and header take.
    const std::vector<std::pair<QString, std::string>> cases = {
        {folder + "/notes.txt", "Failed to decode image size"},
        {folder + "/gone.png", "Failed to read file: "},
        {folder + "/broken.png", "Failed to decode image: "},
    };
    for (const auto& [source, start] : cases) {
        const auto reply = makePreview(source, folder + "/previews/x.jpg");
        ASSERT_TRUE(std::holds_alternative<PreviewResponseFailed>(reply)) << source.toStdString();
        const auto& failed = std::get<PreviewResponseFailed>(reply);
        EXPECT_EQ(failed.sourcePath, source);
        EXPECT_TRUE(failed.error.startsWith(QString::fromStdString(start))) << failed.error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder + "/previews/x.jpg"));
}

// Tiny files can declare billions of pixels, and the folder may hold any format a Qt plug-in
// reads; neither is decoded, and neither is taken into the library.
TEST(PreviewWorker, HostileImagesAreRefusedBeforeDecoding)
{
    const QString folder = test::tempFolder();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error;
    };
    // The last two carry a .png name over SVG and XPM content, so the format must be judged by
    // content. 16000 by 16000 is refused though neither side passes 16384: the limit is not on the
    // longer side alone.
    const std::vector<Case> cases = {
        {"screen.gif", test::gifDeclaring({64242, 3995}), "more than any capture"},
        {"huge.png", test::pngDeclaring({16000, 16000}), "more than any capture"},
        {"wide.png", test::pngDeclaring({16385, 8192}), "more than any capture"},
        {"drawing.png", test::svgImage(), "format svg"},
        {"icon.png", test::xpmImage(), "format xpm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = folder + "/" + c.name;
        test::writeFile(source, c.bytes);
        // Import and preview must agree: both have to refuse each of these.
        EXPECT_FALSE(ImageReading::isImportable(source));
        const auto reply = makePreview(source, folder + "/previews/" + c.name);
        ASSERT_TRUE(std::holds_alternative<PreviewResponseFailed>(reply));
        const QString error = std::get<PreviewResponseFailed>(reply).error;
        EXPECT_TRUE(error.startsWith("Failed to decode image: ")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    }

    // What we do read still imports, up to the largest capture.
    test::writeFile(folder + "/one.gif", test::gifDeclaring({1, 1}));
    EXPECT_TRUE(ImageReading::isImportable(folder + "/one.gif"));
    // 16384 * 8192 = 134217728 pixels is still accepted; wide.png above, one column wider, is not.
    test::writeFile(folder + "/largest.png", test::pngDeclaring({16384, 8192}));
    EXPECT_TRUE(ImageReading::isImportable(folder + "/largest.png"));
    EXPECT_TRUE(ImageReading::isImportable(writePng(folder + "/shot.png", 300, 200)));
}

// A large source is decoded at the preview's size where its format allows; the reply still gives
// the source's own size.
TEST(PreviewWorker, LargeJpegIsDecodedAtThePreviewSize)
{
    const QString folder = test::tempFolder();
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 40));
    ASSERT_TRUE(image.save(folder + "/photo.jpg", "JPEG", 80));
    const auto reply = makePreview(folder + "/photo.jpg", folder + "/p.jpg");
    ASSERT_TRUE(std::holds_alternative<PreviewResponseSuccess>(reply));
    EXPECT_EQ(std::get<PreviewResponseSuccess>(reply).width, 4000);
    EXPECT_EQ(std::get<PreviewResponseSuccess>(reply).height, 3000);
    const QImage preview(folder + "/p.jpg");
    EXPECT_EQ(preview.size(), QSize(128, 96));
    EXPECT_NEAR(preview.pixelColor(64, 48).red(), 200, 6);
}

TEST(PreviewWorker, ServesTheNewestRequestFirst)
{
    ReplyChannelOwner owner;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> firstStarted;
    std::vector<std::string> handled; // on the worker's thread, read after the replies came
    std::vector<std::string> replies;
    // Declared after the variables its callbacks refer to, so it is destroyed before them.
    PreviewWorker worker(
        owner.channel(), [&replies](const std::string& reply) { replies.push_back(reply); },
        [&](const std::string& request) {
            // Empty just for the first request, which then holds the worker until the test has
            // sent the others.
            if (handled.empty()) {
                firstStarted.set_value();
                released.wait();
            }
            handled.push_back(request);
            return "reply " + request;
        });
    worker.send("1");
    // Without this wait the worker might not have taken "1" yet, and a newer request could be
    // served before it.
    firstStarted.get_future().wait(); // busy with the first
    worker.send("2");
    worker.send("3");
    worker.send("4");
    release.set_value();
    ASSERT_TRUE(test::waitFor([&] { return replies.size() == 4; }));
    // "1" was already being handled; of the three waiting, the newest goes first. Each request is
    // recorded before its reply is returned, so four replies mean that handled is complete.
    EXPECT_EQ(handled, (std::vector<std::string>{"1", "4", "3", "2"}));
    EXPECT_EQ(replies, (std::vector<std::string>{"reply 1", "reply 4", "reply 3", "reply 2"}));
}

TEST(PreviewWorker, RepliesForAnOwnerThatHasGoneAreDropped)
{
    auto owner = std::make_unique<ReplyChannelOwner>();
    bool replied = false;
    std::promise<void> handledOne;
    {
        PreviewWorker worker(
            owner->channel(), [&replied](const std::string&) { replied = true; },
            [&handledOne](const std::string& request) {
                handledOne.set_value();
                return request;
            });
        // The owner goes before the request is sent, while the worker was built with its channel:
        // the request is still handled, but its reply must not reach the callback.
        owner.reset();
        worker.send("late");
        handledOne.get_future().wait();
    }
    // A reply delivered by mistake could arrive after the handler has run, so the test settles
    // before it looks.
    test::settle();
    EXPECT_FALSE(replied);
}

TEST(PreviewMessages, RepliesAreReadByTheirErrorKeyWithStrictFields)
{
    EXPECT_EQ(PreviewRequest::fromJson(R"({"sourcePath":"/a b.png","previewPath":"/p"})"),
              (PreviewRequest{"/a b.png", "/p"}));
    // Compared as exact text, so key order and the absence of spaces are part of what is checked.
    EXPECT_EQ((PreviewRequest{"/a", "/p"}.toJson()), R"({"sourcePath":"/a","previewPath":"/p"})");
    EXPECT_EQ((PreviewResponseSuccess{"/a", "/p", 3, 4}.toJson()),
              R"({"sourcePath":"/a","previewPath":"/p","width":3,"height":4})");
    EXPECT_EQ((PreviewResponseFailed{"/a", "boom"}.toJson()), R"({"sourcePath":"/a","error":"boom"})");
    EXPECT_TRUE(std::holds_alternative<PreviewResponseFailed>(readPreviewResponse(R"({"sourcePath":"/a","error":"x"})")));
    EXPECT_TRUE(std::holds_alternative<PreviewResponseSuccess>(
        readPreviewResponse(R"({"sourcePath":"/a","previewPath":"/p","width":1,"height":2})")));
    // The width must be a whole number; 1.5 is refused, not rounded.
    EXPECT_THROW(readPreviewResponse(R"({"sourcePath":"/a","previewPath":"/p","width":1.5,"height":2})"),
                 JsonException);
    // A reply with an error key is read as a failure, so a number there throws instead of being
    // turned into text.
    EXPECT_THROW(readPreviewResponse(R"({"sourcePath":"/a","error":7})"), JsonException);
}

} // namespace
} // namespace vandrel
