/*
 * Runs readSfnt on fonts assembled byte by byte and compares the names, style bits and axes it
 * reports. Most inputs come from the builder functions: a table is made, wrapped by sfntFile and,
 * for the damaged cases, shortened or patched afterwards. The failures fall into two kinds, an
 * unsupported signature and data that ends too early. The last test reads a real font from the
 * system instead.
 */
#include "app/services/sfnt_reader.h"
#include "sfnt_builder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace vandrel {
namespace {

using test::fvarTable;
using test::headTable;
using test::macName;
using test::nameTable;
using test::sfntFile;
using test::windowsName;

using test::kTrueType;

TEST(SfntReader, AcceptsOnlyTrueTypeAndOpenTypeSignatures)
{
    const QByteArray body = nameTable({windowsName(1, "Inter")});
    EXPECT_NO_THROW(readSfnt(sfntFile(kTrueType, {{"name", body}})));
    EXPECT_NO_THROW(readSfnt(sfntFile("OTTO", {{"name", body}})));
    // The two-byte version lets the table count slide into the signature: the file begins 00 01 00
    // 01, which differs from TrueType's 00 01 00 00 in the last byte.
    for (const QByteArray& version : {QByteArray("true"), QByteArray("ttcf"), QByteArray("wOFF"), QByteArray("\x00\x01", 2)})
        EXPECT_THROW(readSfnt(sfntFile(version, {{"name", body}})), FontFormatExcept) << version.toStdString();
    try {
        // Four bytes with no table count behind them must still give the format message, not a
        // range failure.
        readSfnt("ttcf");
    } catch (const FontFormatExcept& e) {
        EXPECT_EQ(e.message(), "Unsupported font format. Only TTF/OTF formats are supported.");
    }
}

TEST(SfntReader, NamesFromTheTwoAcceptedPlatformsWindowsLast)
{
    const QByteArray file = sfntFile(
        kTrueType, {{"name", nameTable({macName(1, "Mac Family"), macName(2, "Caf\xe9"), windowsName(1, "Windows Family"),
                                        {3, 1, 2052, 4, test::utf16be("Chinese full name")},
                                        {3, 1, 1033, 5, test::utf16be("Version 1") + QByteArray("\x00", 1)},
                                        {0, 3, 0, 9, test::utf16be("Unicode platform")}})}});
    const SfntInfo info = readSfnt(file);
    EXPECT_EQ(info.names.at(1), "Windows Family") << "the later Windows record wins";
    // The byte 0xE9 in a Macintosh record comes back as the replacement character; it is not
    // decoded as Mac Roman.
    EXPECT_EQ(info.names.at(2), QString("Caf") + QChar(QChar::ReplacementCharacter));
    EXPECT_FALSE(info.names.contains(4)) << "only (3, 1, 1033) and (1, 0, 0) count";
    // The nine characters take 18 bytes and the extra one makes 19, so the last has no partner to
    // form a UTF-16 unit.
    EXPECT_EQ(info.names.at(5), "Version 1") << "an odd last byte is dropped";
    EXPECT_FALSE(info.names.contains(9));
}

TEST(SfntReader, StyleBitsAndVariationAxes)
{
    // Axes refer to their names by id: 256 and 257 have records in the name table, 999 has none.
    // The style value sets bits 0, 1 and 5, so a reader that kept just the lowest bits would be
    // noticed.
    const QByteArray file =
        sfntFile(kTrueType, {{"head", headTable(0b0100011)},
                             {"name", nameTable({windowsName(256, "Weight"), windowsName(257, "Width")})},
                             {"fvar", fvarTable({{"wght", 100, 400, 900, 256}, {"wdth", 62.5, 100, 100, 257},
                                                 {"slnt", -12, 0, 0, 999}})}});
    const SfntInfo info = readSfnt(file);
    EXPECT_EQ(info.macStyle, 0b0100011);
    EXPECT_TRUE(info.variable);
    ASSERT_EQ(info.axes.size(), 3u);
    EXPECT_EQ(info.axes[0].tag, "wght");
    EXPECT_EQ(info.axes[0].name, "Weight");
    EXPECT_DOUBLE_EQ(info.axes[0].minimum, 100);
    EXPECT_DOUBLE_EQ(info.axes[0].defaultValue, 400);
    EXPECT_DOUBLE_EQ(info.axes[0].maximum, 900);
    EXPECT_EQ(info.axes[1].name, "Width");
    EXPECT_DOUBLE_EQ(info.axes[1].minimum, 62.5);
    EXPECT_EQ(info.axes[2].name, "slnt") << "an unnamed axis is called by its tag";
    EXPECT_DOUBLE_EQ(info.axes[2].minimum, -12);
}

TEST(SfntReader, MissingTablesAndShortData)
{
    // No tables at all: no names, no style bits, not variable.
    const SfntInfo empty = readSfnt(sfntFile(kTrueType, {}));
    EXPECT_TRUE(empty.names.empty());
    EXPECT_EQ(empty.macStyle, 0);
    EXPECT_FALSE(empty.variable);

    // A head table cut short reads its style as 0; a string past the end fails the file.
    QByteArray cut = sfntFile(kTrueType, {{"head", headTable(1)}});
    // The file is 28 + 56 = 84 bytes long. Cutting 12 leaves 72, so the head table ends after 44
    // bytes, exactly where the style would begin.
    cut.chop(12); // the 54-byte table is padded to 56: this cuts into macStyle
    EXPECT_EQ(readSfnt(cut).macStyle, 0);
    QByteArray truncatedName = sfntFile(kTrueType, {{"name", nameTable({windowsName(1, "Long family name")})}});
    // The 16 characters take 32 bytes, from 46 to 78 in an 80-byte file. Ending at 68 loses the
    // padding and the last 10 bytes of the string.
    truncatedName.chop(12);
    EXPECT_THROW(readSfnt(truncatedName), FontRangeExcept);

    // A directory promising more records than the file holds fails when a tag lies outside.
    QByteArray lying = sfntFile(kTrueType, {});
    // Byte 5 is the low half of the table count, so the header now claims three records in a file
    // that ends at byte 12, where the first would start.
    lying[5] = 3;
    EXPECT_THROW(readSfnt(lying), FontRangeExcept);
}

TEST(SfntReader, ReadsAnInstalledFont)
{
    QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu is not installed";
    const SfntInfo info = readSfnt(file.readAll());
    EXPECT_EQ(info.names.at(1), "DejaVu Sans");
    EXPECT_EQ(info.names.at(2), "Bold");
    // Masks out the bold bit, so other style bits in the installed font cannot fail the test.
    EXPECT_EQ(info.macStyle & 1, 1);
    EXPECT_FALSE(info.variable);
}

} // namespace
} // namespace vandrel
