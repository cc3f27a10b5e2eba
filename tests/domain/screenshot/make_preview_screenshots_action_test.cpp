/*
 * Drives the making of previews from the request to the stored row. A test adds a record that
 * already has an old preview, asks for a new one, waits until no path is pending and then settles
 * before it reads the item, the preview file and the database. Requests are counted through a
 * listener, so a test sees what was sent as well as what came of it. The later tests follow the
 * ways a request can end without a preview: a source that does not decode, a source that is gone,
 * and no folder to write to.
 */
#include "screenshot_fixture.h"

#include "domain/screenshot/screenshot_files.h"

#include <SQLiteCpp/Statement.h>

#include <QFileInfo>
#include <QImageReader>

#include <set>
#include <sstream>

namespace vandrel {
namespace {

using test::await;

class MakePreviewTest : public test::ScreenshotFixture {
protected:
    std::vector<PreviewRequest> requests;
    // Declared after requests, so it is destroyed before the vector its callback appends to.
    ScopedSubscription listening;

    void SetUp() override
    {
        // The base fixture is set up first because preview() reaches the action through its
        // actions.
        ScreenshotFixture::SetUp();
        listening = ScopedSubscription(preview().requests().addListenerValue(
            Callback<void(const PreviewRequest&)>([this](const PreviewRequest& r) { requests.push_back(r); })));
    }

    MakePreviewScreenshotsAction& preview() { return actions->makePreviewScreenshots(); }

    // Adds one record through the repository, so the item is in the list and its row in the
    // database. The path need not exist: the tests of missing files rely on that.
    ScreenshotItemPtr add(const QString& path, std::optional<std::string> data = std::nullopt)
    {
        ScreenshotTableCompanion row;
        row.createdAt = QDateTime::currentDateTime();
        row.filePath = path;
        // With an old preview in place, an empty thumbnail after asking shows that it was cleared
        // and not merely never set.
        row.thumbnail = std::optional<QString>(QString("/old/preview.jpg"));
        row.data = data;
        return await(repository->addScreenshots({row}))[0];
    }

    void ask(const ScreenshotItemPtr& item) { preview().call(MakePreviewScreenshotsActionParams{{item}}); }

    // Says only that the request has ended, not that it succeeded: the failing cases pass through
    // here too.
    bool settled() { return test::waitFor([&] { return preview().pendingPaths().empty(); }); }
};

TEST_F(MakePreviewTest, APreviewIsStoredWithTheSourceSize)
{
    const auto item = add(writeImage(library, "shot.png", 1920, 1080));
    ask(item);
    EXPECT_EQ(item->thumbnail(), std::nullopt) << "cleared at once";
    ASSERT_TRUE(settled());
    test::settle();
    const QString expected = temp + "/Vandrel/" + ScreenshotFiles::previewFileName(item->filePath());
    EXPECT_EQ(item->thumbnail(), expected);
    EXPECT_EQ(item->width(), 1920);
    EXPECT_EQ(item->height(), 1080);
    QImageReader reader(expected);
    // Goes by the bytes and not by the file's extension, so the next check proves what was really
    // written.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg");
    // The longer side becomes 128 and the other follows: 1080 * 128 / 1920 = 72.
    EXPECT_EQ(reader.size(), QSize(128, 72));
    const auto rows = await(screenshotDao->getScreenshots());
    EXPECT_EQ(rows[0].thumbnail, expected);
    EXPECT_EQ(rows[0].width, 1920);
}

// Clearing a preview and storing the new one write the preview's columns alone: a record's drawing
// (which may be hundreds of megabytes) is neither written again nor copied for a thumbnail.
TEST_F(MakePreviewTest, APreviewWritesItsOwnColumnsAndLeavesTheDrawingAlone)
{
    const std::string drawing = R"({"pages":[]})";
    const auto item = add(writeImage(library, "shot.png", 64, 48), drawing);
    const QDateTime created = item->createdAt();
    {
        // This connection closes at the end of the block, before the preview is asked for; the
        // table and its triggers stay in the database file.
        SQLite::Database db = test::inspect(root + "/db");
        db.exec("CREATE TABLE written (id INTEGER, columns TEXT)");
        const char* columns[] = {"data", "created_at", "file_path", "parent_id", "thumbnail", "width", "height"};
        // SQLite fires an UPDATE OF trigger when a statement names the column, even if the value
        // stays the same, so a needless rewrite of the drawing would show up too.
        for (const char* column : columns)
            db.exec(std::string("CREATE TRIGGER written_") + column + " AFTER UPDATE OF " + column +
                    " ON screenshot_table BEGIN INSERT INTO written VALUES (new.id, '" + column + "'); END");
    }
    ask(item);
    ASSERT_TRUE(settled());
    test::settle();
    ASSERT_TRUE(item->thumbnail().has_value());
    await(database->ready()); // after every write issued so far

    SQLite::Database db = test::inspect(root + "/db");
    // A multiset, because the thumbnail must be counted twice while the order in which triggers
    // fire does not matter.
    std::multiset<std::string> written;
    SQLite::Statement query(db, "SELECT columns FROM written");
    while (query.executeStep())
        written.insert(query.getColumn(0).getString());
    // One update clears the thumbnail, a second stores it with width and height. Writing the whole
    // record would add data, created_at, file_path or parent_id here.
    EXPECT_EQ(written, (std::multiset<std::string>{"thumbnail", "thumbnail", "width", "height"}))
        << "cleared, then stored with the picture's size";
    const auto rows = await(screenshotDao->getScreenshots());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].data, drawing);
    EXPECT_EQ(rows[0].thumbnail, item->thumbnail());
    EXPECT_EQ(rows[0].width, 64);
    EXPECT_EQ(item->data(), drawing);
    EXPECT_EQ(item->createdAt(), created);
}

// Both calls are made before any waiting, so the second one finds the path still pending and must
// not send a request of its own.
TEST_F(MakePreviewTest, AskingTwiceBeforeTheReplySendsOneRequest)
{
    const auto item = add(writeImage(library, "shot.png", 50, 20));
    ask(item);
    ask(item);
    ASSERT_TRUE(settled());
    test::settle();
    EXPECT_EQ(requests.size(), 1u);
    // 20 * 128 / 50 is 51.2, which gives a height of 51.
    EXPECT_EQ(QImage(*item->thumbnail()).size(), QSize(128, 51));
}

// The file names are equal and only the folders differ, so a preview named after the file name
// alone would be overwritten by the other. The shapes differ as well: 10 x 10 gives 128 x 128 and
// 20 x 10 gives 128 x 64, which shows that each item got the picture of its own source.
TEST_F(MakePreviewTest, SourcesWithTheSameFileNameGetDifferentPreviews)
{
    const auto a = add(writeImage(root + "/one", "same.png", 10, 10));
    const auto b = add(writeImage(root + "/two", "same.png", 20, 10));
    preview().call(MakePreviewScreenshotsActionParams{{a, b}});
    ASSERT_TRUE(settled());
    test::settle();
    ASSERT_TRUE(a->thumbnail() && b->thumbnail());
    EXPECT_NE(*a->thumbnail(), *b->thumbnail());
    EXPECT_EQ(QImage(*a->thumbnail()).size(), QSize(128, 128));
    EXPECT_EQ(QImage(*b->thumbnail()).size(), QSize(128, 64));
}

TEST_F(MakePreviewTest, AFailedPreviewOfAnExistingFileKeepsTheItemAndMayBeAskedAgain)
{
    const QString path = library + "/broken.png";
    QDir().mkpath(library);
    // The first 70 bytes keep the PNG signature and header but not the whole picture, so the file
    // exists and looks like a PNG, yet cannot be decoded.
    writeText(path, PngWriter::encode(pattern(30, 30)).left(70));
    const auto item = add(path);
    // A failed ASSERT inside the lambda leaves only the lambda; the checks after it still run.
    const std::string log = test::loggedBy([&] {
        ask(item);
        ASSERT_TRUE(settled());
        test::settle();
    });
    EXPECT_NE(log.find("Failed to create preview for " + path.toStdString() + ": Failed to decode image: "),
              std::string::npos)
        << log;
    EXPECT_EQ(repository->screenshotList.size(), 1u);
    EXPECT_EQ(item->thumbnail(), std::nullopt);
    EXPECT_EQ(await(screenshotDao->getScreenshots()).size(), 1u);
    EXPECT_EQ(repository->previewProblems.of(path), PreviewProblem::unreadable) << "its tile says why it has no preview";

    PngWriter::writeFile(pattern(30, 30), path); // repaired
    ask(item);
    ASSERT_TRUE(settled());
    test::settle();
    // One request failed and one came after the repair. Had the failure left the path pending, the
    // second would not have been sent.
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_TRUE(item->thumbnail().has_value());
    EXPECT_EQ(repository->previewProblems.of(path), std::nullopt);
}

// The data decides whether the record has a drawing, and stays is the outcome expected from it.
struct GoneCase {
    const char* name;
    std::optional<std::string> data;
    bool stays;
};

class MakePreviewOfAMissingFile : public MakePreviewTest, public testing::WithParamInterface<GoneCase> {};

// No file is ever written at the path. Without a drawing the record has nothing left to show and
// goes; with one it must stay, since the drawing exists only there.
TEST_P(MakePreviewOfAMissingFile, DropsTheItemOnlyWithoutADrawing)
{
    const auto item = add(root + "/gone.png", GetParam().data);
    ask(item);
    ASSERT_TRUE(settled());
    test::settle();
    const std::size_t expected = GetParam().stays ? 1u : 0u;
    // For a record that stays, the size is already 1 and this wait ends at once, so the size is
    // checked again below after the writes are done.
    EXPECT_TRUE(test::waitFor([&] { return repository->screenshotList.size() == expected; }));
    await(database->ready()); // after every write issued so far
    EXPECT_EQ(repository->screenshotList.size(), expected);
    EXPECT_EQ(await(screenshotDao->getScreenshots()).size(), expected);
    EXPECT_EQ(item->thumbnail(), std::nullopt);
    // A record that stays says its picture is missing; one that left leaves nothing behind.
    EXPECT_EQ(repository->previewProblems.of(item->filePath()),
              GetParam().stays ? std::optional(PreviewProblem::missing) : std::nullopt);
}

// The last argument turns the case's name into the test's suffix, which googletest allows to hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Items, MakePreviewOfAMissingFile,
                         testing::Values(GoneCase{"WithoutDrawing", std::nullopt, false},
                                         GoneCase{"WithDrawing", std::string(R"({"pages":[]})"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakePreviewTest, TheFirstMissingFileSweepsTheLibraryInBatchesWithOneLine)
{
    // A library whose folder went away, but for a few records with their file or a drawing; the
    // history asks for the previews of the newest few, as its tiles in sight do.
    constexpr int kGone = 5000;
    std::vector<ScreenshotTableCompanion> rows;
    for (int i = 0; i < kGone; ++i) {
        ScreenshotTableCompanion row;
        row.createdAt = QDateTime::currentDateTime();
        row.filePath = root + QString("/gone/%1.png").arg(i);
        row.thumbnail = std::optional<QString>(QString("/old/preview.jpg"));
        rows.push_back(std::move(row));
    }
    const std::vector<ScreenshotItemPtr> gone = await(repository->addScreenshots(std::move(rows)));
    const std::vector<ScreenshotItemPtr> kept = {add(writeImage(library, "here.png", 10, 10)),
                                                 add(root + "/gone/drawn.png", std::string(R"({"pages":[]})"))};
    int changes = 0;
    // Added after the records are in the list. It counts change events and not items, so a batch
    // removed in one go counts once.
    repository->screenshotList.addListenerChange(
        Callback<void(const ListChange<ScreenshotItemPtr>&)>([&](const ListChange<ScreenshotItemPtr>& change) {
            changes += change.isItemRemoved() ? 1 : 0;
        }));

    const std::string log = test::loggedBy([&] {
        // Only the last eight are asked for; the other 4992 must be found by the sweep itself.
        preview().call(MakePreviewScreenshotsActionParams{{gone.end() - 8, gone.end()}});
        ASSERT_TRUE(test::waitFor([&] { return repository->screenshotList.items() == kept; }));
        // The list can be right before the sweep has ended, so its end is awaited inside the
        // capture and its summary line is not missed.
        ASSERT_TRUE(test::waitFor([&] { return !preview().missingFiles().isSweeping(); }));
    });
    await(database->ready()); // after every write issued so far
    EXPECT_EQ(await(screenshotDao->getScreenshots()).size(), kept.size());
    // This is the number of batches rounded up. With a batch of 300, for example, it would be
    // (5000 + 299) / 300 = 17 removals at most, instead of 5000.
    EXPECT_LE(changes, (kGone + static_cast<int>(MissingFilesSweep::kBatch) - 1) / static_cast<int>(MissingFilesSweep::kBatch));

    std::vector<std::string> lines;
    std::istringstream text(log);
    for (std::string line; std::getline(text, line);)
        if (line.find(" debug ") == std::string::npos)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_NE(lines[0].find("warning Removed 5000 records whose files are gone"), std::string::npos) << lines[0];
}

// No request goes out, yet the path must leave the pending set: otherwise settled() would fail
// here, and the item could not be asked for again in this run.
TEST_F(MakePreviewTest, WithoutATemporaryFolderTheRequestEndsAndThePathIsFreed)
{
    appRepository->tempDirectoryObs.setValue(std::nullopt);
    const auto item = add(writeImage(library, "shot.png", 10, 10));
    const std::string log = test::loggedBy([&] {
        ask(item);
        ASSERT_TRUE(settled());
    });
    EXPECT_TRUE(requests.empty());
    EXPECT_NE(log.find("No temporary folder"), std::string::npos) << log;
}

} // namespace
} // namespace vandrel
