#pragma once

#include "entities/screenshot_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// A complete PNG file in memory and the size of its image.
struct PngFile {
    QByteArray bytes;
    int width = 0;
    int height = 0;
};

struct SaveScreenshotsActionParams {
    // Encoded on the way.
    std::vector<QImage> images;
    // Written as they are (a capture's regions come encoded already); after the images.
    std::vector<PngFile> pngFiles;
    // Where an image goes that cannot be written into the library folder, so that it is not lost;
    // none: such an image is only reported.
    std::optional<QString> fallbackDirectory;

    // A drawing the editor keeps as a record of its own (made on its start page, which no record
    // holds): the image is its picture, marked as one (ScreenshotFiles::drawingPictureMark). The row
    // takes the drawing, is dated when the drawing last changed, and is not opened as a new
    // screenshot is; `kept` is told the record once its row is stored.
    struct KeptDrawing {
        std::string text;
        QDateTime changedAt;
        std::function<void(const ScreenshotItemPtr&)> kept;
    };
    std::optional<KeptDrawing> drawing;
};

// A new picture of a kept drawing (SaveScreenshotsActionParams::KeptDrawing) for its record's file.
struct SaveDrawingPictureActionParams {
    ScreenshotItemPtr screenshot;
    QImage picture;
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
