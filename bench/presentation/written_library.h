#pragma once

// A library of many records for the history's benchmarks: written into a new database, then read
// back by the repository as the program reads it at start.
#include "await_reply.h"
#include "data/database.h"
#include "data/screenshot_dao.h"
#include "data/screenshot_repository.h"

#include <QCoreApplication>
#include <QDateTime>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vandrel::bench {

inline QCoro::Task<void> loadInto(ScreenshotRepository& repository, bool& loaded)
{
    QCoro::Task<void> loading = repository.load();
    co_await loading;
    loaded = true;
}

// `records` records of 1920×1080 images, a minute apart, `perDay` a day from 1 January 2020;
// `paths` gives the image and the preview path of each.
inline std::shared_ptr<ScreenshotRepository> writtenLibrary(const std::shared_ptr<Database>& database, int records,
                                                            int perDay,
                                                            const std::function<std::pair<QString, QString>(int)>& paths)
{
    auto dao = std::make_shared<ScreenshotDAO>(database);
    const QDateTime start(QDate(2020, 1, 1), QTime(9, 0));
    std::vector<ScreenshotTableCompanion> rows;
    rows.reserve(static_cast<std::size_t>(records));
    for (int i = 0; i < records; ++i) {
        ScreenshotTableCompanion row;
        row.createdAt = start.addDays(i / perDay).addSecs(60 * (i % perDay));
        auto [image, preview] = paths(i);
        row.filePath = std::move(image);
        row.thumbnail = std::optional<QString>(std::move(preview));
        row.width = std::optional<std::int64_t>(1920);
        row.height = std::optional<std::int64_t>(1080);
        rows.push_back(std::move(row));
    }
    await(dao->addScreenshots(std::move(rows)));
    auto repository = std::make_shared<ScreenshotRepository>(dao);
    bool loaded = false;
    QCoro::Task<void> loading = loadInto(*repository, loaded);
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (repository->screenshotList.size() != static_cast<std::size_t>(records))
        throw std::runtime_error("the library was not read back whole");
    return repository;
}

} // namespace vandrel::bench
