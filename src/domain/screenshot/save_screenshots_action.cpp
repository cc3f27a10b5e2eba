#include "domain/screenshot/save_screenshots_action.h"

#include "data/png_writer.h"
#include "domain/screenshot/screenshot_files.h"

#include <QDir>

namespace vandrel {

QCoro::Task<Result<Unit>> SaveScreenshotsAction::execute(SaveScreenshotsActionParams params)
{
    std::vector<ScreenshotTableCompanion> rows;
    for (const QImage& image : params.images) {
        const QString name = ScreenshotFiles::newFileName();
        const QString folder = repository_->directoryObs.peek();
        if (!QDir().mkpath(folder))
            co_return Result<Unit>::error(DirectoryNotCreatedExcept());
        const QString path = ScreenshotFiles::join(folder, name);
        // Named: g++ 12 destroys a lambda or braced temporary of a co_await expression twice.
        ThreadReply<void> written = runInBackground<void>(replies_, [image, path] { PngWriter::writeFile(image, path); });
        co_await written;

        ScreenshotTableCompanion row;
        row.createdAt = QDateTime::currentDateTime();
        row.filePath = path;
        row.width = std::optional<std::int64_t>(image.isNull() ? 0 : image.width());
        row.height = std::optional<std::int64_t>(image.isNull() ? 0 : image.height());
        rows.push_back(std::move(row));
    }
    co_await repository_->addScreenshots(std::move(rows));
    co_return Result<Unit>::successEmpty();
}

} // namespace vandrel
