/*
 * Checks SettingsDAO, which keeps one text value per AppSettings key in settings_table. Each test
 * builds its own database in a new folder, writes through the DAO, then reads back through it or
 * through a second SQLite connection to the same folder. Plain writes are covered first, then
 * writes that wait together and merge into one.
 */
#include "data/settings_dao.h"

#include "data_test_support.h"

#include <SQLiteCpp/Statement.h>

#include <future>

namespace vandrel {
namespace {

using test::await;

TEST(SettingsDAO, AKeyWrittenTwiceLeavesOneRowWithTheSecondValue)
{
    const QString folder = test::tempFolder();
    SettingsDAO dao(Database::build(folder));
    EXPECT_EQ(await(dao.getSettings(AppSettings::theme)), std::nullopt);
    await(dao.setSettings(AppSettings::theme, "light"));
    await(dao.setSettings(AppSettings::theme, "dark"));
    EXPECT_EQ(await(dao.getSettings(AppSettings::theme)), QString("dark"));

    auto db = test::inspect(folder);
    SQLite::Statement rows(db, "SELECT key, value FROM settings_table");
    ASSERT_TRUE(rows.executeStep());
    EXPECT_EQ(rows.getColumn(0).getString(), "theme");
    EXPECT_EQ(rows.getColumn(1).getString(), "dark");
    // No second step means the later write replaced the row instead of adding another one.
    EXPECT_FALSE(rows.executeStep());
}

TEST(SettingsDAO, EveryKeyIsStoredUnderItsName)
{
    const QString folder = test::tempFolder();
    SettingsDAO dao(Database::build(folder));
    // These texts are the keys in the file. Changing one would leave values stored under the old
    // name out of reach.
    const std::vector<std::pair<AppSettings, std::string>> names = {
        {AppSettings::theme, "theme"},
        {AppSettings::locale, "locale"},
        {AppSettings::tempDirectory, "tempDirectory"},
        {AppSettings::screenshotDirectory, "screenshotDirectory"},
        {AppSettings::layoutConfiguration, "layoutConfiguration"},
        {AppSettings::hotKeys, "hotKeys"},
        {AppSettings::windowOptions, "windowOptions"},
        {AppSettings::colors, "colors"},
    };
    // The value contains the key's name, so two keys mixed up with each other would show in the
    // check below.
    for (const auto& [key, name] : names)
        await(dao.setSettings(key, QString::fromStdString("v-" + name)));
    auto db = test::inspect(folder);
    for (const auto& [key, name] : names) {
        SQLite::Statement row(db, "SELECT value FROM settings_table WHERE key = ?");
        row.bind(1, name);
        ASSERT_TRUE(row.executeStep()) << name;
        EXPECT_EQ(row.getColumn(0).getString(), "v-" + name);
    }
}

TEST(SettingsDAO, TextIsStoredExactlyAsGiven)
{
    SettingsDAO dao(Database::build(test::tempFolder()));
    const QString tricky = QString::fromUtf8("it's \"quoted\"; DROP TABLE settings_table; -- ünïcødé 😀\n");
    await(dao.setSettings(AppSettings::layoutConfiguration, tricky));
    EXPECT_EQ(await(dao.getSettings(AppSettings::layoutConfiguration)), tricky);
}

TEST(SettingsDAO, ARowWithoutItsValueFailsBeforeAnyStatement)
{
    const QString folder = test::tempFolder();
    SettingsDAO dao(Database::build(folder));
    EXPECT_THROW(await(dao.setSettings(SettingsTableCompanion{QString("theme"), std::nullopt})), DatabaseExcept);
    EXPECT_THROW(await(dao.setSettings(SettingsTableCompanion{std::nullopt, QString("x")})), DatabaseExcept);
    // Both calls fail ahead of their statements, so this wait makes sure the database is ready
    // before the second connection counts rows.
    await(dao.database().ready());
    auto db = test::inspect(folder);
    EXPECT_EQ(test::countRows(db, "settings_table"), 0);
}

TEST(SettingsDAO, LatestWritesWaitingTogetherBecomeOneWriteOfTheLastValue)
{
    const QString folder = test::tempFolder();
    SettingsDAO dao(Database::build(folder));
    await(dao.database().ready());
    {
        auto db = test::inspect(folder);
        db.exec("CREATE TABLE write_log (key TEXT)");
        // Logs a line per insert, replacing ones included. The final count relies on this: an
        // upsert that ends as an UPDATE would not fire an AFTER INSERT trigger.
        db.exec("CREATE TRIGGER log_write AFTER INSERT ON settings_table BEGIN "
                "INSERT INTO write_log VALUES (new.key); END");
    }

    // The database thread is busy while the values come in.
    std::promise<void> release;
    // Holds the database thread until release is set, so the three writes pile up behind it. The
    // shared future makes the lambda copyable. Awaiting a write before release.set_value() would
    // block forever.
    const ThreadReply<void> busy = dao.database().run<void>(
        [gate = release.get_future().share()](SQLite::Database&) { gate.wait(); });
    std::vector<ThreadReply<void>> writes;
    std::vector<bool> joined;
    for (const char* value : {"one", "two", "three"}) {
        bool join = false;
        writes.push_back(dao.setSettingsLatest(AppSettings::layoutConfiguration, value, &join));
        joined.push_back(join);
    }
    // The first value starts a write; the second and third find it still waiting and join it.
    EXPECT_EQ(joined, (std::vector<bool>{false, true, true}));
    release.set_value();
    // Joined calls have replies of their own, and these must complete as well.
    for (const auto& write : writes)
        await(write);
    EXPECT_EQ(await(dao.getSettings(AppSettings::layoutConfiguration)), QString("three"));

    // A value after the write ran starts a new one.
    bool join = true;
    await(dao.setSettingsLatest(AppSettings::layoutConfiguration, "four", &join));
    EXPECT_FALSE(join);
    EXPECT_EQ(await(dao.getSettings(AppSettings::layoutConfiguration)), QString("four"));

    auto db = test::inspect(folder);
    // One insert for three and one for four; the values one and two never reached the table.
    EXPECT_EQ(test::countRows(db, "write_log"), 2);
}

} // namespace
} // namespace vandrel
