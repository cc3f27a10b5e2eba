#pragma once

#include "data/database.h"
#include "data/screenshot_table_item.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace vandrel {

// The statements on the screenshot table. Lists of values go into IN clauses in chunks, always as
// bound parameters.
class ScreenshotDAO {
public:
    // Values bound per IN clause, well below SQLite's limit on parameters.
    static constexpr std::size_t inChunk = 500;

    explicit ScreenshotDAO(std::shared_ptr<Database> database) : database_(std::move(database)) {}

    // Every row, by ascending id.
    ThreadReply<std::vector<ScreenshotTableItem>> getScreenshots();
    // The rows whose file path is one of the paths, by ascending id.
    ThreadReply<std::vector<ScreenshotTableItem>> getScreenshotsByPaths(std::vector<QString> paths);
    // The rows with these ids, by ascending id.
    ThreadReply<std::vector<ScreenshotTableItem>> getScreenshotsByIds(std::vector<std::int64_t> ids);
    // Every UUID the stored drawings hold, in its 36-character text form in lower case: the names of
    // the files the drawings refer to in our folders are among them.
    ThreadReply<QSet<QString>> getDrawingUuids();
    // Inserts every row in one transaction, in order, and answers the ids the database gave them.
    // A row without its creation time or file path fails the call before any statement runs.
    ThreadReply<std::vector<std::int64_t>> addScreenshots(std::vector<ScreenshotTableCompanion> rows);
    // Writes every column but the id into the row with the item's id.
    // Answers whether a row was changed: none is when the row has been deleted meanwhile.
    ThreadReply<bool> updateScreenshot(ScreenshotTableItem row);
    // Writes the preview's columns of the row with the id, and no other: the preview's path (none
    // clears it) and, when given, the picture's width and height. Answers whether a row was changed.
    ThreadReply<bool> updatePreview(std::int64_t id, std::optional<QString> thumbnail,
                                    std::optional<PictureSize> size = std::nullopt);
    // Deletes the rows with these ids in one transaction.
    ThreadReply<void> deleteScreenshots(std::vector<std::int64_t> ids);

private:
    std::shared_ptr<Database> database_;
};

} // namespace vandrel
