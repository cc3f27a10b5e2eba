#pragma once

#include "entities/screenshot_item.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

struct SaveScreenshotsActionParams {
    std::vector<QImage> images;
};

struct CopyScreenshotsActionParams {
    std::vector<ScreenshotItemPtr> screenshots;
};

struct FindScreenshotsActionParams {
    QString directory;
};

struct DeleteScreenshotsActionParams {
    std::vector<ScreenshotItemPtr> screenshots;
    bool deleteFiles = false;
};

struct SaveScreenshotDataActionParams {
    ScreenshotItemPtr screenshot;
    std::optional<std::string> data;
};

struct MakePreviewScreenshotsActionParams {
    std::vector<ScreenshotItemPtr> screenshots;
};

struct MoveMousePositionActionParams {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
};

} // namespace vandrel
