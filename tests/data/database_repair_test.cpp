// Fault tests: a damaged app.sqlite. Each case says what it did to the file; none may leave the
// program without a working database, and none may lose what the damaged file still holds.
#include "data/database.h"
#include "data/settings_dao.h"

#include "data_test_support.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace vandrel {
namespace {

using test::await;

constexpr int kRows = 300;

// A sound file at the current version: two settings, then many screenshot rows whose documents
// fill about two rows a page, so the library spans well over a hundred pages after the settings.
void writeLibrary(const QString& folder)
{
    QDir().mkpath(folder);
    SQLite::Database db((folder + "/app.sqlite").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const TableDescription* table : DatabaseSchema::tables())
        db.exec(table->createStatement());
    db.exec(R"(INSERT INTO settings_table VALUES ('theme', 'dark'), ('locale', 'de_DE'))");
    SQLite::Statement add(db, "INSERT INTO screenshot_table (created_at, file_path, data) VALUES (?, ?, ?)");
    SQLite::Transaction transaction(db);
    for (int i = 1; i <= kRows; ++i) {
        add.reset();
        add.bind(1, 1000 + i);
        add.bind(2, "/shots/" + std::to_string(i) + ".png");
        add.bind(3, std::string(1800, char('a' + i % 26)));
        add.exec();
    }
    transaction.commit();
    db.exec("PRAGMA user_version = 7");
}

QString damagedCopy(const QString& folder)
{
    QStringList found = QDir(folder).entryList({"app.sqlite.damaged-*"}, QDir::Files);
    found.removeIf([](const QString& name) { return name.endsWith("-wal") || name.endsWith("-shm"); });
    return found.size() == 1 ? folder + "/" + found.front() : QString();
}

struct Damage {
    const char* name;
    std::function<void(QByteArray&)> apply;
    bool settingsSurvive;
    bool someRowsSurvive;
};

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.name;
}

class DamagedDatabase : public testing::TestWithParam<Damage> {};

TEST_P(DamagedDatabase, IsMovedAsideAndWhatItStillGivesIsRecovered)
{
    const Damage& damage = GetParam();
    const QString folder = test::tempFolder();
    writeLibrary(folder);
    QByteArray bytes = test::readFile(folder + "/app.sqlite");
    damage.apply(bytes);
    test::writeFile(folder + "/app.sqlite", bytes);

    auto database = Database::build(folder);
    await(database->ready());

    // The damaged file is kept byte for byte beside the new one.
    const QString kept = damagedCopy(folder);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(test::readFile(kept), bytes);

    // The new file works: a setting written now reads back.
    SettingsDAO settings(database);
    await(settings.setSettings(AppSettings::hotKeys, "[]"));
    EXPECT_EQ(await(settings.getSettings(AppSettings::hotKeys)), QString("[]"));
    EXPECT_EQ(await(settings.getSettings(AppSettings::theme)),
              damage.settingsSurvive ? std::optional<QString>("dark") : std::nullopt);

    auto notice = await(database->takeRecoveryNotice());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->damagedPath, kept);
    EXPECT_FALSE(notice->problem.empty());
    EXPECT_EQ(notice->settingsRecovered, damage.settingsSurvive ? 2 : 0);
    EXPECT_FALSE(await(database->takeRecoveryNotice())) << "the user hears of it once";

    // Recovered rows are whole and in their order; rows past the damage may be gone.
    auto db = test::inspect(folder);
    const int rows = test::countRows(db, "screenshot_table");
    EXPECT_EQ(notice->screenshotsRecovered, rows);
    if (damage.someRowsSurvive) {
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, kRows);
    } else {
        EXPECT_EQ(rows, 0);
    }
    SQLite::Statement read(db, "SELECT id, created_at, file_path, length(data) FROM screenshot_table ORDER BY id");
    while (read.executeStep()) {
        const int id = read.getColumn(0).getInt();
        EXPECT_EQ(read.getColumn(1).getInt(), 1000 + id);
        EXPECT_EQ(read.getColumn(2).getString(), "/shots/" + std::to_string(id) + ".png");
        EXPECT_EQ(read.getColumn(3).getInt(), 1800);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Injected, DamagedDatabase,
    testing::Values(
        Damage{"GarbageHeader", [](QByteArray& b) { b.replace(0, 100, QByteArray(100, 'x')); }, false, false},
        Damage{"TruncatedToAThird", [](QByteArray& b) { b.truncate(b.size() / 3); }, true, true},
        Damage{"LastPagesOverwritten",
               [](QByteArray& b) {
                   const int from = b.size() / 2 / 4096 * 4096;
                   for (int i = from; i < b.size(); ++i)
                       b[i] = char(0xA5 ^ (i * 7));
               },
               true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedDatabase, ASoundFileIsLeftAlone)
{
    const QString folder = test::tempFolder();
    writeLibrary(folder);
    auto database = Database::build(folder);
    await(database->ready());
    EXPECT_FALSE(await(database->takeRecoveryNotice()));
    EXPECT_TRUE(damagedCopy(folder).isEmpty());
    auto db = test::inspect(folder);
    EXPECT_EQ(test::countRows(db, "screenshot_table"), kRows);
}

// A file that cannot be opened for another reason (here: a folder in its place) is no damage:
// nothing is moved, and every statement fails with the reason.
TEST(DamagedDatabase, AFileThatCannotOpenIsNotMovedAside)
{
    const QString folder = test::tempFolder();
    test::blockDatabase(folder);
    auto database = Database::build(folder);
    EXPECT_THROW(await(database->ready()), DatabaseExcept);
    EXPECT_TRUE(damagedCopy(folder).isEmpty());
    EXPECT_TRUE(QFileInfo(folder + "/app.sqlite").isDir());
}

} // namespace
} // namespace vandrel
