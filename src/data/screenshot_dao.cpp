/*
 * Reads and writes screenshot rows through Database::run: a method hands it a lambda that prepares
 * and steps statements on the connection it is given, and the result comes back as a ThreadReply.
 * Work on a list of values goes through forEachChunk, which splits the list, and rows are turned
 * into items by readRow, by column position. Inserts and deletes by list run in one transaction
 * that takes effect at its commit. Drawing UUIDs are found by scanning the stored text for their
 * pattern, without parsing it as JSON.
 */
#include "data/screenshot_dao.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <string_view>

namespace vandrel {

namespace {

// The column order is a contract with readRow, which reads positions 0 to 7: a column added or
// moved here must change there too.
constexpr const char* kSelect =
    R"(SELECT "id", "parent_id", "created_at", "file_path", "data", "thumbnail", "width", "height" FROM "screenshot_table")";

std::optional<std::int64_t> optionalInt(const SQLite::Column& column)
{
    // SQLite reads a NULL integer as 0, so without this check a missing parent or width would look
    // like a stored 0.
    if (column.isNull())
        return std::nullopt;
    return column.getInt64();
}

std::optional<QString> optionalText(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return QString::fromStdString(column.getString());
}

std::optional<std::string> optionalString(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return column.getString();
}

ScreenshotTableItem readRow(SQLite::Statement& query)
{
    ScreenshotTableItem item;
    // Result columns count from 0, while the parameters bound elsewhere in this code count from 1.
    item.id = query.getColumn(0).getInt64();
    item.parentId = optionalInt(query.getColumn(1));
    item.createdAt = fromStoredSeconds(query.getColumn(2).getInt64());
    item.filePath = QString::fromStdString(query.getColumn(3).getString());
    item.data = optionalString(query.getColumn(4));
    item.thumbnail = optionalText(query.getColumn(5));
    item.width = optionalInt(query.getColumn(6));
    item.height = optionalInt(query.getColumn(7));
    return item;
}

void bindOne(SQLite::Statement& statement, int index, std::int64_t value)
{
    statement.bind(index, value);
}

void bindOne(SQLite::Statement& statement, int index, const std::string& value)
{
    statement.bind(index, value);
}

void bindOne(SQLite::Statement& statement, int index, const QString& value)
{
    statement.bind(index, value.toStdString());
}

// None binds NULL.
template <class T>
void bindValue(SQLite::Statement& statement, int index, const std::optional<T>& value)
{
    if (value)
        bindOne(statement, index, *value);
    else
        statement.bind(index);
}

// The inside of an IN list: a count of 3 gives "?, ?, ?", a count of 0 an empty text.
std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ", ?";
    return text;
}

// Runs `sql` followed by "(?, …)" once per chunk of the values, bound in order, and hands each
// statement to `run`.
template <class V, class F>
void forEachChunk(SQLite::Database& db, const std::string& sql, const std::vector<V>& values, F&& run)
{
    // With 1200 values the chunks start at 0, 500 and 1000 and hold 500, 500 and 200. An empty
    // list runs no statement at all.
    for (std::size_t start = 0; start < values.size(); start += ScreenshotDAO::inChunk) {
        const std::size_t count = std::min(ScreenshotDAO::inChunk, values.size() - start);
        SQLite::Statement statement(db, sql + " (" + placeholders(count) + ")");
        for (std::size_t i = 0; i < count; ++i)
            bindOne(statement, static_cast<int>(i + 1), values[start + i]);
        run(statement);
    }
}

// Runs one SELECT … WHERE column IN (…) per chunk of values and merges the rows by ascending id.
template <class V>
std::vector<ScreenshotTableItem> selectIn(SQLite::Database& db, const char* column, const std::vector<V>& values)
{
    std::vector<ScreenshotTableItem> rows;
    // The column name becomes part of the SQL text, as names cannot be bound, so it must be a
    // fixed name from this code; the values are bound.
    forEachChunk(db, std::string(kSelect) + " WHERE \"" + column + "\" IN", values, [&rows](SQLite::Statement& query) {
        while (query.executeStep())
            rows.push_back(readRow(query));
    });
    // Chunks follow the order of the given values, not of the ids, so the merged rows are sorted
    // here. The sort also puts equal ids side by side, which the unique below depends on.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // A value given twice in different chunks must not give its row twice.
    rows.erase(std::unique(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id == b.id; }),
               rows.end());
    return rows;
}

// Every column is bound: an absent slot binds NULL, which is what leaving the column out gives, as
// no column has a default and a NULL id is given by the database.
constexpr const char* kInsert =
    R"(INSERT INTO "screenshot_table" ("id", "parent_id", "created_at", "file_path", "data", "thumbnail", "width", )"
    R"("height") VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING "id")";

std::int64_t insertRow(SQLite::Statement& insert, const ScreenshotTableCompanion& row)
{
    // One prepared statement serves all the rows. SQLite refuses new bindings on a statement that
    // has been stepped and not reset, so this comes first.
    insert.reset();
    bindValue(insert, 1, row.id);
    // An absent slot and a slot holding none both collapse to none here, and so bind NULL.
    bindValue(insert, 2, row.parentId.value_or(std::nullopt));
    // Dereferenced without a check, as is the file path below: addScreenshots has already refused
    // rows that lack either.
    insert.bind(3, toStoredSeconds(*row.createdAt));
    insert.bind(4, row.filePath->toStdString());
    bindValue(insert, 5, row.data.value_or(std::nullopt));
    bindValue(insert, 6, row.thumbnail.value_or(std::nullopt));
    bindValue(insert, 7, row.width.value_or(std::nullopt));
    bindValue(insert, 8, row.height.value_or(std::nullopt));
    if (!insert.executeStep())
        throw DatabaseExcept("The insert gave no row id");
    const std::int64_t id = insert.getColumn(0).getInt64();
    // Steps the statement to its end. The caller commits while it still exists, and SQLite refuses
    // a commit while a writing statement is unfinished.
    while (insert.executeStep()) {
    }
    return id;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the 36 characters from `at` are a UUID's text (hex digits in groups of 8-4-4-4-12).
bool isUuidAt(std::string_view text, std::size_t at)
{
    // The length is not checked here: the caller must make sure that 36 characters remain from
    // `at`.
    for (std::size_t k = 0; k < 36; ++k) {
        const char c = text[at + k];
        // The conditional takes the whole chain of comparisons as its test: positions 8, 13, 18
        // and 23 must be hyphens, the others hex digits.
        if (k == 8 || k == 13 || k == 18 || k == 23 ? c != '-' : !isHexDigit(c))
            return false;
    }
    return true;
}

// Each UUID's text in `text`, found from the hyphen after its first group.
void collectUuids(std::string_view text, QSet<QString>& into)
{
    // A UUID has 8 digits before its first hyphen, so an earlier hyphen cannot belong to one as
    // its first. Starting here also keeps `dash - 8` from wrapping below zero.
    std::size_t from = 8;
    while (true) {
        const std::size_t dash = text.find('-', from);
        // A text of exactly 36 characters with its hyphen at 8 still passes, as 8 - 8 + 36 is 36.
        // Once one hyphen is too near the end, later ones are too, so the search can stop.
        if (dash == std::string_view::npos || dash - 8 + 36 > text.size())
            return;
        const std::size_t start = dash - 8;
        if (isUuidAt(text, start)) {
            // Lower case makes the same UUID written in two ways one entry of the set.
            into.insert(QString::fromLatin1(text.data() + start, 36).toLower());
            // The next UUID can start right after this one at the earliest, with its first hyphen
            // 8 further on: a match at 10 continues from 54. A position past the end simply finds
            // nothing.
            from = start + 36 + 8;
        } else {
            from = dash + 1;
        }
    }
}

} // namespace

ThreadReply<std::vector<ScreenshotTableItem>> ScreenshotDAO::getScreenshots()
{
    return database_->run<std::vector<ScreenshotTableItem>>([](SQLite::Database& db) {
        std::vector<ScreenshotTableItem> rows;
        SQLite::Statement query(db, std::string(kSelect) + " ORDER BY \"id\"");
        while (query.executeStep())
            rows.push_back(readRow(query));
        return rows;
    });
}

ThreadReply<std::vector<ScreenshotTableItem>> ScreenshotDAO::getScreenshotsByPaths(std::vector<QString> paths)
{
    return database_->run<std::vector<ScreenshotTableItem>>(
        [paths = std::move(paths)](SQLite::Database& db) { return selectIn(db, "file_path", paths); });
}

ThreadReply<std::vector<ScreenshotTableItem>> ScreenshotDAO::getScreenshotsByIds(std::vector<std::int64_t> ids)
{
    return database_->run<std::vector<ScreenshotTableItem>>(
        [ids = std::move(ids)](SQLite::Database& db) { return selectIn(db, "id", ids); });
}

ThreadReply<QSet<QString>> ScreenshotDAO::getDrawingUuids()
{
    return database_->run<QSet<QString>>([](SQLite::Database& db) {
        QSet<QString> uuids;
        SQLite::Statement query(db, R"(SELECT "data" FROM "screenshot_table" WHERE "data" IS NOT NULL)");
        while (query.executeStep()) {
            const SQLite::Column data = query.getColumn(0);
            // The bytes in place, sized after they are fetched (as SQLite asks).
            const auto* bytes = static_cast<const char*>(data.getBlob());
            // The view points into SQLite's own memory, which is valid only until the next step;
            // collectUuids copies what it keeps.
            collectUuids(std::string_view(bytes, static_cast<std::size_t>(data.getBytes())), uuids);
        }
        return uuids;
    });
}

ThreadReply<std::vector<std::int64_t>> ScreenshotDAO::addScreenshots(std::vector<ScreenshotTableCompanion> rows)
{
    for (const ScreenshotTableCompanion& row : rows)
        if (!row.createdAt || !row.filePath)
            return ThreadReply<std::vector<std::int64_t>>::failed(std::make_exception_ptr(
                DatabaseExcept("A screenshot row needs its creation time and file path")));
    return database_->run<std::vector<std::int64_t>>([rows = std::move(rows)](SQLite::Database& db) {
        std::vector<std::int64_t> ids;
        ids.reserve(rows.size());
        // Rolls back on destruction unless committed, so a row that throws leaves none of the
        // batch behind.
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, kInsert);
        for (const ScreenshotTableCompanion& row : rows)
            ids.push_back(insertRow(insert, row));
        transaction.commit();
        return ids;
    });
}

ThreadReply<bool> ScreenshotDAO::updateScreenshot(ScreenshotTableItem row)
{
    return database_->run<bool>([row = std::move(row)](SQLite::Database& db) {
        SQLite::Statement update(db, R"(UPDATE "screenshot_table" SET "parent_id" = ?, "created_at" = ?, "file_path" = ?, )"
                                     R"("data" = ?, "thumbnail" = ?, "width" = ?, "height" = ? WHERE "id" = ?)");
        bindValue(update, 1, row.parentId);
        update.bind(2, toStoredSeconds(row.createdAt));
        update.bind(3, row.filePath.toStdString());
        bindValue(update, 4, row.data);
        bindValue(update, 5, row.thumbnail);
        bindValue(update, 6, row.width);
        bindValue(update, 7, row.height);
        update.bind(8, row.id);
        // The count covers rows matched by the WHERE, even if the new values equal the old, so
        // false means that no row has this id.
        return update.exec() > 0;
    });
}

ThreadReply<bool> ScreenshotDAO::updatePreview(std::int64_t id, std::optional<QString> thumbnail,
                                               std::optional<PictureSize> size)
{
    return database_->run<bool>([id, thumbnail = std::move(thumbnail), size](SQLite::Database& db) {
        // Without a size the statement leaves out width and height, so the stored ones stay
        // instead of being overwritten with NULL.
        SQLite::Statement update(db, size ? R"(UPDATE "screenshot_table" SET "thumbnail" = ?, "width" = ?, "height" = ? WHERE "id" = ?)"
                                          : R"(UPDATE "screenshot_table" SET "thumbnail" = ? WHERE "id" = ?)");
        bindValue(update, 1, thumbnail);
        // The id comes last, so its index depends on the size: 4 with one, 2 without.
        int next = 2;
        if (size) {
            update.bind(next++, size->width);
            update.bind(next++, size->height);
        }
        update.bind(next, id);
        return update.exec() > 0;
    });
}

ThreadReply<void> ScreenshotDAO::deleteScreenshots(std::vector<std::int64_t> ids)
{
    return database_->run<void>([ids = std::move(ids)](SQLite::Database& db) {
        // Spans all the chunks: if the second of three fails, the rows of the first are kept as
        // well.
        SQLite::Transaction transaction(db);
        forEachChunk(db, R"(DELETE FROM "screenshot_table" WHERE "id" IN)", ids,
                     [](SQLite::Statement& remove) { remove.exec(); });
        transaction.commit();
    });
}

} // namespace vandrel
