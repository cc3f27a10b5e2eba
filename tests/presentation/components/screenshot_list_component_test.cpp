/*
 * Checks the presenter of the screenshot list without a window: how presses build the selection,
 * how records are grouped by day, and what is asked of the library and the router. Two fakes stand
 * behind the presenter and write down the calls they get, so a test sets up a selection, triggers
 * an action and then reads those lists. The selection and the library list are linked through the
 * presenter's state, and list changes arrive there with a delay, which is why some tests wait.
 * Dialog and duplicate actions are coroutines and are run to their end with awaitTask().
 */
#include "presentation/common/app_localization.h"
#include "presentation/common/translation.h"
#include "presentation/components/screenshot_list/screenshot_list_component_presenter.h"
#include "resources/asset_bundle.h"
#include "support/await_task.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <time.h>

#include <map>

namespace vandrel::test {
namespace {

// Writes requests down without carrying them out. In particular deleteScreenshots() leaves the
// list as it is, so a selection that is empty after a deletion was cleared by the presenter and
// not because records disappeared.
class FakeLibrary : public IScreenshotListComponentInteractor {
public:
    ScreenshotItemObservableList& screenshotList() override { return list; }
    QString documentsDirectory() override { return folder; }
    void deleteScreenshots(std::vector<ScreenshotItemPtr> items, bool deleteFiles) override
    {
        deleted.push_back({std::move(items), deleteFiles});
    }
    QCoro::Task<void> duplicateScreenshots(std::vector<ScreenshotItemPtr> items) override
    {
        duplicated.push_back(std::move(items));
        co_return;
    }
    void makePreviewScreenshots(std::vector<ScreenshotItemPtr> items) override { previews.push_back(std::move(items)); }

    ScreenshotItemObservableList list;
    // Relative and with a detour on purpose, so a test can see that the path is made absolute and
    // tidy before it is shown.
    QString folder = "shots/../shots";
    std::vector<std::pair<std::vector<ScreenshotItemPtr>, bool>> deleted;
    std::vector<std::vector<ScreenshotItemPtr>> duplicated;
    std::vector<std::vector<ScreenshotItemPtr>> previews;
};

// Answers a dialog at once with the prepared answer. The hook runs after the question is recorded
// and before the answer is returned, standing for what happens while the dialog is open.
class FakeRouter : public IScreenshotListComponentRouter {
public:
    QCoro::Task<std::optional<bool>> navigateDialog(DialogScreenInput<bool> input) override
    {
        asked.push_back(input);
        if (whileAsking)
            whileAsking();
        co_return answer;
    }
    void openFileExplorer(const QString& path) override { shown.push_back(path); }

    std::vector<DialogScreenInput<bool>> asked;
    // Empty until a test sets it, which is the same as a dismissed dialog.
    std::optional<bool> answer;
    std::function<void()> whileAsking;
    QStringList shown;
};

// Five records in library order a..e, created a minute apart (a first), so the display order,
// newest first, is e d c b a.
class ScreenshotListTest : public ::testing::Test {
public:
    ScreenshotListTest()
    {
        const QDateTime start(QDate(2026, 3, 3), QTime(10, 0));
        for (int i = 0; i < 5; ++i)
            records[QChar('a' + i)] = record(QString("/shots/%1.png").arg(QChar('a' + i)), start.addSecs(60 * i));
        std::vector<ScreenshotItemPtr> all;
        // The map is ordered by letter, so the library order is a to e.
        for (const auto& [name, item] : records)
            all.push_back(item);
        library->list.setValue(all);
        ScreenshotListComponentConfiguration configuration;
        // The state watches the same list that the fake library returns, so removing a record
        // there reaches the selection.
        configuration.state = std::make_shared<ScreenshotListComponentState>(library->list);
        configuration.interactor = library;
        configuration.router = router;
        configuration.input.onOpen = [this](const ScreenshotItemPtr& item) { opened.push_back(item); };
        presenter = std::make_unique<ScreenshotListComponentPresenter>(std::move(configuration));
    }

    // Static and public, so the grouping tests can make records without this fixture.
    static ScreenshotItemPtr record(const QString& path, const QDateTime& createdAt)
    {
        ScreenshotItem::Fields fields;
        fields.filePath = path;
        fields.createdAt = createdAt;
        return std::make_shared<ScreenshotItem>(fields);
    }

    // The selection in insertion order, as letters.
    QString selected() const
    {
        QString names;
        // The letter is the file's base name: "/shots/a.png" gives "a".
        for (const ScreenshotItemPtr& item : presenter->state->selection.items())
            names += QFileInfo(item->filePath()).baseName();
        return names;
    }

    void press(const QString& names, bool control = false, bool shift = false)
    {
        // Each letter is a press of its own with the same modifiers, so several letters add up
        // with Ctrl, while plain presses leave just the last one.
        for (QChar name : names)
            presenter->onItemPressed(records.at(name), control, shift);
    }

    std::map<QChar, ScreenshotItemPtr> records;
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeRouter> router = std::make_shared<FakeRouter>();
    std::vector<ScreenshotItemPtr> opened;
    // Declared last and so destroyed first, while the fakes and the vector its callback writes to
    // still exist.
    std::unique_ptr<ScreenshotListComponentPresenter> presenter;
};

TEST_F(ScreenshotListTest, PressesWithAndWithoutModifiers)
{
    struct Case {
        const char* what;
        std::function<void(ScreenshotListTest&)> before;
        QChar pressed;
        bool control;
        bool shift;
        QString expected;
    };
    // Ranges follow the display order e d c b a. With d pressed first, Shift on b covers d, c and
    // b, so "dcb" is expected; the letters show the order in which records were added, not their
    // place in the library.
    const std::vector<Case> cases = {
        {"a plain press selects the record alone", [](auto& t) { t.press("ab", true); }, 'c', false, false, "c"},
        {"Shift with nothing selected selects the record alone", [](auto&) {}, 'c', false, true, "c"},
        {"Shift adds the range in display order", [](auto& t) { t.press("d"); }, 'b', false, true, "dcb"},
        {"Shift on the selected last member removes just it", [](auto& t) { t.press("b"); t.press("d", true); },
         'd', false, true, "b"},
        {"Ctrl+Shift toggles the record alone", [](auto& t) { t.press("a"); }, 'c', true, true, "ac"},
        {"Ctrl removes a selected record", [](auto& t) { t.press("a"); t.press("c", true); }, 'a', true, false, "c"},
        // After Ctrl+A the anchor is the library's last record (e, first in display order): the
        // range from e to b is removed.
        {"Shift after Ctrl+A removes the range up to the library's last record",
         [](auto& t) { t.presenter->onSelectAll(); }, 'b', false, true, "a"},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so the selection left by the previous one is cleared first.
        presenter->onBackgroundPressed();
        c.before(*this);
        presenter->onItemPressed(records.at(c.pressed), c.control, c.shift);
        EXPECT_EQ(selected(), c.expected) << c.what;
    }
}

TEST_F(ScreenshotListTest, TheNextShiftRangesFromTheLastRecordAdded)
{
    press("d");
    press("b", false, true); // adds d c b: b is the anchor now
    press("a", false, true);
    EXPECT_EQ(selected(), "dcba");
    presenter->onBackgroundPressed();
    press("b");
    press("d", false, true); // adds c d, in display order: c is the last added
    // From c up to e the display order holds e, d and c. Two of them are already selected, so e
    // alone is added, at the end.
    press("e", false, true);
    EXPECT_EQ(selected(), "bdce") << "from c to e: d is kept where it was";
}

TEST_F(ScreenshotListTest, RecordsLeavingTheLibraryLeaveTheSelection)
{
    press("d");
    press("b", true);
    // The list tells its listeners once per burst of changes, after the burst.
    library->list.removeAll({records.at('b')});
    // Right after removeAll() the selection may still hold the record, so this waits for the
    // notification instead of checking at once.
    EXPECT_TRUE(waitFor([&] { return selected() == "d"; })) << selected().toStdString();
    library->list.removeAll({records.at('d')});
    EXPECT_TRUE(waitFor([&] { return selected().isEmpty(); })) << selected().toStdString();
    press("a", false, true);
    EXPECT_EQ(selected(), "a") << "with the anchor gone, Shift selects the record alone";
}

TEST(ScreenshotListGroupsTest, NewestFirstByLocalDayAndSameMomentInReverseLibraryOrder)
{
    const QDateTime late(QDate(2026, 3, 3), QTime(23, 59));
    const QDateTime early(QDate(2026, 3, 4), QTime(0, 1));
    const auto a = ScreenshotListTest::record("a", late);
    const auto b = ScreenshotListTest::record("b", early);
    const auto c = ScreenshotListTest::record("c", early);
    // One hour before a, so 22:59 on the same day: behind a, but in its group.
    const auto d = ScreenshotListTest::record("d", late.addSecs(-3600));
    // a and b are two minutes apart but on either side of midnight, so they fall into different
    // groups. b and c share a moment, and c comes first because it is later in the library.
    const std::vector<ScreenshotDayGroup> groups = ScreenshotListComponentState::groupsOf({a, b, c, d});
    ASSERT_EQ(groups.size(), 2u);
    // A group's day is its local midnight.
    EXPECT_EQ(groups[0].day, QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    EXPECT_EQ(groups[0].items, (std::vector<ScreenshotItemPtr>{c, b}));
    EXPECT_EQ(groups[1].day, QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
    EXPECT_EQ(groups[1].items, (std::vector<ScreenshotItemPtr>{a, d}));
    EXPECT_TRUE(ScreenshotListComponentState::groupsOf({}).empty());
}

// The process's time zone, while it lives.
class TimeZoneScope {
public:
    // The old value is saved by the initializers, before the body overwrites it.
    explicit TimeZoneScope(const char* zone) : before_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // Tells the C library to read TZ again; changing the variable alone need not affect local
        // times.
        tzset();
    }
    ~TimeZoneScope()
    {
        // qgetenv() gives an empty result both for an unset and for an empty variable, so the flag
        // decides whether to restore or to remove it.
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray before_;
    bool had_;
};

TEST(ScreenshotListGroupsTest, TheHourThatRepeatsWhenTheClocksGoBackIsOrderedByTheInstant)
{
    if (!QFileInfo::exists("/usr/share/zoneinfo/Europe/Berlin"))
        GTEST_SKIP() << "no time zone data";
    TimeZoneScope berlin("Europe/Berlin");
    // On 26 October 2025 at 01:00 UTC the clocks went back from 03:00 summer time to 02:00.
    const qint64 change = QDateTime(QDate(2025, 10, 26), QTime(1, 0), Qt::UTC).toSecsSinceEpoch();
    const auto at = [](qint64 utc) { return QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime); };
    const auto morning = ScreenshotListTest::record("morning", at(change - 3 * 3600)); // 00:00 summer time
    const auto summer = ScreenshotListTest::record("summer", at(change - 20 * 60));    // 02:40 summer time
    const auto winter = ScreenshotListTest::record("winter", at(change + 10 * 60));    // 02:10 winter time
    const auto evening = ScreenshotListTest::record("evening", at(change + 20 * 3600)); // 21:00 winter time
    // Makes sure the zone really took effect and the trap is there: by the clock on the wall
    // summer looks later than winter, although it is 30 minutes earlier. Sorting by local time
    // would swap the two.
    ASSERT_EQ(summer->createdAt().time(), QTime(2, 40));
    ASSERT_EQ(winter->createdAt().time(), QTime(2, 10));
    const std::vector<ScreenshotItemPtr> newestFirst{evening, winter, summer, morning};

    const std::vector<ScreenshotDayGroup> groups = ScreenshotListComponentState::groupsOf({summer, evening, morning, winter});
    // All four fall on the same local day, despite its extra hour.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].items, newestFirst) << "sorted as a whole";

    // Placed one by one as they join the library.
    ScreenshotItemObservableList library;
    // The model is attached while the list is still empty, so the records reach it as additions
    // and not as a ready list to sort.
    ScreenshotListModel rows(library);
    for (const ScreenshotItemPtr& item : {summer, evening, morning, winter})
        library.add(item);
    // Lets the list's delayed notification reach the model before its rows are read.
    settle();
    std::vector<ScreenshotItemPtr> shown;
    // The records of the single day start at row 1; row 0 is not one of them.
    for (int row = 1; row < rows.rowCount(); ++row)
        shown.push_back(rows.entry(row).item);
    EXPECT_EQ(shown, newestFirst) << "placed record by record";
}

class ScreenshotListDeleteTest : public ScreenshotListTest {
protected:
    ScreenshotListDeleteTest()
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from its function, which a
        // constructor does not allow.
        EXPECT_TRUE(loadAppAssets());
        // Points into the localization member, so it is valid as long as the fixture.
        texts = &localization.translationOf(Locale{"en", std::nullopt});
    }
    AppLocalization localization;
    const Translation* texts = nullptr;
};

// Delete (the trash button is off then, but the Delete key reaches the list) with no record chosen
// has nothing to ask about: no question, nothing deleted.
TEST_F(ScreenshotListDeleteTest, NothingSelectedAsksNothingAndDeletesNothing)
{
    // With this answer a question asked by mistake would lead to a deletion, and both checks below
    // would fail.
    router->answer = true;
    awaitTask(presenter->onTrashPressed(*texts));
    EXPECT_TRUE(router->asked.empty());
    EXPECT_TRUE(library->deleted.empty());
}

TEST_F(ScreenshotListDeleteTest, TheQuestionNamesTheCountAndOffersDeleteKeepFileAndCancel)
{
    press("c");
    // The answer is the value of the chosen button, so false stands for the second one: remove
    // from the history, keep the file.
    router->answer = false;
    awaitTask(presenter->onTrashPressed(*texts));
    ASSERT_EQ(router->asked.size(), 1u);
    const DialogScreenInput<bool>& question = router->asked.front();
    EXPECT_EQ(question.title, "Delete confirm");
    EXPECT_EQ(question.message, "Delete 1 screenshot from disk?");
    ASSERT_EQ(question.buttons.size(), 3u);
    EXPECT_EQ(question.buttons[0].text, "Delete");
    EXPECT_TRUE(question.buttons[0].isPrimary);
    EXPECT_EQ(question.buttons[0].value, true);
    EXPECT_EQ(question.buttons[1].text, "Keep file, delete from history");
    EXPECT_EQ(question.buttons[1].value, false);
    EXPECT_FALSE(question.buttons[1].isPrimary);
    EXPECT_EQ(question.buttons[2].text, "Cancel");
    // Cancel has no value, so it comes back just like a dismissed dialog.
    EXPECT_EQ(question.buttons[2].value, std::nullopt);
    ASSERT_EQ(library->deleted.size(), 1u);
    EXPECT_EQ(library->deleted[0].first, std::vector<ScreenshotItemPtr>{records.at('c')});
    EXPECT_FALSE(library->deleted[0].second) << "kept on disk";
}

TEST_F(ScreenshotListDeleteTest, TheSelectionWhenAskedIsDeletedAndClearedADismissalKeepsIt)
{
    press("c");
    // No answer has been set yet, so this question counts as dismissed.
    awaitTask(presenter->onTrashPressed(*texts));
    EXPECT_EQ(router->asked.back().message, "Delete 1 screenshot from disk?");
    EXPECT_TRUE(library->deleted.empty()) << "dismissed";
    EXPECT_EQ(selected(), "c");

    press("a", true);
    router->answer = true;
    // A plain press during the question replaces the selection with e. The deletion must still
    // take c and a, as named in the question, so the records have to be collected before the
    // dialog is awaited.
    router->whileAsking = [this] { press("e"); };
    awaitTask(presenter->onTrashPressed(*texts));
    ASSERT_EQ(library->deleted.size(), 1u);
    EXPECT_EQ(library->deleted[0].first, (std::vector<ScreenshotItemPtr>{records.at('c'), records.at('a')}));
    EXPECT_TRUE(library->deleted[0].second);
    // Empty even though e was selected during the question.
    EXPECT_EQ(selected(), "");
}

TEST_F(ScreenshotListTest, FolderDuplicateOpenAndPreviewRequests)
{
    // With nothing selected the documents folder is shown; with a selection, the file of the
    // record selected first, here d.
    presenter->onFolderPressed();
    press("d");
    press("b", true);
    presenter->onFolderPressed();
    EXPECT_EQ(router->shown, (QStringList{QDir("shots").absolutePath(), "/shots/d.png"}));

    awaitTask(presenter->onDuplicatePressed());
    ASSERT_EQ(library->duplicated.size(), 1u);
    EXPECT_EQ(library->duplicated[0], (std::vector<ScreenshotItemPtr>{records.at('d'), records.at('b')}));
    // Unlike a deletion, duplicating leaves the selection as it was.
    EXPECT_EQ(selected(), "db");

    presenter->onItemDoublePressed(records.at('a'));
    EXPECT_EQ(opened, std::vector<ScreenshotItemPtr>{records.at('a')});

    const ScreenshotItemPtr& a = records.at('a');
    presenter->requestThumbnail(a); // no preview at all
    a->setThumbnail("/previews/a.png");
    a->setWidth(0);
    // The height is usable, so the zero width alone makes the next request go through.
    a->setHeight(10);
    presenter->requestThumbnail(a); // no width
    a->setWidth(20);
    presenter->requestThumbnail(a); // a usable preview: nothing asked
    // Three requests but two calls: the third found a preview with both sizes set.
    EXPECT_EQ(library->previews.size(), 2u);
}

} // namespace
} // namespace vandrel::test
