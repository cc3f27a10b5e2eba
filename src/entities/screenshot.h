#pragma once

#include "core/async/reply_channel.h"
#include "core/result_future.h"
#include "entities/color.h"
#include "entities/display_info.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace vandrel {

// One capture in memory: the displays at capture time and one image of the whole virtual screen,
// with the same pixels ready for painting.
class Screenshot {
public:
    Screenshot(std::vector<DisplayInfo> displays, QImage image, QImage engineImage)
        : displays_(std::move(displays)), image_(std::move(image)), engineImage_(std::move(engineImage))
    {
    }

    // Prepares the engine image off the UI thread and completes with the record (or with the
    // conversion's failure, or ReplyDroppedExcept once the owner has closed its channel).
    static ResultFuture<Screenshot> from(const std::shared_ptr<ReplyChannel>& owner, std::vector<DisplayInfo> displays,
                                         QImage image);

    // In the order the capture service listed them.
    const std::vector<DisplayInfo>& displays() const { return displays_; }
    // The captured pixels, read by the colour picker and the lens.
    const QImage& image() const { return image_; }
    const QImage& engineImage() const { return engineImage_; }

    // 0 when the image holds no pixel data.
    std::int64_t width() const { return image_.isNull() ? 0 : image_.width(); }
    std::int64_t height() const { return image_.isNull() ? 0 : image_.height(); }

    // The first display whose rectangle holds the point, edges included.
    std::optional<DisplayInfo> getDisplayInfoForPosition(std::int64_t x, std::int64_t y) const;
    // The colour of the captured pixel at (x, y); none outside the image.
    std::optional<Color> colorAt(std::int64_t x, std::int64_t y) const;

private:
    std::vector<DisplayInfo> displays_;
    QImage image_;
    QImage engineImage_;
};

} // namespace vandrel
