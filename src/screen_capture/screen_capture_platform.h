#pragma once

#include "core/except.h"
#include "entities/display_info.h"

#include <QImage>

#include <string>
#include <vector>

namespace vandrel {

// The pointer position in physical pixels of the virtual screen.
struct MousePosition {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const MousePosition&) const = default;
    // "MousePosition{x: 3, y: 4}"
    std::string toString() const;
};

// An operation of the capture platform that no implementation provides.
// A capture that gave no image.
class ScreenCaptureFailedExcept : public AppExcept {
public:
    explicit ScreenCaptureFailedExcept(const std::string& message) : AppExcept("ScreenCaptureFailedExcept", message) {}
};

class ScreenCaptureNotImplementedExcept : public AppExcept {
public:
    explicit ScreenCaptureNotImplementedExcept(const std::string& operation)
        : AppExcept("UnimplementedError", operation + "() has not been implemented.")
    {
    }
};

// The platform side of screen capture.
class ScreenCapturePlatform {
public:
    virtual ~ScreenCapturePlatform() = default;
    // The monitors in the system's order.
    virtual std::vector<DisplayInfo> getDisplayInfoList() = 0;
    // One opaque image of the whole virtual screen, from the smallest x and y of the displays.
    virtual QImage captureScreen(const std::vector<DisplayInfo>& displays) = 0;
    virtual MousePosition getMousePosition() = 0;
    // True when the pointer was moved.
    virtual bool setMousePosition(std::int64_t x, std::int64_t y) = 0;
    virtual bool checkScreenCapturePermission() = 0;
};

// What is installed until a real platform registers: every operation fails as not implemented,
// except moving the pointer, which answers false.
class ScreenCapturePlaceholder : public ScreenCapturePlatform {
public:
    std::vector<DisplayInfo> getDisplayInfoList() override;
    QImage captureScreen(const std::vector<DisplayInfo>& displays) override;
    MousePosition getMousePosition() override;
    bool setMousePosition(std::int64_t, std::int64_t) override { return false; }
    bool checkScreenCapturePermission() override;
};

} // namespace vandrel
