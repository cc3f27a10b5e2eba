/*
 * Tests how pictures are encoded as PNG and how files reach the disk. readFacts parses the encoded
 * bytes by hand, so header fields, row filters and compression settings are checked without
 * relying on a picture decoder, and Qt then decodes the same bytes to compare pixels with the
 * source. The file tests write, move and fail in temporary folders, then list them with hidden
 * files included, to prove that just the wanted file remains.
 */
#include "data/png_writer.h"

#include "data_test_support.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zlib.h>

#include <csignal>
#include <sys/resource.h>

namespace vandrel {
namespace {

// The header fields and the row filter bytes of a PNG, read straight from its chunks.
struct PngFacts {
    int width = 0, height = 0, bitDepth = 0, colorType = 0;
    std::vector<int> filters;
    unsigned char zlibHeader[2] = {0, 0};
};

// PNG stores numbers with the highest byte first. Reading through unsigned char keeps bytes above
// 0x7F from turning negative before the shift; 00 00 05 DD gives 5 * 256 + 221 = 1501.
std::uint32_t be32(const char* p)
{
    auto b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

PngFacts readFacts(const QByteArray& png)
{
    PngFacts facts;
    QByteArray idat;
    // Chunks start after the 8-byte signature. Each takes 12 bytes besides its data: length and
    // type before it, checksum after it. A tail shorter than 12 bytes ends the walk.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const char* data = png.constData() + at + 8;
        if (type == "IHDR") {
            facts.width = static_cast<int>(be32(data));
            facts.height = static_cast<int>(be32(data + 4));
            facts.bitDepth = static_cast<unsigned char>(data[8]);
            facts.colorType = static_cast<unsigned char>(data[9]);
        } else if (type == "IDAT") {
            // The image data may be spread over several IDAT chunks, which together form one zlib
            // stream, so they are joined before inflating.
            idat.append(data, length);
        }
        at += 12 + length;
    }
    facts.zlibHeader[0] = static_cast<unsigned char>(idat[0]);
    facts.zlibHeader[1] = static_cast<unsigned char>(idat[1]);
    const int channels = facts.colorType == 6 ? 4 : 3;
    // Each row is one filter byte and then its pixels: 1501 pixels of three channels take 1 + 4503
    // = 4504 bytes. This holds for 8 bits per channel without interlacing.
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(facts.width) * channels;
    std::vector<unsigned char> raw(rowBytes * static_cast<std::size_t>(facts.height));
    uLongf rawSize = raw.size();
    // uncompress also verifies the checksum at the end of the zlib stream, so bands deflated apart
    // must join with a correct checksum over all of them. rawSize goes in as the room available
    // and comes out as the bytes written.
    EXPECT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.constData()), idat.size()), Z_OK);
    EXPECT_EQ(rawSize, raw.size());
    for (int y = 0; y < facts.height; ++y)
        facts.filters.push_back(raw[static_cast<std::size_t>(y) * rowBytes]);
    return facts;
}

QImage noise(int width, int height, QImage::Format format, bool translucent)
{
    QImage image(width, height, QImage::Format_ARGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The global generator is not seeded here, so the pixels differ from run to run.
            const QRgb value = random->generate();
            image.setPixel(x, y, translucent ? value : (value | 0xFF000000u));
        }
    return image.convertToFormat(format);
}

struct EncodeCase {
    const char* name;
    int width, height;
    QImage::Format format;
    bool translucent;
    // PNG colour type: 2 is RGB, 6 is RGB with alpha.
    int colorType;
};

class PngWriterRoundTrip : public testing::TestWithParam<EncodeCase> {};

TEST_P(PngWriterRoundTrip, DecodesToTheSamePixelsWithPaethOnEveryRowAtLevel6)
{
    const EncodeCase c = GetParam();
    const QImage source = noise(c.width, c.height, c.format, c.translucent);
    const QByteArray png = PngWriter::encode(source);

    const PngFacts facts = readFacts(png);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(facts.bitDepth, 8);
    EXPECT_EQ(facts.colorType, c.colorType);
    // Paeth is filter 4. libpng writes a one-row or one-column image unfiltered: Paeth there only
    // repeats Sub or Up, and libpng does not offer it.
    const int filter = c.width > 1 && c.height > 1 ? 4 : 0;
    EXPECT_EQ(facts.filters, std::vector<int>(static_cast<std::size_t>(c.height), filter));
    // With a header of 78 9C, for example, 0x78 & 0x0F is 8 and 0x9C >> 6 is 2.
    EXPECT_EQ(facts.zlibHeader[0] & 0x0F, 8) << "deflate";
    EXPECT_EQ(facts.zlibHeader[1] >> 6, 2) << "the level class of level 6 and only 6";

    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    // Compared where both are exact: straight colour for opaque and straight images, premultiplied
    // for a premultiplied source.
    const QImage::Format common = c.format == QImage::Format_ARGB32_Premultiplied ? QImage::Format_ARGB32_Premultiplied
                                                                                  : QImage::Format_ARGB32;
    EXPECT_EQ(decoded.convertToFormat(common), source.convertToFormat(common));
}

// OpaqueArgb has an alpha channel but all its pixels are opaque, and type 2 is expected: alpha is
// written when the pixels need it, not whenever the format could hold it.
INSTANTIATE_TEST_SUITE_P(
    Images, PngWriterRoundTrip,
    testing::Values(EncodeCase{"OnePixel", 1, 1, QImage::Format_RGB32, false, 2},
                    EncodeCase{"OneRow", 641, 1, QImage::Format_RGB32, false, 2},
                    EncodeCase{"OneColumn", 1, 97, QImage::Format_RGB32, false, 2},
                    EncodeCase{"OddCapture", 333, 211, QImage::Format_RGB32, false, 2},
                    EncodeCase{"OpaqueArgb", 64, 48, QImage::Format_ARGB32, false, 2},
                    EncodeCase{"Rgb888", 65, 33, QImage::Format_RGB888, false, 2},
                    EncodeCase{"Translucent", 129, 65, QImage::Format_ARGB32, true, 6},
                    EncodeCase{"Premultiplied", 77, 31, QImage::Format_ARGB32_Premultiplied, true, 6},
                    // Large enough to be cut into bands that are deflated apart and joined.
                    EncodeCase{"Banded", 1501, 700, QImage::Format_RGB32, false, 2},
                    EncodeCase{"BandedTranslucent", 1100, 301, QImage::Format_ARGB32, true, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Screen-like content (flat areas, gradients, repeating patterns) compresses into blocks of both
// Huffman kinds, unlike noise; cut into bands, their pieces must still join into one stream.
TEST(PngWriter, BandsOfScreenLikeContentJoinIntoOneStream)
{
    QImage source(1700, 1000, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // Tiles of 400 by 250 pixels take turns among four kinds of content: at x = 900, y =
            // 300 the sum is 2 + 1 = 3, the striped one.
            const int area = (x / 400 + y / 250) % 4;
            const QRgb pixel = area == 0   ? qRgb(240, 240, 240)
                               : area == 1 ? qRgb(x * 255 / 1700, y * 255 / 1000, 128)
                               : area == 2 ? qRgb(((x / 3) ^ (y / 2)) & 0xFF, (x * y) & 0x3F, 200)
                                           : ((x % 9 < 2 || y % 13 < 3) ? qRgb(20, 20, 30) : qRgb(250, 250, 245));
            source.setPixel(x, y, pixel);
        }
    const QByteArray png = PngWriter::encode(source);
    EXPECT_EQ(readFacts(png).filters, std::vector<int>(1000, 4));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), source);
}

TEST(PngWriter, WritesTheFileInPlaceAndLeavesNoTemporaryFile)
{
    const QString folder = test::tempFolder();
    const QString path = folder + "/shot.png";
    for (const auto durability : {AtomicFileWriter::Durability::now, AtomicFileWriter::Durability::later}) {
        test::writeFile(path, "an older file");
        const QImage image = noise(40, 30, QImage::Format_RGB32, false);
        PngWriter::writeFile(image, path, durability);
        // With Durability::later the caller has to finish the job by passing the paths to
        // makeDurable.
        if (durability == AtomicFileWriter::Durability::later)
            AtomicFileWriter::makeDurable({path});
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // This comparison needs encode to be deterministic: the same picture must give the same
        // bytes each time.
        EXPECT_EQ(written.readAll(), PngWriter::encode(image));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"shot.png"});
        EXPECT_TRUE(written.permissions() & QFileDevice::ReadOther) << "not left private like a temporary file";
    }
    EXPECT_THROW(AtomicFileWriter::makeDurable({folder + "/gone.png"}), FileExcept);
}

// A file moves within its file system by a rename and onto another (a memory file system) by an
// atomic copy; either way the source goes and nothing else is left.
TEST(AtomicFileWriter, MovesAFileWithinAndAcrossFileSystems)
{
    const QString folder = test::tempFolder();
    QTemporaryDir memory("/dev/shm/vandrel-move-XXXXXX");
    struct Case {
        const char* where;
        QString target;
    };
    std::vector<Case> cases = {{"same file system", folder + "/kept/a.png"}};
    // Where a folder in /dev/shm cannot be made, the second case is left out and just the move
    // within one file system is tested.
    if (memory.isValid())
        cases.push_back({"another file system", memory.filePath("a.png")});
    QDir().mkpath(folder + "/kept");
    for (const Case& c : cases) {
        const QString source = folder + "/a.png";
        test::writeFile(source, "whole screenshot");
        AtomicFileWriter::moveFile(source, c.target);
        EXPECT_FALSE(QFileInfo::exists(source)) << c.where;
        EXPECT_EQ(test::readFile(c.target), "whole screenshot") << c.where;
        EXPECT_EQ(QDir(QFileInfo(c.target).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"})
            << c.where;
    }
    EXPECT_THROW(AtomicFileWriter::moveFile(folder + "/gone.png", folder + "/kept/b.png"), FileExcept);
}

// The temporary file beside the target is named after it: a name the file system takes is written
// however long it is, in whatever script, and nothing else is left in the folder.
TEST(AtomicFileWriter, WritesEveryNameTheFileSystemTakes)
{
    const QString folder = test::tempFolder();
    // The limit counts bytes, not letters: 125 two-byte letters and "c.png" are 130 characters but
    // 255 bytes. At that length there is no room to add anything to the target's name for the
    // temporary file.
    const QString names[] = {
        QString(240, 'a') + ".png",                              // 244 bytes
        QString(251, 'b') + ".png",                              // 255, the longest
        QString::fromUtf8("ж").repeated(125) + "c.png",          // 255, two bytes a letter
        QString::fromUtf8("€").repeated(82) + "d.png",           // 251, three bytes a letter
    };
    for (const QString& name : names) {
        const QString path = folder + "/" + name;
        AtomicFileWriter::writeFile(path, "whole file");
        EXPECT_EQ(test::readFile(path), "whole file") << name.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name}) << name.toStdString();
        // Removed so that the next listing holds its own file alone.
        QFile::remove(path);
    }
}

TEST(PngWriter, FailuresThrowAndLeaveNothingBehind)
{
    const QString folder = test::tempFolder();
    // The target's folder is not created on demand; its absence is an error.
    EXPECT_THROW(PngWriter::writeFile(noise(4, 4, QImage::Format_RGB32, false), folder + "/missing/shot.png"),
                 FileExcept);
    EXPECT_THROW(PngWriter::encode(QImage()), ImageEncodeExcept);
    // An empty picture must fail without leaving even an empty file at the target, as the listing
    // below confirms.
    EXPECT_THROW(PngWriter::writeFile(QImage(), folder + "/empty.png"), ImageEncodeExcept);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PngWriter, AWriteThatRunsOutOfRoomIsAnErrorNotAShortFile)
{
    const QString folder = test::tempFolder();
    // A file size limit makes the disk "full" after 4 KiB for this process only.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which would end the process by default; ignored, it
    // lets the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Just the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, which the restore below depends on.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        // Noise hardly compresses: 300 * 300 * 3 = 270000 bytes of colour are far beyond the 4096
        // allowed.
        PngWriter::writeFile(noise(300, 300, QImage::Format_RGB32, false), folder + "/big.png");
    } catch (const FileExcept& error) {
        threw = true;
        EXPECT_NE(errorMessage(error).find("big.png"), std::string::npos) << errorMessage(error);
    }
    // Both settings hold for the whole process, so they are put back before any later test runs.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace vandrel
