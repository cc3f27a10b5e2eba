#pragma once

#include "screen_capture/screen_capture_platform.h"

#include <memory>

namespace vandrel {

// The front of screen capture: forwards to the installed platform. One per window: application
// code keeps no process-wide state.
class ScreenCapture {
public:
    ScreenCapture() : platform_(std::make_shared<ScreenCapturePlaceholder>()) {}

    void setPlatform(std::shared_ptr<ScreenCapturePlatform> platform) { platform_ = std::move(platform); }
    ScreenCapturePlatform& platform() { return *platform_; }

    std::vector<DisplayInfo> getDisplayInfoList() { return platform_->getDisplayInfoList(); }
    QImage captureScreen(const std::vector<DisplayInfo>& displays) { return platform_->captureScreen(displays); }
    MousePosition getMousePosition() { return platform_->getMousePosition(); }
    bool setMousePosition(std::int64_t x, std::int64_t y) { return platform_->setMousePosition(x, y); }
    bool checkScreenCapturePermission() { return platform_->checkScreenCapturePermission(); }

private:
    std::shared_ptr<ScreenCapturePlatform> platform_;
};

} // namespace vandrel
