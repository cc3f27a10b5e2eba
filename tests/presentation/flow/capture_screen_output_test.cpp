/*
 * Checks the JSON that carries picked colours and captured images from a writer to a reader. The
 * reader accepts an image as Base64 text of a PNG, as a list of byte values, or as an object
 * naming bytes lent through a SharedBytesLease. The last form avoids a copy, but the bytes can be
 * taken once and vanish with their lease. A bad image entry is skipped and counted in
 * skippedImages, a list of the wrong type reads as empty, and text that is no JSON object throws.
 */
#include "presentation/flow/capture_screen_output.h"

#include "core/json.h"
#include "support/json_reports.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace vandrel {
namespace {

using CaptureScreenOutputTest = test::JsonReports;

// Makes the colour depend on the position, so shifted or swapped pixels show up in a comparison.
// Red steps by 37 a column and green by 11 a row, both wrapping at 256: the pixel at x = 7, y = 2
// gets red 259 & 0xFF = 3, green 22 and blue 7 ^ 2 = 5.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 11) & 0xFF, (x ^ y) & 0xFF));
    return image;
}

// Converts to the format pattern() uses, because QImage's equality also compares the formats.
QImage decodePng(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

TEST_F(CaptureScreenOutputTest, EmptyListsWriteAndReadBack)
{
    const std::string text = CaptureScreenOutput{}.toJsonString();
    EXPECT_EQ(text, R"({"colors":[],"screenshots":[]})");
    const CaptureScreenOutput read = CaptureScreenOutput::fromJsonString(text);
    EXPECT_TRUE(read.colors.empty());
    EXPECT_TRUE(read.images.empty());
    EXPECT_EQ(read.skippedImages, 0u);
}

TEST_F(CaptureScreenOutputTest, ColoursAreWrittenAsShortestRealsInChannelOrder)
{
    CaptureScreenOutput output;
    // fromArgb8 takes alpha first, while the JSON puts it last. 128 / 255 gives 0.5019607843137255
    // and 51 / 255 gives 0.2. Whole values keep their ".0", which matters because the reader does
    // not take an integer literal as a real.
    output.colors = {Color::fromArgb8(255, 128, 0, 255), Color::fromArgb8(255, 51, 51, 51)};
    EXPECT_EQ(output.toJsonString(),
              R"({"colors":[{"r":0.5019607843137255,"g":0.0,"b":1.0,"a":1.0},{"r":0.2,"g":0.2,"b":0.2,"a":1.0}],"screenshots":[]})");
    EXPECT_EQ(CaptureScreenOutput::fromJsonString(output.toJsonString()).colors, output.colors);
}

TEST_F(CaptureScreenOutputTest, ColourComponentsTakeTheirDefaultsWhenMissingOrNotReal)
{
    // Three entries give two colours: the text "red" is dropped, while the object with a null
    // alpha stays and takes the default for all four components.
    const CaptureScreenOutput read =
        CaptureScreenOutput::fromJsonString(R"({"colors":[{"r":1,"g":0.5,"b":0.25},"red",{"a":null}]})");
    ASSERT_EQ(read.colors.size(), 2u);
    // An integer literal is not a real: red stays 0; a missing alpha reads as 1.
    EXPECT_EQ(read.colors[0], Color::rgb(0.0, 0.5, 0.25, 1.0));
    EXPECT_EQ(read.colors[1], Color::rgb(0.0, 0.0, 0.0, 1.0));
    EXPECT_TRUE(read.images.empty());
    EXPECT_FALSE(reports.empty());
}

TEST_F(CaptureScreenOutputTest, RegionsTravelAsTheirPngBytes)
{
    const QImage first = pattern(37, 5);
    const QImage second = pattern(1, 1);
    CaptureScreenOutput output;
    output.images = {CapturedImage::encode(first), CapturedImage::encode(second)};
    const CaptureScreenOutput read = CaptureScreenOutput::fromJsonString(output.toJsonString());
    ASSERT_EQ(read.images.size(), 2u);
    // The bytes arrive as they were written: nothing decodes and encodes them again on the way.
    EXPECT_EQ(read.images[0], output.images[0]);
    EXPECT_EQ(read.images[1], output.images[1]);
    EXPECT_EQ(read.images[0].width, 37);
    EXPECT_EQ(read.images[0].height, 5);
    EXPECT_EQ(decodePng(read.images[0].png), first);
    EXPECT_EQ(decodePng(read.images[1].png), second);
}

TEST_F(CaptureScreenOutputTest, LentRegionsArriveOnceAsTheSameBytes)
{
    // The count covers leases beyond this test's own, so the checks compare with the value at the
    // start instead of with zero.
    const std::size_t before = SharedBytesLease::count();
    CaptureScreenOutput output;
    output.colors = {Color::fromArgb8(255, 10, 20, 30)};
    output.images = {CapturedImage::encode(pattern(640, 48)), CapturedImage::encode(pattern(3, 3))};
    std::vector<SharedBytesLease> leases;
    const std::string text = output.toSharedJsonString(leases);
    ASSERT_EQ(leases.size(), 2u);
    // The colours as ever; each region a name, nothing of its bytes.
    CaptureScreenOutput colours;
    colours.colors = output.colors;
    std::string expected = colours.toJsonString(); // ...,"screenshots":[]}
    // Cuts the closing "[]}" off the text with no images, so that the list of names can be put in
    // its place.
    expected.resize(expected.size() - 3);
    expected += R"([{"shared":")" + leases[0].name() + R"("},{"shared":")" + leases[1].name() + R"("}]})";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(SharedBytesLease::count(), before + 2);

    const CaptureScreenOutput read = CaptureScreenOutput::fromJsonString(text);
    ASSERT_EQ(read.images.size(), 2u);
    EXPECT_EQ(read.images[0], output.images[0]);
    EXPECT_EQ(read.images[1], output.images[1]);
    // Equal pointers show that both images share one buffer. constData() is needed, as data()
    // could detach and make a copy of its own.
    EXPECT_EQ(read.images[0].png.constData(), output.images[0].png.constData()) << "not a copy";
    EXPECT_EQ(read.colors, output.colors);
    // The leases are still alive here, so it is the reading that removed the bytes and not the end
    // of the leases.
    EXPECT_EQ(SharedBytesLease::count(), before) << "taken out of the store";

    // Taken once: the same text again names nothing.
    const CaptureScreenOutput again = CaptureScreenOutput::fromJsonString(text);
    EXPECT_TRUE(again.images.empty());
    // Both names are well formed but lead to nothing any more, so they count as skipped instead of
    // failing the whole text.
    EXPECT_EQ(again.skippedImages, 2u);
}

TEST_F(CaptureScreenOutputTest, BytesNobodyTookGoWithTheirLease)
{
    const std::size_t before = SharedBytesLease::count();
    CaptureScreenOutput output;
    output.images = {CapturedImage::encode(pattern(8, 8))};
    std::string text;
    {
        // The leases end with this block, before the text is read, so the name in the text
        // outlives the bytes it stands for.
        std::vector<SharedBytesLease> leases;
        text = output.toSharedJsonString(leases);
        std::vector<SharedBytesLease> moved = std::move(leases);
        EXPECT_EQ(SharedBytesLease::count(), before + 1) << "a moved lease still lends";
    }
    EXPECT_EQ(SharedBytesLease::count(), before);
    const CaptureScreenOutput read = CaptureScreenOutput::fromJsonString(text);
    EXPECT_TRUE(read.images.empty());
    EXPECT_EQ(read.skippedImages, 1u);
    // An entry whose name is not text, or that has none, is skipped too.
    EXPECT_EQ(CaptureScreenOutput::fromJsonString(R"({"screenshots":[{"shared":7},{}]})").skippedImages, 2u);
}

TEST_F(CaptureScreenOutputTest, ByteListsAreReadToo)
{
    const CapturedImage image = CapturedImage::encode(pattern(3, 2));
    std::string list;
    // Adding 256 leaves the low 8 bits alone: the first byte of a PNG, 0x89 or 137, is written as
    // 393, and 393 & 0xFF is 137 again. The cast comes first because a plain char may be signed
    // and would give -119.
    for (const char byte : image.png)
        list += (list.empty() ? "" : ",") + std::to_string(static_cast<unsigned char>(byte) + 256);
    // Each value counts by its low 8 bits.
    const CaptureScreenOutput read = CaptureScreenOutput::fromJsonString(R"({"screenshots":[[)" + list + "]]}");
    ASSERT_EQ(read.images.size(), 1u);
    EXPECT_EQ(read.images[0], image);
}

TEST_F(CaptureScreenOutputTest, AnEntryThatIsNoPngIsSkippedAndTheRestKept)
{
    const CapturedImage good = CapturedImage::encode(pattern(4, 4));
    const std::string goodText = good.png.toBase64().toStdString();
    QByteArray truncated = good.png;
    // A PNG ends with a 12-byte chunk, so this cuts into its end and leaves the header whole:
    // reading the size alone would not notice.
    truncated.chop(5);
    QByteArray hugeHeader = good.png;
    // The width is stored big-endian in bytes 16 to 19, after the 8-byte signature and the first
    // chunk's length and type. With 0x7F in front, a width of 4 becomes 0x7F000004, or 2130706436.
    hugeHeader[16] = char(0x7F); // width far beyond any screen
    const std::string text = R"({"colors":[{"r":1.0,"g":0.0,"b":0.0,"a":1.0}],"screenshots":[")" +
                             truncated.toBase64().toStdString() + R"(","not base64!",")" + goodText + R"(",")" +
                             hugeHeader.toBase64().toStdString() + R"(",12,[1,2,"x"]]})";
    // Of the six entries the good one comes third, so the reader has to carry on after a bad entry
    // and also keep what it already has. The other five are skipped.
    const CaptureScreenOutput read = CaptureScreenOutput::fromJsonString(text);
    EXPECT_EQ(read.colors.size(), 1u);
    ASSERT_EQ(read.images.size(), 1u);
    EXPECT_EQ(read.images[0], good);
    EXPECT_EQ(read.skippedImages, 5u);
}

TEST_F(CaptureScreenOutputTest, MissingOrMalformedListsReadAsEmpty)
{
    // The object under "colors" would be a valid colour inside a list, but it is not taken as a
    // list of one.
    const CaptureScreenOutput read = CaptureScreenOutput::fromJsonString(R"({"colors":{"r":1.0},"screenshots":null})");
    EXPECT_TRUE(read.colors.empty());
    EXPECT_TRUE(read.images.empty());
    EXPECT_EQ(CaptureScreenOutput::fromJsonString("{}").colors.size(), 0u);
}

TEST_F(CaptureScreenOutputTest, TextThatIsNoObjectFails)
{
    // Valid JSON of the wrong kind, JSON cut off in the middle and empty text all end in the same
    // exception type, so a caller has one to catch.
    EXPECT_THROW(CaptureScreenOutput::fromJsonString("[1,2]"), JsonException);
    EXPECT_THROW(CaptureScreenOutput::fromJsonString("{\"colors\":"), JsonException);
    EXPECT_THROW(CaptureScreenOutput::fromJsonString(""), JsonException);
}

} // namespace
} // namespace vandrel
