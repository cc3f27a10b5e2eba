/*
 * Tests how font files become families and how these are registered with Qt. Small synthetic
 * files, built from just a head and a name table, serve the metadata and scanning tests, while the
 * loading tests copy installed DejaVu fonts because Qt needs real glyphs. A file's metadata gives
 * its family and weight, scanning groups files by family, and loadAllFonts registers what is new
 * or changed. Tests that need DejaVu skip themselves where it is not installed.
 */
#include "app/services/font_service.h"
#include "app/services/sfnt_reader.h"
#include "sfnt_builder.h"
#include "support/await_task.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include <algorithm>

namespace vandrel {
namespace {

using test::kTrueType;
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");

// Creates missing parent folders first, so tests can name nested paths directly. A failed
// ASSERT_TRUE leaves only this helper, not the calling test, and works here because the function
// returns void.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Name records 1 and 2 hold the family and the subfamily. The two tables are enough for reading
// metadata, but without glyphs Qt will not register the file.
QByteArray fontNamed(const QString& family, const QString& sub = "Regular", uint16_t macStyle = 0)
{
    return test::sfntFile(kTrueType, {{"head", test::headTable(macStyle)},
                                      {"name", test::nameTable({test::windowsName(1, family), test::windowsName(2, sub)})}});
}

std::vector<QString> names(const FontFamilies& families)
{
    std::vector<QString> list;
    for (const FontInfo& f : families)
        list.push_back(f.name());
    return list;
}

// Returns a pointer into the given map, or nullptr when the name is absent, so the map has to
// outlive the result.
const FontInfo* find(const FontFamilies& families, const QString& name)
{
    auto it = std::find_if(families.begin(), families.end(), [&](const FontInfo& f) { return f.name() == name; });
    return it == families.end() ? nullptr : &*it;
}

TEST(FontService, WeightWordAtTheEndOfTheFamilyName)
{
    struct Case {
        const char* family;
        const char* expectedFamily;
        std::optional<FontWeight> weight; // the single style's weight when a word was taken off
    };
    // A weight word comes off only if a name remains before it, so "Light" stays whole. "Regular"
    // is never taken off, case does not matter, and a single space goes with the word: "Fira
    // Thin" with two spaces leaves "Fira " with one.
    const Case cases[] = {
        {"Roboto Light", "Roboto", FontWeight::w300},     {"Light", "Light", std::nullopt},
        {"Roboto Regular", "Roboto Regular", std::nullopt}, {"Inter Medium", "Inter", FontWeight::w500},
        {"Noto Sans ExtraBold", "Noto Sans", FontWeight::w800}, {"Source Code Pro BLACK", "Source Code Pro", FontWeight::w900},
        {"Fira  Thin", "Fira ", FontWeight::w100},
    };
    for (const Case& c : cases) {
        FontMetadata metadata;
        metadata.filePath = "/f.ttf";
        metadata.familyName = c.family;
        metadata.subFamily = "Italic";
        const FontDynamic font = FontService::fontInfoFromMetas(metadata);
        EXPECT_EQ(font.familyName(), c.expectedFamily) << c.family;
        ASSERT_EQ(font.styles().size(), 1u);
        // Without a weight word the subfamily decides (Italic names no weight: 400).
        EXPECT_EQ(font.styles()[0].weight, c.weight.value_or(FontWeight::w400)) << c.family;
    }
}

TEST(FontService, MetadataOfAFileAndItsFailures)
{
    const QString folder = test::tempFolder();
    // In macStyle bit 0 is bold and bit 1 italic, so 0b11 agrees with the subfamily text; the
    // underline bit stays clear.
    write(folder + "/x.ttf", fontNamed("Inter", "Bold Italic", 0b11));
    const FontMetadata metadata = FontService::extractFontMetadata(folder + "/x.ttf");
    EXPECT_EQ(metadata.filePath, folder + "/x.ttf");
    EXPECT_EQ(metadata.familyName, "Inter");
    EXPECT_EQ(metadata.subFamily, "Bold Italic");
    // The built file has no full-name record, and the field stays unset instead of being put
    // together from the other two names.
    EXPECT_FALSE(metadata.fullName);
    EXPECT_TRUE(metadata.bold);
    EXPECT_TRUE(metadata.italic);
    EXPECT_FALSE(metadata.underline);

    // Caught by hand because the message and the path in debug() are checked, not just the type.
    try {
        FontService::extractFontMetadata(folder + "/missing.ttf");
        FAIL();
    } catch (const Except& e) {
        EXPECT_EQ(e.message(), "Font file not found");
        EXPECT_EQ(e.debug(), (folder + "/missing.ttf").toStdString());
    }
    // "ttcf" is the tag that opens a font collection, which is refused as a format error and not
    // read as a single font.
    write(folder + "/collection.ttf", "ttcf" + QByteArray(20, '\0'));
    EXPECT_THROW(FontService::extractFontMetadata(folder + "/collection.ttf"), FontFormatExcept);
}

TEST(FontService, ScanWalksSubfoldersAndSkipsWhatItCannotUse)
{
    const QString root = test::tempFolder();
    write(root + "/a/deep/Inter-Regular.ttf", fontNamed("Inter"));
    write(root + "/a/Inter-Bold.otf", fontNamed("Inter", "Bold"));
    write(root + "/b/Roboto-Light.ttf", fontNamed("Roboto Light"));
    // A valid font, yet absent from the expected result: the suffix is matched with its case.
    write(root + "/b/SHOUT.TTF", fontNamed("Upper Case Suffix"));
    write(root + "/b/readme.txt", "not a font");
    // A tag followed by zeros describes no tables, so there is no family name to read; the scan
    // must pass over the file and go on.
    write(root + "/b/collection.ttf", "true" + QByteArray(40, '\0'));
    // The family name exists only under language 2052, Chinese, and such a font is left out of the
    // result.
    write(root + "/b/chinese-only.ttf",
          test::sfntFile(kTrueType, {{"name", test::nameTable({{3, 1, 2052, 1, test::utf16be("Only Chinese")}})}}));

    // The missing folder comes first to show that it does not stop the scan of the next one.
    const FontFamilies families = FontService::scanFolders({root + "/missing", root});
    std::vector<QString> found = names(families);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<QString>{"Inter", "Roboto"}));
    ASSERT_TRUE(find(families, "Inter"));
    // Two files from different folder levels, one .ttf and one .otf, end up in one family because
    // their family names are equal.
    EXPECT_EQ(find(families, "Inter")->fonts().size(), 2u);
    EXPECT_EQ(find(families, "Roboto")->styles().front().weight, FontWeight::w300);
}

TEST(FontService, FindsTheInstalledDejaVuFamilies)
{
    if (!QFileInfo::exists(kDejaVu))
        GTEST_SKIP() << "DejaVu is not installed";
    const FontFamilies families = FontService::scanFolders(FontService::defaultFontFolders());
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        const FontInfo* info = find(families, family);
        ASSERT_TRUE(info) << family;
        EXPECT_GE(info->fonts().size(), 1u);
    }
}

TEST(FontService, LoadRegistersNewAndChangedFamiliesOnly)
{
    if (!QFileInfo::exists(kDejaVu + "/DejaVuSans.ttf"))
        GTEST_SKIP() << "DejaVu is not installed";
    const QString root = test::tempFolder();
    QDir().mkpath(root + "/sub");
    QFile::copy(kDejaVu + "/DejaVuSans.ttf", root + "/sub/DejaVuSans.ttf");
    FontService service({root});

    FontFamilies first = test::awaitTask(service.loadAllFonts());
    ASSERT_EQ(names(first), std::vector<QString>{"DejaVu Sans"});
    EXPECT_EQ(service.registeredFiles(), 1);
    const auto qtFamily = service.qtFamilyFor("DejaVu Sans", FontWeight::w400, FontStyle::normal);
    ASSERT_TRUE(qtFamily);
    // The service's answer must be a name that Qt itself knows, since that is the name used to
    // select the font.
    EXPECT_TRUE(QFontDatabase::families().contains(*qtFamily));

    // Nothing new: nothing registered again, the same map.
    FontFamilies second = test::awaitTask(service.loadAllFonts());
    EXPECT_EQ(names(second), names(first));
    EXPECT_EQ(service.registeredFiles(), 1);

    // A family with another file count is registered again; a new one is added after it.
    QFile::copy(kDejaVu + "/DejaVuSans-Bold.ttf", root + "/DejaVuSans-Bold.ttf");
    QFile::copy(kDejaVu + "/DejaVuSerif.ttf", root + "/DejaVuSerif.ttf");
    FontFamilies third = test::awaitTask(service.loadAllFonts());
    EXPECT_EQ(names(third), (std::vector<QString>{"DejaVu Sans", "DejaVu Serif"}));
    // The counter adds up registrations over all loads: 1 from the first, none from the second,
    // then both DejaVu Sans files again and the one Serif file, 1 + 2 + 1 = 4.
    EXPECT_EQ(service.registeredFiles(), 4);
    EXPECT_TRUE(service.qtFamilyFor("DejaVu Sans", FontWeight::w700, FontStyle::normal));
}

TEST(FontService, FailedRegistrationFailsTheLoadAndKeepsEarlierFamilies)
{
    if (!QFileInfo::exists(kDejaVu + "/DejaVuSans.ttf"))
        GTEST_SKIP() << "DejaVu is not installed";
    const QString good = test::tempFolder();
    const QString bad = test::tempFolder();
    QFile::copy(kDejaVu + "/DejaVuSans.ttf", good + "/DejaVuSans.ttf");
    // Names itself like a font but holds no glyphs: Qt refuses it.
    write(bad + "/hollow.ttf", fontNamed("Hollow"));
    // The good folder is listed first, so its family is already registered when the hollow font
    // makes the load throw; it must stay usable afterwards.
    FontService service({good, bad});
    EXPECT_THROW(test::awaitTask(service.loadAllFonts()), Except);
    EXPECT_TRUE(service.qtFamilyFor("DejaVu Sans", FontWeight::w400, FontStyle::normal));
    EXPECT_FALSE(service.qtFamilyFor("Hollow", FontWeight::w400, FontStyle::normal));
}

} // namespace
} // namespace vandrel
