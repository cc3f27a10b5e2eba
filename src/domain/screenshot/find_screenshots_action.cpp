/*
 * Turns the files of a folder that the library does not know yet into library rows. The library's
 * paths are gathered before the wait, the folder is scanned against them on the pool, and the rows
 * are then added in one call. The items that come back go on to the preview request.
 */
#include "domain/screenshot/find_screenshots_action.h"

#include "data/image_reading.h"
#include "domain/screenshot/screenshot_files.h"

#include <QDirIterator>
#include <QFileInfo>

#include <unordered_map>

namespace vandrel {

namespace {

struct FoundFile {
    QString path;
    QDateTime modified;
};

// Lists the folder (not its subfolders, links followed) in listing order; each library path
// accounts for one file of that path. Hidden files stay out, among them the temporary files of a
// write that a crash cut short.
std::vector<FoundFile> scan(const QString& folder, const std::vector<QString>& libraryPaths)
{
    // Counts rather than a plain set: a path held twice by the library starts at 2, and each
    // listed file of that path uses up one.
    std::unordered_map<QString, int> known;
    for (const QString& path : libraryPaths)
        ++known[path];
    std::vector<FoundFile> found;
    QDirIterator entries(folder, QDir::Files | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        // QDir::System also lists entries such as pipes and sockets on Unix, which are no regular
        // files.
        if (!info.isFile())
            continue;
        const QString path = ScreenshotFiles::join(folder, info.fileName());
        if (auto it = known.find(path); it != known.end() && it->second > 0) {
            --it->second;
            continue;
        }
        // Asked after the library check, so files already known are not examined again.
        if (!ImageReading::isImportable(path))
            continue;
        found.push_back({path, info.lastModified()});
    }
    return found;
}

} // namespace

QCoro::Task<Result<Unit>> FindScreenshotsAction::execute(FindScreenshotsActionParams params)
{
    const QString folder = params.directory;
    if (!QFileInfo(folder).isDir())
        co_return Result<Unit>::successEmpty();
    std::vector<QString> libraryPaths;
    for (const auto& item : repository_->screenshotList.peek())
        libraryPaths.push_back(item->filePath());

    ThreadReply<std::vector<FoundFile>> scanned =
        runInPool<std::vector<FoundFile>>(replies_, [folder, libraryPaths] { return scan(folder, libraryPaths); });
    const std::vector<FoundFile> found = co_await scanned;
    if (found.empty())
        co_return Result<Unit>::successEmpty();

    std::vector<ScreenshotTableCompanion> rows;
    for (const FoundFile& file : found) {
        // The row carries no width or height: the size arrives with the answer of the preview
        // worker.
        ScreenshotTableCompanion row;
        row.createdAt = file.modified;
        row.filePath = file.path;
        rows.push_back(std::move(row));
    }
    std::vector<ScreenshotItemPtr> added = co_await repository_->addScreenshots(std::move(rows));
    requestPreviews_(std::move(added));
    co_return Result<Unit>::successEmpty();
}

} // namespace vandrel
