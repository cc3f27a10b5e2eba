#include "domain/screenshot/save_drawing_picture_action.h"

#include "data/png_writer.h"
#include "domain/screenshot/screenshot_files.h"

namespace vandrel {

QCoro::Task<Result<Unit>> SaveDrawingPictureAction::execute(SaveDrawingPictureActionParams params)
{
    ScreenshotItemPtr item = std::move(params.screenshot);
    // Named: g++ 12 destroys a lambda or braced temporary of a co_await expression twice.
    ThreadReply<void> writing =
        runInPool<void>(replies_, [picture = std::move(params.picture), path = item->filePath()] {
            PngWriter::writeFile(picture, path, AtomicFileWriter::Durability::now, {ScreenshotFiles::drawingPictureMark()});
        });
    co_await writing;
    if (requestPreviews_)
        requestPreviews_({std::move(item)});
    co_return Result<Unit>::successEmpty();
}

} // namespace vandrel
