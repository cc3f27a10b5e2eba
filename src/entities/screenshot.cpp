/*
 * Builds a screenshot record asynchronously and answers lookups on it. The conversion reply
 * settles a completer shared by its handlers, whose future the caller already holds. Position
 * lookups scan the displays in order; colour lookups read the captured image, not the converted
 * one.
 */
#include "entities/screenshot.h"

#include "entities/image_extensions.h"

#include <memory>

namespace vandrel {

ResultFuture<Screenshot> Screenshot::from(const std::shared_ptr<ReplyChannel>& owner, std::vector<DisplayInfo> displays,
                                          QImage image)
{
    auto completer = std::make_shared<ResultCompleter<Screenshot>>();
    ResultFuture<Screenshot> future(completer);
    ThreadReply<QImage> engine = toEngineImage(owner, image);
    engine.onDropped([completer] { completer->complete(Result<Screenshot>::error(ReplyDroppedExcept())); });
    engine.onDone([completer, displays = std::move(displays), image](const ThreadReply<QImage>& done) {
        if (done.isFailed())
            completer->complete(Result<Screenshot>::error(done.error()));
        else
            completer->complete(Result<Screenshot>::success(Screenshot(displays, image, done.value())));
    });
    return future;
}

std::optional<DisplayInfo> Screenshot::getDisplayInfoForPosition(std::int64_t x, std::int64_t y) const
{
    for (const DisplayInfo& display : displays_)
        if (display.containsInclusive(x, y))
            return display;
    return std::nullopt;
}

std::optional<Color> Screenshot::colorAt(std::int64_t x, std::int64_t y) const
{
    // Checked in 64 bits before the casts to int, so a huge coordinate cannot wrap into the image.
    // A null image has width 0 and fails here for every point.
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return std::nullopt;
    return toColor(image_.pixel(static_cast<int>(x), static_cast<int>(y)));
}

} // namespace vandrel
