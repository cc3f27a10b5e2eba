/*
 * Checks how a Database creates, migrates, shares, drains and refuses its file, using SQLite files
 * on disk in temporary folders. A typical case prepares the folder by hand or through a raw
 * connection, opens it with Database::build, awaits ready() and then reads what was stored through
 * a second connection from test::inspect. The await has to come first, because the statements run
 * on the server's thread and not on the test's. Handles built for one folder share a server, so a
 * case that looks at a closed or reopened file must first let go of its handles. Failures are
 * compared as DatabaseUnavailable values, and folder listings taken before and after show whether
 * an open left anything behind.
 */
#include "data/database.h"
#include "data/settings_dao.h"

#include "data_test_support.h"

#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace vandrel {
namespace {

using test::await;

// Compared as text with sqlite_master, so spaces, quotes and column order all count. The literals
// are joined without a separator, which is why the first two end in a space after the comma. Both
// the fresh and the migrated table must match it.
const std::string kScreenshotTableSql =
    R"(CREATE TABLE "screenshot_table" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "parent_id" INTEGER NULL, )"
    R"("created_at" INTEGER NOT NULL, "file_path" TEXT NOT NULL, "data" TEXT NULL, "thumbnail" TEXT NULL, )"
    R"("width" INTEGER NULL, "height" INTEGER NULL))";

TEST(Database, FreshFileHasTheThreeTablesWithTheirExactTextAtVersion7)
{
    // Nothing here makes these two levels, so the open has to create them itself.
    const QString folder = test::tempFolder() + "/docs/nested";
    auto database = Database::build(folder);
    await(database->ready());
    EXPECT_TRUE(QFileInfo::exists(folder + "/app.sqlite"));

    auto db = test::inspect(folder);
    // AUTOINCREMENT makes SQLite add its own sqlite_sequence table, which the name filter leaves
    // out. Ordering by rowid gives the order of creation, so the comparison below also fixes the
    // order in which the tables are made.
    SQLite::Statement query(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    std::vector<std::pair<std::string, std::string>> tables;
    while (query.executeStep())
        tables.emplace_back(query.getColumn(0).getString(), query.getColumn(1).getString());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"settings_table", R"(CREATE TABLE "settings_table" ("key" TEXT NOT NULL UNIQUE, "value" TEXT NOT NULL))"},
        {"analytics_table",
         R"(CREATE TABLE "analytics_table" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "value" TEXT NOT NULL))"},
        {"screenshot_table", kScreenshotTableSql},
    };
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 7);
    // WAL mode is stored in the file itself, so this second connection sees what the server's
    // connection chose.
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

// A file left by an older version, with a settings row and, where the version had one, a library row.
void writeOldFile(const QString& folder, int version)
{
    QDir().mkpath(folder);
    SQLite::Database db((folder + "/app.sqlite").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(R"(CREATE TABLE settings_table (key TEXT NOT NULL UNIQUE, value TEXT NOT NULL))");
    db.exec(R"(INSERT INTO settings_table VALUES ('theme', 'dark'))");
    // The layouts build on each other: version 1 has settings alone, version 2 adds analytics, and
    // from version 3 on there is a library with two rows.
    if (version >= 2)
        db.exec(R"(CREATE TABLE analytics_table (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, value TEXT NOT NULL))");
    if (version >= 3) {
        // An older library table layout.
        db.exec(R"(CREATE TABLE screenshot_table (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, created_at INTEGER NOT NULL, file_path TEXT NOT NULL))");
        // The ids are left to SQLite and become 1 and 2, so id 2 is '/old/b.png' with creation
        // time 2. The migration test looks that row up by its id.
        db.exec(R"(INSERT INTO screenshot_table (created_at, file_path) VALUES (1, '/old/a.png'), (2, '/old/b.png'))");
    }
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

// One starting version and what the file must look like after a single open by the current
// program.
struct MigrationCase {
    int version;
    // True where an upgrade has library rows to lose. The test then also opens the backup and
    // expects both rows and the old version number in it.
    bool backupExpected;
    // Either 0 or 2. The value 2 also switches on the check that the second row kept its id, path
    // and time.
    int screenshotRowsAfter;
    // Differs from the current version 7 just for a newer file, which keeps its own number.
    int versionAfter;
};

// GoogleTest finds this through the argument's namespace and prints the case with it; otherwise a
// failure would show the struct as raw bytes.
void PrintTo(const MigrationCase& c, std::ostream* os)
{
    *os << "from version " << c.version;
}

class DatabaseMigration : public testing::TestWithParam<MigrationCase> {};

TEST_P(DatabaseMigration, CarriesTheLibraryAndKeepsSettingsAndABackup)
{
    const MigrationCase c = GetParam();
    const QString folder = test::tempFolder();
    writeOldFile(folder, c.version);
    {
        // The inner scope drops the only handle, so the server has finished with the file before
        // the checks below open it.
        auto database = Database::build(folder);
        await(database->ready());
    }
    auto db = test::inspect(folder);
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), c.versionAfter);
    EXPECT_EQ(db.execAndGet("SELECT value FROM settings_table WHERE key = 'theme'").getString(), "dark");
    EXPECT_TRUE(db.tableExists("analytics_table"));
    // Versions 1 and 2 had no library table, so a count of 0 also proves that the migration made
    // one: counting in a missing table would throw.
    EXPECT_EQ(test::countRows(db, "screenshot_table"), c.screenshotRowsAfter);
    if (c.screenshotRowsAfter == 2) {
        EXPECT_EQ(db.execAndGet("SELECT file_path FROM screenshot_table WHERE id = 2").getString(), "/old/b.png");
        EXPECT_EQ(db.execAndGet("SELECT created_at FROM screenshot_table WHERE id = 2").getInt(), 2);
    }

    const QString backup = folder + "/app.sqlite.v" + QString::number(c.version) + ".bak";
    EXPECT_EQ(QFileInfo::exists(backup), c.backupExpected);
    if (c.backupExpected) {
        // Opened read-only, so that looking at the backup cannot change it.
        SQLite::Database old(backup.toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(test::countRows(old, "screenshot_table"), 2) << "the backup holds the library as it was";
        EXPECT_EQ(old.execAndGet("PRAGMA user_version").getInt(), c.version);
    }
}

// Versions 1 and 2 have no library and need no backup; 3, 5 and 6 are upgraded with one. Version 7
// is current and 8 is newer, so neither is migrated nor backed up, and both keep their two rows.
INSTANTIATE_TEST_SUITE_P(Versions, DatabaseMigration,
                         testing::Values(MigrationCase{1, false, 0, 7}, MigrationCase{2, false, 0, 7},
                                         MigrationCase{3, true, 2, 7}, MigrationCase{5, true, 2, 7},
                                         MigrationCase{6, true, 2, 7}, MigrationCase{7, false, 2, 7},
                                         MigrationCase{8, false, 2, 8}),
                         [](const auto& info) { return "FromVersion" + std::to_string(info.param.version); });

TEST(DatabaseMigration, AMigratedScreenshotTableHasTheCurrentColumns)
{
    const QString folder = test::tempFolder();
    // The version 5 file has three unquoted columns in its library table, so the exact text
    // expected below can come only from a table in the new layout.
    writeOldFile(folder, 5);
    auto database = Database::build(folder);
    await(database->ready());
    auto db = test::inspect(folder);
    EXPECT_EQ(db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'screenshot_table'").getString(),
              kScreenshotTableSql);
}

// Older layouts had fewer columns and looser values: the columns that exist map across, the others
// take their defaults, and only a row without a file path is left out.
TEST(DatabaseMigration, RowsOfAnOlderLayoutComeAcrossColumnByColumn)
{
    const QString folder = test::tempFolder();
    {
        SQLite::Database db((folder + "/app.sqlite").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(R"(CREATE TABLE settings_table (key TEXT NOT NULL UNIQUE, value TEXT NOT NULL))");
        db.exec(R"(CREATE TABLE analytics_table (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, value TEXT NOT NULL))");
        // Most columns have no type here, so SQLite stores whatever it is given, text in
        // created_at included. The columns parent_id, data and height are missing and must come
        // out null, while legacy has no place in the new table.
        db.exec(R"(CREATE TABLE screenshot_table (id INTEGER PRIMARY KEY AUTOINCREMENT, created_at, file_path, thumbnail, width, legacy TEXT))");
        db.exec(R"(INSERT INTO screenshot_table VALUES (4, 100, '/s/a.png', '/t/a.jpg', 640, 'x'))");
        // Every loose value in one row: 'yesterday' is no time, 17 is no thumbnail path and 'wide'
        // is no width. The row still has a file path, so it must come across with the current time
        // and null for the other two.
        db.exec(R"(INSERT INTO screenshot_table VALUES (9, 'yesterday', '/s/b.png', 17, 'wide', NULL))");
        db.exec(R"(INSERT INTO screenshot_table VALUES (12, 300, NULL, NULL, NULL, NULL))");
        // A fractional time is rounded and not cut off: 400.6 is expected as 401.
        db.exec(R"(INSERT INTO screenshot_table VALUES (15, 400.6, '/s/c.png', NULL, 800, NULL))");
        db.exec("PRAGMA user_version = 4");
    }
    // Taken before the migration as a lower bound, since the exact second at which it fills in a
    // missing time cannot be known.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    {
        auto database = Database::build(folder);
        await(database->ready());
    }
    auto db = test::inspect(folder);
    SQLite::Statement rows(db, "SELECT id, created_at, file_path, data, thumbnail, width, height FROM screenshot_table ORDER BY id");
    std::vector<std::string> seen;
    while (rows.executeStep()) {
        std::string line;
        // Writes NULL as the word null, so that it differs from an empty string. Row 4 becomes
        // "4|100|/s/a.png|null|/t/a.jpg|640|null".
        for (int i = 0; i < 7; ++i)
            line += (i ? "|" : "") + (rows.getColumn(i).isNull() ? std::string("null") : rows.getColumn(i).getString());
        seen.push_back(line);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "4|100|/s/a.png|null|/t/a.jpg|640|null");
    // A creation time that is no number becomes the time of the migration.
    EXPECT_GE(db.execAndGet("SELECT created_at FROM screenshot_table WHERE id = 9").getInt64(), before);
    // Compares from the path onwards, because the creation time before it changes with each run.
    EXPECT_EQ(seen[1].substr(seen[1].find("|/s/")), "|/s/b.png|null|null|null|null");
    EXPECT_EQ(seen[2], "15|401|/s/c.png|null|null|800|null");
    EXPECT_FALSE(db.tableExists("screenshot_table_v4"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/app.sqlite.v4.bak"));

    // New rows continue after the carried ids.
    db.exec("INSERT INTO screenshot_table (created_at, file_path) VALUES (1, '/s/new.png')");
    // The highest carried id is 15, so the next is 16. Row 12 was left out, and its gap must not
    // have shifted the ids after it.
    EXPECT_EQ(db.execAndGet("SELECT max(id) FROM screenshot_table").getInt(), 16);
}

TEST(DatabaseMigration, AFileOfANewerVersionIsLeftAsItIsAndSaysSo)
{
    const QString folder = test::tempFolder();
    writeOldFile(folder, 9);
    // The open and the await both belong inside the lambda, since the warning is written while the
    // file is being opened.
    const std::string log = test::loggedBy([&] {
        auto database = Database::build(folder);
        await(database->ready());
    });
    EXPECT_NE(log.find("version 9 is newer than this program's 7"), std::string::npos) << log;
    auto db = test::inspect(folder);
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 9);
    EXPECT_EQ(test::countRows(db, "screenshot_table"), 2);
}

TEST(DatabaseMigration, ASecondBackupOfTheSameVersionDoesNotOverwriteTheFirst)
{
    const QString folder = test::tempFolder();
    // Takes the name the migration would use first, so it has to move on to the numbered name
    // ".v5.2.bak" checked below.
    test::writeFile(folder + "/app.sqlite.v5.bak", "earlier backup");
    writeOldFile(folder, 5);
    auto database = Database::build(folder);
    await(database->ready());
    EXPECT_EQ(test::readFile(folder + "/app.sqlite.v5.bak"), QByteArray("earlier backup"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/app.sqlite.v5.2.bak"));
}

// Gives the id of the thread that runs the database's jobs: the job reads its own thread's id, and
// the reply carries it back to the caller.
std::thread::id serverThreadOf(Database& database)
{
    return await(database.run<std::thread::id>([](SQLite::Database&) { return std::this_thread::get_id(); }));
}

TEST(DatabaseServer, WindowsOfOneProcessShareOneThreadClosedAfterTheLast)
{
    const QString folder = test::tempFolder();
    auto first = Database::build(folder);
    auto second = Database::build(folder);
    EXPECT_EQ(first->server(), second->server());
    const auto thread = serverThreadOf(*first);
    EXPECT_EQ(serverThreadOf(*second), thread);
    EXPECT_NE(thread, std::this_thread::get_id());

    {
        // Both read what one wrote.
        SettingsDAO a(first), b(second);
        await(a.setSettings(AppSettings::locale, "de_DE"));
        EXPECT_EQ(await(b.getSettings(AppSettings::locale)), QString("de_DE"));
    }

    // A weak pointer, so that the test does not keep the server alive itself and expired() tells
    // whether the clients have let go. The DAOs above are in a scope of their own so that they are
    // gone by now.
    std::weak_ptr<DatabaseServer> server = first->server();
    first.reset();
    EXPECT_FALSE(server.expired()) << "the second window still uses it";
    second.reset();
    EXPECT_TRUE(server.expired()) << "closed after the last client";

    auto third = Database::build(folder);
    SettingsDAO c(third);
    EXPECT_EQ(await(c.getSettings(AppSettings::locale)), QString("de_DE")) << "a later window starts a new server";
}

TEST(DatabaseServer, ADifferentFileHasItsOwnServer)
{
    auto first = Database::build(test::tempFolder());
    auto second = Database::build(test::tempFolder());
    EXPECT_NE(first->server(), second->server());
}

TEST(DatabaseServer, JobsRunFirstInFirstOut)
{
    auto database = Database::build(test::tempFolder());
    std::vector<int> order;
    std::vector<ThreadReply<void>> replies;
    for (int i = 0; i < 50; ++i)
        replies.push_back(database->run<void>([&order, i](SQLite::Database&) { order.push_back(i); }));
    // Waiting for the last reply is enough when jobs run in order, as the 49 before it have then
    // finished. It also makes it sound to read the vector here without a lock, although the jobs
    // filled it on another thread.
    await(replies.back());
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

// Turns the way a reply ends into a word that can be compared. The reply is taken by value, so the
// coroutine keeps its own ThreadReply while it is suspended at co_await.
QCoro::Task<std::string> outcomeOf(ThreadReply<int> reply)
{
    try {
        co_await reply;
        co_return "value";
    } catch (const ReplyDroppedExcept&) {
        co_return "dropped";
    }
}

// The window's database ends while a statement runs: its callback never runs, and a coroutine
// waiting for it resumes with a failure instead of staying suspended.
TEST(DatabaseServer, AReplyForAClosedWindowIsDroppedAndItsWaiterFails)
{
    const QString folder = test::tempFolder();
    // Keeps the server alive when the other handle goes. Without it that reset would close the
    // server, which first runs its queue to the end, while the job in it still waits for a gate
    // that is opened only later.
    auto keeper = Database::build(folder);
    auto closing = Database::build(folder);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    bool delivered = false;
    auto reply = closing->run<int>([opened](SQLite::Database&) {
        opened.wait();
        return 1;
    });
    reply.onDone([&delivered](const auto&) { delivered = true; });
    // A QCoro task starts at once, so the coroutine is already suspended on the reply when the
    // window's handle is dropped in the next step.
    QCoro::Task<std::string> waiting = outcomeOf(reply);
    closing.reset();
    EXPECT_EQ(test::awaitTask(std::move(waiting)), "dropped");
    // Opened only after the waiter has failed, which shows that closing the window ends the wait
    // and not the end of the job. The job now returns 1, and even so the callback must not run.
    gate.set_value();
    await(keeper->ready()); // runs after the job above: its reply, if any, was posted before
    test::settle();
    EXPECT_FALSE(delivered);
}

struct DrainCase {
    const char* name;
    // Ends the queue's wait in the way under test; the database handle may be dropped.
    std::function<void(std::shared_ptr<Database>&)> drain;
    // Whether the file is closed then (its write-ahead log folded in and removed).
    bool closes;
};

class DatabaseServerDrain : public testing::TestWithParam<DrainCase> {};

TEST_P(DatabaseServerDrain, RunsEveryQueuedWriteNobodyAwaited)
{
    const QString folder = test::tempFolder();
    auto database = Database::build(folder);
    {
        SettingsDAO dao(database);
        // The replies are thrown away, so nothing here waits for the writes. The keys key0 to
        // key199 all differ, so a count of 200 rows means that no write was lost.
        for (int i = 0; i < 200; ++i)
            dao.setSettings(SettingsTableCompanion{QString("key%1").arg(i), QString::number(i)});
    }
    GetParam().drain(database);
    // Has to come before inspect() opens a connection of its own, which could make or remove the
    // log file. SQLite deletes the log when the last connection closes, so it exists exactly where
    // the way under test leaves the server open.
    EXPECT_EQ(QFile::exists(QDir(folder).filePath(DatabaseSchema::fileName + QString("-wal"))), !GetParam().closes);
    auto db = test::inspect(folder);
    EXPECT_EQ(test::countRows(db, "settings_table"), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DatabaseServerDrain,
    testing::Values(DrainCase{"TheLastClientLeaves", [](std::shared_ptr<Database>& db) { db.reset(); }, true},
                    DrainCase{"TheProgramEnds", [](std::shared_ptr<Database>&) { DatabaseServer::drainAll(); }, false},
                    DrainCase{"TheProcessEndsWithoutItsEventLoop",
                              [](std::shared_ptr<Database>&) { DatabaseServer::closeAll(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What the folder holds, every entry with its size, for seeing that nothing was left behind.
QStringList listing(const QString& root)
{
    QStringList entries;
    // QDir::System is needed to list pipes, and QDir::Hidden to list dot files; without them such
    // leftovers would go unseen.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // An entry is its relative path and size, such as "notes.txt 20" for a file of 20 bytes. A
        // change that keeps the size does not show.
        entries.push_back(QDir(root).relativeFilePath(it.filePath()) + " " + QString::number(it.fileInfo().size()));
    }
    // QDirIterator promises no order, so two listings can be compared only once sorted.
    entries.sort();
    return entries;
}

// The reason the database did not open, as every statement gets it.
DatabaseUnavailable unavailableOf(ThreadReply<void> reply)
{
    try {
        await(std::move(reply));
    } catch (const DatabaseUnavailableExcept& error) {
        return error.unavailable();
    }
    // The function returns a value, so FAIL() cannot be used here. ADD_FAILURE records the failure
    // and lets the caller go on with an empty result.
    ADD_FAILURE() << "the database opened";
    return {};
}

TEST(Database, AFileThatCannotOpenFailsEveryStatementWithTheFileAndTheReason)
{
    const QString folder = test::tempFolder();
    test::blockDatabase(folder);
    auto database = Database::build(folder);
    const DatabaseUnavailable unavailable = unavailableOf(database->ready());
    EXPECT_EQ(unavailable.filePath, folder + "/app.sqlite");
    EXPECT_EQ(unavailable.folder, folder);
    EXPECT_EQ(unavailable.cause, FileRefusal::notAFile);
    EXPECT_EQ(unavailable.blockingPath, folder + "/app.sqlite");
    EXPECT_EQ(unavailable.detail, "unable to open database file");
    SettingsDAO dao(database);
    // A statement sent after the failed open must get the same kind of error as ready() did, and
    // not wait for a database that never comes.
    EXPECT_THROW(await(dao.getSettings(AppSettings::theme)), DatabaseUnavailableExcept);
}

// The history of an earlier start, closed as the program leaves it.
void writeHistory(const QString& folder)
{
    auto database = Database::build(folder);
    SettingsDAO dao(database);
    // Awaited so that the row is stored. The handle then goes at the end of the function, which
    // closes the file and folds its log in, so the caller finds no -wal or -shm beside it.
    await(dao.setSettings(SettingsTableCompanion{"theme", "dark"}));
}

// A history that cannot be opened, or opens and reads but cannot be written, fails to open with the
// reason, and stays as it was: nothing could be kept in it.
TEST(Database, AHistoryThatCannotBeWrittenIsToldAndLeftAsItWas)
{
    struct Case {
        const char* name;
        // Keeps the history from being written for as long as what it answers lives.
        std::function<std::shared_ptr<void>(const QString& folder)> block;
        FileRefusal cause;
        // Added to the folder to give the expected blocking path. Empty means that no path is to
        // be named, as when another program holds the file.
        const char* refusing;
    };
    const Case cases[] = {
        {"its index is a folder",
         [](const QString& folder) {
             // In WAL mode SQLite keeps its shared index in this file, so a folder of that name
             // stops it from using the database. The obstacle lies on the disk, so there is
             // nothing to hold and the answer is null.
             EXPECT_TRUE(QDir().mkpath(folder + "/app.sqlite-shm"));
             return std::shared_ptr<void>();
         },
         FileRefusal::notAFile, "/app.sqlite-shm"},
        {"its rollback journal is a folder",
         [](const QString& folder) {
             EXPECT_TRUE(QDir().mkpath(folder + "/app.sqlite-journal"));
             return std::shared_ptr<void>();
         },
         FileRefusal::notAFile, "/app.sqlite-journal"},
        {"it is a pipe",
         [](const QString& folder) {
             const QString file = folder + "/app.sqlite";
             EXPECT_TRUE(QFile::remove(file));
             EXPECT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0) << std::strerror(errno);
             return std::shared_ptr<void>();
         },
         FileRefusal::notAPlainFile, "/app.sqlite"},
        {"another program holds it",
         [](const QString& folder) {
             auto holder = std::make_shared<SQLite::Database>(test::inspect(folder));
             // In WAL mode this keeps other writers out but lets readers in, which makes it the
             // case that opens and reads but cannot be written. The lock lasts as long as the
             // connection returned here.
             holder->exec("BEGIN EXCLUSIVE");
             return std::static_pointer_cast<void>(holder);
         },
         FileRefusal::inUse, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::tempFolder();
        writeHistory(folder);
        const std::shared_ptr<void> blocked = c.block(folder);
        // Listed after the obstacle is in place, so that the obstacle counts as part of what must
        // stay.
        const std::string before = listing(folder).join('\n').toStdString();
        auto database = Database::build(folder);
        const DatabaseUnavailable unavailable = unavailableOf(database->ready());
        EXPECT_EQ(unavailable.cause, c.cause);
        EXPECT_EQ(unavailable.blockingPath.toStdString(), c.refusing[0] ? (folder + c.refusing).toStdString() : "");
        database.reset();
        // Lets the server finish its work before the folder is listed again. The obstacle still
        // stands then, so files that a holding connection keeps open appear in both listings.
        DatabaseServer::drainAll();
        EXPECT_EQ(listing(folder).join('\n').toStdString(), before);
    }
}

// A change that the open file cannot take tells which file and why, as a file that cannot be opened
// does; a statement that is wrong in itself tells no place.
TEST(Database, AChangeTheFileCannotTakeSaysWhichFileAndWhy)
{
    struct Case {
        const char* name;
        // Keeps the next change from being taken for as long as what it answers lives.
        std::function<std::shared_ptr<void>(Database& database, const QString& folder)> block;
        std::string statement;
        std::optional<FileRefusal> cause;
    };
    // The blob becomes 400,000 hex digits, about 98 pages of 4096 bytes, so the row cannot fit
    // without the file growing.
    const std::string insert = "INSERT INTO settings_table (key, value) VALUES ('big', hex(randomblob(200000)))";
    const Case cases[] = {
        {"the disk is full",
         [](Database& database, const QString&) {
             // The file may grow no further: SQLite's own full disk.
             await(database.run<void>([](SQLite::Database& db) {
                 // The limit belongs to one connection and is not stored in the file, so it has to
                 // be set by a job on the server's own connection; setting it through inspect()
                 // would have no effect.
                 db.exec("PRAGMA max_page_count = " + std::to_string(db.execAndGet("PRAGMA page_count").getInt()));
             }));
             return std::shared_ptr<void>();
         },
         insert, FileRefusal::notEnoughSpace},
        {"another program holds it",
         [](Database&, const QString& folder) {
             auto holder = std::make_shared<SQLite::Database>(test::inspect(folder));
             holder->exec("BEGIN EXCLUSIVE");
             return std::static_pointer_cast<void>(holder);
         },
         insert, FileRefusal::inUse},
        {"the statement is wrong", [](Database&, const QString&) { return std::shared_ptr<void>(); },
         "INSERT INTO settings_table (key, value) VALUES (NULL, NULL)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::tempFolder();
        auto database = Database::build(folder);
        await(database->ready());
        const std::shared_ptr<void> blocked = c.block(*database, folder);
        std::exception_ptr failure;
        try {
            await(database->run<void>([&c](SQLite::Database& db) { db.exec(c.statement); }));
        } catch (const DatabaseExcept&) {
            // Catches the common base class, because a wrong statement and a refusing file are
            // both expected here. The exception is kept as a pointer, which is what
            // databaseFailurePlace and errorMessage take.
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << "the change was taken";
        const std::optional<DatabaseUnavailable> place = databaseFailurePlace(failure);
        // Must stop the test on a mismatch, since the cause is dereferenced below. The wrong
        // statement passes with no place on either side and then skips the remaining checks.
        ASSERT_EQ(place.has_value(), c.cause.has_value()) << errorMessage(failure);
        if (!place)
            continue;
        EXPECT_EQ(place->cause, *c.cause) << place->detail;
        EXPECT_EQ(place->filePath, folder + "/app.sqlite");
        EXPECT_EQ(place->folder, folder);
    }
}

TEST(Database, AFolderBelowAFileIsToldAsSuchAndNothingIsMade)
{
    const QString root = test::tempFolder();
    test::writeFile(root + "/notes.txt", "a file, not a folder");
    const QStringList before = listing(root);
    auto database = Database::build(root + "/notes.txt/Documents/vandrel");
    const DatabaseUnavailable unavailable = unavailableOf(database->ready());
    EXPECT_EQ(unavailable.cause, FileRefusal::notAFolder);
    // The blocking path is the one existing entry that stands in the way, while the folder is the
    // whole path that was asked for.
    EXPECT_EQ(unavailable.blockingPath, root + "/notes.txt");
    EXPECT_EQ(unavailable.folder, root + "/notes.txt/Documents/vandrel");
    EXPECT_EQ(listing(root), before);
}

// SQLite makes the file, then cannot make its write-ahead log beside it (a folder stands there): no
// half database stays, and what was there before does.
TEST(Database, WhatAFailedOpenMadeIsTakenAway)
{
    const QString root = test::tempFolder();
    // Makes Documents as well, so the open finds its folder there and fails only at the log.
    ASSERT_TRUE(QDir().mkpath(root + "/Documents/app.sqlite-wal"));
    const QStringList before = listing(root);
    auto database = Database::build(root + "/Documents");
    EXPECT_EQ(unavailableOf(database->ready()).filePath, root + "/Documents/app.sqlite");
    database.reset();
    DatabaseServer::drainAll();
    EXPECT_EQ(listing(root), before);
}

TEST(DatabaseUnavailable, TheCauseFollowsWhatSQLiteSaidAndTheSystemRefused)
{
    using Cause = FileRefusal;
    using Access = FileAccess;
    // The SQLite code is 0 where SQLite was not asked, and the refusal is an errno value, 0 where
    // the system refused nothing. The access tells which attempt was refused, and is needed
    // because one errno can have several causes.
    struct Case {
        int sqliteCode;
        int refusal;
        Access access;
        Cause cause;
    };
    // EACCES shows why the access counts: it means a read-only file on writeFile, an unreadable
    // file on readFile and a lack of permission on the folder. EROFS, in contrast, gives a
    // read-only folder for both accesses tried.
    const Case cases[] = {
        {SQLITE_CANTOPEN, EROFS, Access::folder, Cause::readOnlyFolder},  // a read-only mount
        {SQLITE_CANTOPEN, EROFS, Access::writeFile, Cause::readOnlyFolder}, // its file too: the folder is read-only
        {SQLITE_READONLY, EACCES, Access::writeFile, Cause::readOnlyFile},
        {SQLITE_CANTOPEN, EACCES, Access::readFile, Cause::unreadableFile}, // mode 000
        {SQLITE_CANTOPEN, EACCES, Access::folder, Cause::noPermission},
        {SQLITE_CANTOPEN, EPERM, Access::folder, Cause::noPermission},
        {0, ENOTDIR, Access::folder, Cause::notAFolder},
        {SQLITE_CANTOPEN, EISDIR, Access::writeFile, Cause::notAFile},   // the file a folder
        {SQLITE_READONLY, EISDIR, Access::writeFile, Cause::notAFile},   // its index a folder
        {SQLITE_BUSY, 0, Access::folder, Cause::inUse},                   // "database is locked"
        {SQLITE_FULL, 0, Access::folder, Cause::notEnoughSpace},
        {SQLITE_IOERR, ENOSPC, Access::folder, Cause::notEnoughSpace},    // a few KiB left: "disk I/O error"
        {SQLITE_CANTOPEN, EDQUOT, Access::folder, Cause::notEnoughSpace},
        {0, ENOSPC, Access::folder, Cause::notEnoughSpace},               // refused before SQLite was asked
        {SQLITE_CANTOPEN, 0, Access::folder, Cause::other}, // allowed to write, yet not opened: SQLite's words
        {SQLITE_IOERR, EIO, Access::writeFile, Cause::other},
        {SQLITE_CANTOPEN, ENAMETOOLONG, Access::folder, Cause::nameTooLong},
        {0, ENOENT, Access::folder, Cause::missingFolder},
        {SQLITE_CANTOPEN, ENOENT, Access::readFile, Cause::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseUnavailable::causeOf(c.sqliteCode, c.refusal, c.access), c.cause)
            << "SQLite " << c.sqliteCode << ", errno " << c.refusal << " on access " << static_cast<int>(c.access);
}

// Users look in the README for where their history lives and which files are its own: it names the
// folder and the files the program uses.
TEST(Database, TheReadmeNamesTheFolderAndTheFilesOfTheHistory)
{
    QFile readme(QStringLiteral(VANDREL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const QString file = QString::fromLatin1(DatabaseSchema::fileName);
    // Written as a user would read it: a default folder of /home/me/Documents/x would become
    // "~/Documents/x".
    const QString folder = "~/" + QDir::home().relativeFilePath(Database::defaultFolder());
    // The backticks are part of the search, so that the longer name of the -wal file in the text
    // cannot pass for the database file itself.
    for (const QString& name : {folder, file, file + "-wal", file + "-shm"})
        EXPECT_TRUE(text.contains("`" + name + "`")) << name.toStdString();
}

} // namespace
} // namespace vandrel
