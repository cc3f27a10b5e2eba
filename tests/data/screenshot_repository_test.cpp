/*
 * Checks that ScreenshotRepository keeps its observable list of items, the newest screenshot and
 * the database rows in step. The fixture shares one DAO with the repository, so a test can write
 * rows the list has not seen and can read the table without going through the list. Changes of the
 * list are recorded by a listener; tests call settle before they look at that record or clear it.
 * Updates go to listed items by path but to the table by id, a difference several tests depend on.
 */
#include "data/screenshot_repository.h"

#include "data_test_support.h"

namespace vandrel {
namespace {

using test::await;
using test::companion;

class ScreenshotRepositoryTest : public testing::Test {
protected:
    // Declared before the repository, which is built from it. Both use the same database, so rows
    // written here directly are found by the next load.
    std::shared_ptr<ScreenshotDAO> dao = std::make_shared<ScreenshotDAO>(Database::build(test::tempFolder()));
    ScreenshotRepository repository{dao};
    std::vector<ListChange<ScreenshotItemPtr>> changes;

    void SetUp() override
    {
        // Copies each change into the fixture, so a test can count the notifications and compare
        // their items after the call has finished.
        repository.screenshotList.addListenerChange(
            Callback<void(const ListChange<ScreenshotItemPtr>&)>([this](const auto& c) { changes.push_back(c); }));
    }
};

TEST_F(ScreenshotRepositoryTest, AddedRowsGetAscendingIdsInOneChangeAndTheLastIsTheNewest)
{
    const auto items = await(repository.addScreenshots({companion("/a.png"), companion("/b.png"), companion("/c.png")}));
    test::settle();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_LT(items[0]->id(), items[1]->id());
    EXPECT_LT(items[1]->id(), items[2]->id());
    EXPECT_EQ(items[2]->filePath(), "/c.png");
    // The caller gets the very items the list holds, not copies, so later updates show through the
    // returned pointers as well.
    EXPECT_EQ(repository.screenshotList.items(), items);
    EXPECT_EQ(repository.lastScreenshotObs.value(), items[2]);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].isItemAdded());
    EXPECT_EQ(changes[0].items, items);
}

TEST_F(ScreenshotRepositoryTest, AddingNothingAppendsNothingAndClearsTheLast)
{
    await(repository.addScreenshots({companion("/a.png")}));
    test::settle();
    // Drops the notification of the first add, so that the check below sees just what the empty
    // add causes.
    changes.clear();
    EXPECT_TRUE(await(repository.addScreenshots({})).empty());
    test::settle();
    // The last screenshot belongs to the latest add call, so an empty one resets it to null,
    // although /a.png is still listed.
    EXPECT_EQ(repository.lastScreenshotObs.value(), nullptr);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(repository.screenshotList.size(), 1u);
}

TEST_F(ScreenshotRepositoryTest, OlderRowsOfTheSamePathAreNotAppendedAgain)
{
    await(dao->addScreenshots({companion("/same.png")})); // an old row the list never loaded
    // The table now has two rows with this path, and a read by path finds both. The result must be
    // narrowed to the row just added.
    const auto items = await(repository.addScreenshots({companion("/same.png")}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(repository.screenshotList.size(), 1u);
}

TEST_F(ScreenshotRepositoryTest, LoadReplacesTheListByAscendingId)
{
    await(dao->addScreenshots({companion("/a.png"), companion("/b.png")}));
    await(repository.load());
    ASSERT_EQ(repository.screenshotList.size(), 2u);
    EXPECT_EQ(repository.screenshotList[0]->filePath(), "/a.png");
    EXPECT_EQ(repository.lastScreenshotObs.value(), nullptr) << "load leaves the last screenshot alone";
}

TEST_F(ScreenshotRepositoryTest, AnUpdateReachesEveryItemOfThePathAndTheRowById)
{
    await(dao->addScreenshots({companion("/twice.png"), companion("/twice.png"), companion("/other.png")}));
    await(repository.load());
    // Built from the second item, so the row carries that item's id while its path matches the
    // first two items.
    const ScreenshotTableItem row =
        ScreenshotRepository::toScreenshotTableItem(*repository.screenshotList[1]).copyWith(std::string("{}"), QString("/t.jpg"), 4, 3);
    await(repository.updateScreenshot(row));
    // Item 0 takes the new data though its row stays null, so from here on the item and its own
    // row differ.
    EXPECT_EQ(repository.screenshotList[0]->data(), std::string("{}"));
    EXPECT_EQ(repository.screenshotList[1]->thumbnail(), QString("/t.jpg"));
    EXPECT_EQ(repository.screenshotList[2]->data(), std::nullopt);
    const auto rows = await(dao->getScreenshots());
    EXPECT_EQ(rows[0].data, std::nullopt) << "only the row with the id is written";
    EXPECT_EQ(rows[1], row);
}

// A preview cleared or made reaches every item of the path, as an update does, and writes the row's
// preview columns alone: the drawing stays as the row holds it.
TEST_F(ScreenshotRepositoryTest, APreviewReachesEveryItemOfThePathAndOnlyItsColumnsOfTheRow)
{
    ScreenshotTableCompanion drawn = companion("/twice.png");
    drawn.data = std::optional<std::string>("{\"pages\":[]}");
    await(dao->addScreenshots({companion("/twice.png"), drawn, companion("/other.png")}));
    await(repository.load());
    // Listed from the drawn row, so the item holds the drawing with pages. It is kept in a
    // variable because both preview calls below start from it.
    const ScreenshotItemPtr item = repository.screenshotList[1];
    // Another writer's drawing, which the row holds and the list does not know.
    await(dao->updateScreenshot(ScreenshotRepository::toScreenshotTableItem(*item).copyWith(std::string("{}"))));

    // The item still holds the pages drawing while the row holds {}. Writing the whole item back
    // would overwrite the newer drawing, which is why the preview has an update of its own.
    EXPECT_TRUE(await(repository.updatePreview(*item, QString("/t.jpg"), PictureSize{4, 3})));
    for (const std::size_t listed : {0u, 1u}) {
        EXPECT_EQ(repository.screenshotList[listed]->thumbnail(), QString("/t.jpg"));
        EXPECT_EQ(repository.screenshotList[listed]->width(), 4);
        EXPECT_EQ(repository.screenshotList[listed]->height(), 3);
    }
    EXPECT_EQ(repository.screenshotList[2]->thumbnail(), std::nullopt);
    EXPECT_EQ(item->data(), std::string("{\"pages\":[]}"));
    auto rows = await(dao->getScreenshots());
    EXPECT_EQ(rows[0].thumbnail, std::nullopt) << "only the row with the id is written";
    EXPECT_EQ(rows[1].thumbnail, QString("/t.jpg"));
    EXPECT_EQ(rows[1].width, 4);
    EXPECT_EQ(rows[1].data, std::string("{}")) << "the drawing is not written";

    // Without a picture size, width and height stay 4 and 3 in the items and in the row; the
    // thumbnail alone becomes null.
    EXPECT_TRUE(await(repository.updatePreview(*item, std::nullopt)));
    EXPECT_EQ(repository.screenshotList[0]->thumbnail(), std::nullopt);
    EXPECT_EQ(repository.screenshotList[0]->width(), 4) << "a cleared preview keeps the size";
    rows = await(dao->getScreenshots());
    EXPECT_EQ(rows[1].thumbnail, std::nullopt);
    EXPECT_EQ(rows[1].height, 3);
    EXPECT_EQ(rows[1].data, std::string("{}"));
}

TEST_F(ScreenshotRepositoryTest, DeletingAnItemNoLongerListedStillDeletesItsRow)
{
    const auto items = await(repository.addScreenshots({companion("/a.png"), companion("/b.png")}));
    await(repository.deleteScreenshots({items[0]}));
    test::settle();
    changes.clear();
    // items[0] has already left the list. Passing it again must neither fail nor be reported, so
    // the change names items[1] alone.
    await(repository.deleteScreenshots({items[0], items[1]}));
    test::settle();
    ASSERT_EQ(changes.size(), 1u) << "one removal, for the item still listed";
    EXPECT_EQ(changes[0].items, std::vector{items[1]});
    EXPECT_TRUE(await(dao->getScreenshots()).empty());
}

TEST_F(ScreenshotRepositoryTest, ManyItemsLeaveInOneChangeOfTheList)
{
    std::vector<ScreenshotTableCompanion> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back(companion(QString("/%1.png").arg(i)));
    const auto items = await(repository.addScreenshots(std::move(rows)));
    test::settle();
    changes.clear();
    // Every other one, handed over newest first: they leave in list order.
    std::vector<ScreenshotItemPtr> leaving;
    std::vector<ScreenshotItemPtr> staying;
    // Even numbers leave and odd ones stay, 30 of each. Counting down from 59 puts both vectors in
    // reverse list order, hence the rbegin and rend in the checks below.
    for (int i = 59; i >= 0; --i)
        (i % 2 == 0 ? leaving : staying).push_back(items[static_cast<std::size_t>(i)]);
    await(repository.deleteScreenshots(leaving));
    test::settle();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].isItemRemoved());
    EXPECT_EQ(changes[0].items, std::vector<ScreenshotItemPtr>(leaving.rbegin(), leaving.rend()));
    EXPECT_EQ(repository.screenshotList.items(), std::vector<ScreenshotItemPtr>(staying.rbegin(), staying.rend()));
    EXPECT_EQ(await(dao->getScreenshots()).size(), staying.size());
    // The lookup by path has to follow the removal: a deleted path gives null, and a remaining one
    // still gives its own item although its position moved from 1 to 0.
    EXPECT_EQ(repository.getScreenshotByPath("/0.png"), nullptr);
    EXPECT_EQ(repository.getScreenshotByPath("/1.png"), items[1]);
}

TEST_F(ScreenshotRepositoryTest, AFailedBatchChangesNothing)
{
    const auto first = await(repository.addScreenshots({companion("/a.png")}));
    ScreenshotTableCompanion clash = companion("/b.png");
    clash.id = first[0]->id();
    // /c.png is valid and comes first, yet it reaches neither the list nor the last screenshot,
    // because the clash fails the batch as a whole.
    EXPECT_THROW(await(repository.addScreenshots({companion("/c.png"), clash})), DatabaseExcept);
    EXPECT_EQ(repository.screenshotList.size(), 1u);
    EXPECT_EQ(repository.lastScreenshotObs.value(), first[0]);
}

TEST_F(ScreenshotRepositoryTest, ItemsAreFoundByTheirExactPath)
{
    const auto items = await(repository.addScreenshots({companion("/a.png"), companion("/A.png")}));
    // Paths differing in case are two entries, and a trailing space makes a path unknown; nothing
    // is folded or trimmed.
    EXPECT_EQ(repository.getScreenshotByPath("/A.png"), items[1]);
    EXPECT_EQ(repository.getScreenshotByPath("/a.png "), nullptr);
    EXPECT_EQ(repository.directoryObs.value(), QString("."));
}

TEST_F(ScreenshotRepositoryTest, ThePathFindsTheFirstListedItemWhateverTheListWentThrough)
{
    await(dao->addScreenshots({companion("/twice.png"), companion("/twice.png")}));
    const auto listedAt = [this](int index) { return repository.screenshotList[static_cast<std::size_t>(index)]; };
    struct Case {
        const char* what;
        std::function<void()> change;
        QString path;
        std::function<ScreenshotItemPtr()> expected;
    };
    ScreenshotItemPtr added;
    // The cases build on each other and must run in this order. The list goes from two items of
    // /twice.png to one, then gains /new.png, loses the remaining /twice.png and is loaded again
    // with /new.png alone.
    const std::vector<Case> cases = {
        {"loaded: the first of two", [&] { await(repository.load()); }, "/twice.png", [&] { return listedAt(0); }},
        {"the first deleted: the second", [&] { await(repository.deleteScreenshots({listedAt(0)})); }, "/twice.png",
         [&] { return listedAt(0); }},
        {"added", [&] { added = await(repository.addScreenshots({companion("/new.png")}))[0]; }, "/new.png",
         [&] { return added; }},
        {"all of a path deleted", [&] { await(repository.deleteScreenshots({listedAt(0)})); }, "/twice.png",
         [] { return ScreenshotItemPtr(); }},
        {"loaded again: items made anew", [&] { await(repository.load()); }, "/new.png",
         [&] { return listedAt(0); }},
    };
    for (const Case& c : cases) {
        c.change();
        // Evaluated after the change, so listedAt(0) means the first item of the list as it is
        // now, not as it was before the step.
        const ScreenshotItemPtr expected = c.expected();
        EXPECT_EQ(repository.getScreenshotByPath(c.path), expected) << c.what;
        // An update by path reaches exactly the listed items of the path.
        if (expected) {
            // The case's text serves as the thumbnail, so each step writes a different value and
            // one left by an earlier step cannot pass the check.
            const ScreenshotTableItem row =
                ScreenshotRepository::toScreenshotTableItem(*expected).copyWith(std::nullopt, QString(c.what));
            await(repository.updateScreenshot(row));
            EXPECT_EQ(expected->thumbnail(), QString(c.what)) << c.what;
        }
    }
    EXPECT_NE(added, listedAt(0)) << "the reload made new items";
}

TEST(ScreenshotRepositoryMapping, RowsAndItemsMapFieldForField)
{
    ScreenshotTableItem row{7, 3, QDateTime::fromSecsSinceEpoch(5), "/f.png", std::string("{}"), QString("/t.jpg"), 10, 20};
    const auto item = ScreenshotRepository::toScreenshotItem(row);
    EXPECT_EQ(item->parentId(), 3);
    EXPECT_EQ(ScreenshotRepository::toScreenshotTableItem(*item), row);
    // A freshly mapped item has no listeners; mapping a row does not subscribe to anything by
    // itself.
    EXPECT_EQ(item->listenerCount(), 0u);
}

} // namespace
} // namespace vandrel
