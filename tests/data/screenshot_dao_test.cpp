/*
 * Runs ScreenshotDAO against a real database in a temporary folder and checks what it stores,
 * reads, updates and deletes. Rows go in as companions, where a field may stay unset, and come
 * back as table items by ascending id. A DAO call gives a reply that await turns into its value or
 * its exception, so the steps of a test follow strictly one after another. googletest builds the
 * fixture anew for each test, which therefore starts with an empty table.
 */
#include "data/screenshot_dao.h"
#include "data/settings_table_item.h"

#include "data_test_support.h"

namespace vandrel {
namespace {

using test::await;
using test::companion;

class ScreenshotDAOTest : public testing::Test {
protected:
    // Must stay above database and dao: members are initialised in declaration order, and each of
    // these is built from the one before it.
    QString folder = test::tempFolder();
    std::shared_ptr<Database> database = Database::build(folder);
    ScreenshotDAO dao{database};
};

TEST_F(ScreenshotDAOTest, InsertedRowsGetAscendingIdsAndReadBackAsWritten)
{
    ScreenshotTableCompanion full = companion("/shots/c.png");
    full.thumbnail = std::optional<QString>("/tmp/c.jpg");
    full.width = std::optional<std::int64_t>(300);
    full.height = std::optional<std::int64_t>(200);
    const auto ids = await(dao.addScreenshots({companion("/shots/a.png"), companion("/shots/b.png"), full}));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);

    const auto rows = await(dao.getScreenshots());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, ids[0]);
    EXPECT_EQ(rows[0].filePath, "/shots/a.png");
    EXPECT_EQ(rows[0].parentId, std::nullopt);
    EXPECT_EQ(rows[0].data, std::nullopt);
    EXPECT_EQ(rows[0].thumbnail, std::nullopt);
    EXPECT_EQ(rows[0].width, std::nullopt);
    EXPECT_EQ(rows[2].thumbnail, QString("/tmp/c.jpg"));
    EXPECT_EQ(rows[2].width, 300);
    EXPECT_EQ(rows[2].height, 200);
    EXPECT_EQ(rows[2].createdAt, QDateTime::fromSecsSinceEpoch(1700000000));
    // QDateTime compares instants, so the check above would pass for a UTC value too; local time
    // needs a check of its own.
    EXPECT_EQ(rows[2].createdAt.timeSpec(), Qt::LocalTime);
}

TEST_F(ScreenshotDAOTest, CreationTimeKeepsWholeSeconds)
{
    // Time is stored as an integer count of seconds, so the 750 ms are lost: 12:00:00.750 goes in
    // and 12:00:00.000 comes back.
    const QDateTime noon(QDate(2025, 4, 5), QTime(12, 0, 0, 750));
    ScreenshotTableCompanion row = companion("/a.png");
    row.createdAt = noon;
    await(dao.addScreenshots({row}));
    const auto rows = await(dao.getScreenshots());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].createdAt, QDateTime(QDate(2025, 4, 5), QTime(12, 0, 0)));
    auto db = test::inspect(folder);
    EXPECT_EQ(db.execAndGet("SELECT typeof(created_at) FROM screenshot_table").getString(), "integer");
}

TEST_F(ScreenshotDAOTest, ARowWithoutPathOrTimeFailsTheWholeBatchBeforeAnyStatement)
{
    ScreenshotTableCompanion noPath;
    noPath.createdAt = QDateTime::currentDateTime();
    ScreenshotTableCompanion noTime;
    noTime.filePath = QString("/b.png");
    // Each batch opens with a complete row, so the empty table at the end shows that /a.png was
    // not stored ahead of the incomplete one.
    EXPECT_THROW(await(dao.addScreenshots({companion("/a.png"), noPath})), DatabaseExcept);
    EXPECT_THROW(await(dao.addScreenshots({companion("/a.png"), noTime})), DatabaseExcept);
    EXPECT_TRUE(await(dao.getScreenshots()).empty());
}

TEST_F(ScreenshotDAOTest, AFailingRowRollsBackTheWholeBatch)
{
    const auto ids = await(dao.addScreenshots({companion("/a.png")}));
    ScreenshotTableCompanion clash = companion("/c.png");
    clash.id = ids[0]; // the primary key is taken
    // /b.png precedes the clash and has no conflict of its own; that it is missing afterwards
    // shows the batch is one transaction.
    EXPECT_THROW(await(dao.addScreenshots({companion("/b.png"), clash})), DatabaseExcept);
    const auto rows = await(dao.getScreenshots());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filePath, "/a.png");
}

TEST_F(ScreenshotDAOTest, UpdateWritesEveryColumnOfTheRowWithThatId)
{
    const auto ids = await(dao.addScreenshots({companion("/a.png"), companion("/b.png")}));
    auto rows = await(dao.getScreenshots());
    // The arguments are data, thumbnail, width and height. The id is carried over from rows[1],
    // and it alone picks the row to update.
    ScreenshotTableItem changed = rows[1].copyWith(std::string("{\"pages\":[]}"), QString("/p.jpg"), 10, 20);
    EXPECT_TRUE(await(dao.updateScreenshot(changed)));
    rows = await(dao.getScreenshots());
    EXPECT_EQ(rows[1], changed);
    EXPECT_EQ(rows[0].data, std::nullopt) << "other rows stay";

    // An empty optional of the column's own type is a value and writes NULL, while the omitted
    // width and height keep their 10 and 20.
    await(dao.updateScreenshot(changed.copyWith(std::optional<std::string>(), std::optional<QString>())));
    rows = await(dao.getScreenshots());
    EXPECT_EQ(rows[1].data, std::nullopt);
    EXPECT_EQ(rows[1].thumbnail, std::nullopt);
    EXPECT_EQ(rows[1].width, 10);

    // A deleted row takes nothing, and says so.
    await(dao.deleteScreenshots({ids[1]}));
    EXPECT_FALSE(await(dao.updateScreenshot(changed)));
    EXPECT_EQ(await(dao.getScreenshots()).size(), 1u);
}

TEST_F(ScreenshotDAOTest, LongListsAreBoundInChunks)
{
    // Two full chunks and a remainder of 7, so a list of this length has to be split and its last
    // part is not full.
    const std::size_t count = ScreenshotDAO::inChunk * 2 + 7;
    std::vector<ScreenshotTableCompanion> rows;
    std::vector<QString> paths;
    for (std::size_t i = 0; i < count; ++i) {
        // Quotes and SQL in a path are only ever data.
        paths.push_back(QString("/shots/it's \"%1\"); DROP TABLE screenshot_table; --.png").arg(i));
        rows.push_back(companion(paths.back()));
    }
    const auto ids = await(dao.addScreenshots(rows));
    ASSERT_EQ(ids.size(), count);

    const auto byPath = await(dao.getScreenshotsByPaths(paths));
    ASSERT_EQ(byPath.size(), count);
    EXPECT_EQ(byPath.front().filePath, paths.front());
    EXPECT_EQ(byPath.back().filePath, paths.back());

    // Leaves out the first three and the last two ids. That is 2 * inChunk + 2 of them, still more
    // than two chunks hold.
    std::vector<std::int64_t> some(ids.begin() + 3, ids.end() - 2);
    const auto byId = await(dao.getScreenshotsByIds(some));
    ASSERT_EQ(byId.size(), some.size());
    EXPECT_EQ(byId.front().id, some.front());

    await(dao.deleteScreenshots(some));
    const auto left = await(dao.getScreenshots());
    ASSERT_EQ(left.size(), 5u);
    // The five rows left are ids 0, 1, 2, count - 2 and count - 1 of the batch, so index 3 is the
    // first one behind the deleted range.
    EXPECT_EQ(left[3].id, ids[ids.size() - 2]);
}

TEST_F(ScreenshotDAOTest, TheUuidsOfTheStoredDrawingsAreFoundInTheirText)
{
    const std::string a = "0f8c2d4e-1a2b-4c3d-8e9f-001122334455";
    const std::string b = "ABCDEF01-2345-4678-9ABC-DEF012345678";
    const std::string c = "12345678-9abc-4def-8123-456789abcdef";
    std::vector<ScreenshotTableCompanion> rows;
    // The second text has no separator between b and c, so the search must go on right behind a
    // match. The third is 35 characters instead of 36. The fourth has an underscore in place of
    // the first dash, then a g where a hex digit belongs. A row without data adds nothing.
    for (const std::optional<std::string>& data :
         {std::optional<std::string>(R"({"image":"/home/u/.local/share/vandrel/temp/)" + a + R"("})"),
          std::optional<std::string>(b + c + "-" + a), // back to back, upper case
          std::optional<std::string>("0f8c2d4e-1a2b-4c3d-8e9f-00112233445"), // one digit short at the end
          std::optional<std::string>("0f8c2d4e_1a2b-4c3d-8e9f-001122334455 g0f8c2d4-1a2b-4c3d-8e9f-001122334455"),
          std::optional<std::string>(), std::optional<std::string>("")}) {
        ScreenshotTableCompanion row = companion("/shots/a.png");
        row.data = data;
        rows.push_back(row);
    }
    await(dao.addScreenshots(rows));
    const QSet<QString> uuids = await(dao.getDrawingUuids());
    // The id a stands in two of the texts but once in the set, and the upper case b comes back in
    // lower case.
    EXPECT_EQ(uuids, (QSet<QString>{QString::fromStdString(a), QString::fromStdString(b).toLower(), QString::fromStdString(c)}));
}

TEST_F(ScreenshotDAOTest, ReadingBackByPathFindsOlderRowsOfThatPathToo)
{
    await(dao.addScreenshots({companion("/same.png"), companion("/other.png")}));
    await(dao.addScreenshots({companion("/same.png")}));
    // Paths are not unique in the table, so a caller that wants just the rows it added cannot tell
    // them by path alone.
    EXPECT_EQ(await(dao.getScreenshotsByPaths({"/same.png"})).size(), 2u);
}

TEST(ScreenshotTableItem, TextFormAndCopy)
{
    ScreenshotTableItem item;
    item.id = 4;
    item.createdAt = QDateTime(QDate(2025, 4, 5), QTime(9, 3, 7));
    item.filePath = "/a.png";
    item.width = 8;
    EXPECT_EQ(item.toString(), "ScreenshotTableItem(id: 4, parentId: null, createdAt: 2025-04-05 09:03:07.000, "
                               "filePath: /a.png, data: null, thumbnail: null, width: 8, height: null)");
    // A plain nullopt leaves a field as it is, while an empty optional of the field's type clears
    // it: width goes from 8 to null.
    const ScreenshotTableItem copy = item.copyWith(std::nullopt, QString("/t.jpg"), std::optional<std::int64_t>());
    EXPECT_EQ(copy.thumbnail, QString("/t.jpg"));
    EXPECT_EQ(copy.width, std::nullopt);
    EXPECT_EQ(copy.filePath, item.filePath);
    EXPECT_NE(copy, item);
    EXPECT_EQ(item.copyWith(), item);
    // Equal items must have equal hashes, or unordered containers would hold them twice.
    EXPECT_EQ(std::hash<ScreenshotTableItem>()(item.copyWith()), std::hash<ScreenshotTableItem>()(item));
    EXPECT_EQ((SettingsTableItem{"theme", "dark"}).toString(), "SettingsTableItem(key: theme, value: dark)");
}

} // namespace
} // namespace vandrel
