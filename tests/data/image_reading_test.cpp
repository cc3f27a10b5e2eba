// A look through a screenshot's picture: whether it is there, whether it decodes to its end, and the
// text chunks a PNG file carries before its image.
#include "data/image_reading.h"
#include "data/png_writer.h"

#include "data_test_support.h"
#include "support/hostile_images.h"

#include <QImage>

namespace vandrel {
namespace {

// Colour varies from pixel to pixel, so the picture is not flat. The masks keep each value within
// 0 to 255: at x = 40, 40 * 7 = 280 wraps to 24. Alpha runs from 128 to 255 and counts only in
// formats that store it.
QImage pattern(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 7 & 255, y * 3 & 255, (x ^ y) & 255, 128 + (x & 127)));
    return image;
}

TEST(ImageReading, ALookThroughAPictureTellsWhetherItDecodesToItsEndAndWhatItIsMarkedWith)
{
    const QString folder = test::tempFolder();
    const PngText mark{"Vandrel", "picture of its drawing"};
    const QByteArray marked = PngWriter::encode(pattern(300, 200), {mark});
    QByteArray damaged = marked;
    // One byte changed in the middle of the file falls in the image data, past the text chunk, so
    // the mark is still read while IDAT is reported.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5a);
    // Saves through Qt rather than PngWriter. The path is reused for each image of a format, so
    // the bytes are read back before another call can overwrite them.
    const auto written = [&](const QImage& image, const char* format) {
        const QString path = folder + "/written." + format;
        EXPECT_TRUE(image.save(path, format));
        return test::readFile(path);
    };
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // none: no file
        PictureLook::Kind kind;
        std::vector<PngText> texts;
        const char* problem;
    };
    // In cut.png the first 200 bytes still hold the text chunk, so its mark is expected although
    // the image is unreadable. no-end.png loses just the closing IEND chunk, which is 12 bytes:
    // length, type and checksum of 4 each, and no data.
    const Case cases[] = {
        {"marked.png", marked, PictureLook::Kind::readable, {mark}, ""},
        {"plain.png", PngWriter::encode(pattern(300, 200)), PictureLook::Kind::readable, {}, ""},
        {"sixteen-bit.png", written(pattern(40, 30, QImage::Format_RGBA64), "png"), PictureLook::Kind::readable, {}, ""},
        {"shot.jpg", written(pattern(40, 30), "jpg"), PictureLook::Kind::readable, {}, ""},
        {"cut.png", marked.left(200), PictureLook::Kind::unreadable, {mark}, "the file ends before its image does"},
        {"no-end.png", marked.left(marked.size() - 12), PictureLook::Kind::unreadable, {mark}, "the file ends"},
        {"damaged.png", damaged, PictureLook::Kind::unreadable, {mark}, "IDAT"},
        {"too-large.png", test::pngDeclaring({16385, 8192}), PictureLook::Kind::unreadable, {}, "more than are read"},
        {"notes.png", QByteArray("not a picture at all"), PictureLook::Kind::unreadable, {}, ""},
        {"gone.png", std::nullopt, PictureLook::Kind::missing, {}, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name;
        if (c.bytes)
            test::writeFile(path, *c.bytes);
        const PictureLook look = ImageReading::look(path);
        EXPECT_EQ(look.kind, c.kind) << look.problem;
        EXPECT_EQ(look.texts, c.texts);
        // An empty expected problem is found in any string, so the next check does the work there:
        // a readable picture must report no problem, and any other must report one.
        EXPECT_NE(look.problem.find(c.problem), std::string::npos) << look.problem;
        EXPECT_EQ(look.problem.empty(), c.kind == PictureLook::Kind::readable) << look.problem;
    }
}

} // namespace
} // namespace vandrel
