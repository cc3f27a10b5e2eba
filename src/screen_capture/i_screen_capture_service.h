#pragma once

#include "entities/display_info.h"
#include "entities/point_num.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace vandrel {

// The displays, the picture of the whole virtual screen and the pointer, in physical pixels.
class IScreenCaptureService {
public:
    virtual ~IScreenCaptureService() = default;

    // In enumeration order.
    virtual std::vector<DisplayInfo> getDisplayInfoList() = 0;
    // One image of every display at once; a null image when nothing could be captured.
    virtual QImage captureScreen(const std::vector<DisplayInfo>& displays) = 0;
    // The pointer position as whole numbers, in a new point without listeners.
    virtual std::shared_ptr<PointInt> getMousePosition() = 0;
    // True when the pointer was moved.
    virtual bool setMousePosition(std::int64_t x, std::int64_t y) = 0;
    // True when the screen may be captured; throws when that cannot be told.
    virtual bool checkScreenCapturePermission() = 0;
};

} // namespace vandrel
