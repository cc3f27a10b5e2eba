/*
 * Writes a pointer position as text and makes the placeholder's operations here fail by throwing
 * an exception that names the operation, so captureScreen ends in "captureScreen() has not been
 * implemented." A caller therefore gets an error, not an empty result.
 */
#include "screen_capture/screen_capture_platform.h"

namespace vandrel {

std::string MousePosition::toString() const
{
    return "MousePosition{x: " + std::to_string(x) + ", y: " + std::to_string(y) + "}";
}

std::vector<DisplayInfo> ScreenCapturePlaceholder::getDisplayInfoList()
{
    throw ScreenCaptureNotImplementedExcept("getDisplayInfoList");
}

QImage ScreenCapturePlaceholder::captureScreen(const std::vector<DisplayInfo>&)
{
    throw ScreenCaptureNotImplementedExcept("captureScreen");
}

MousePosition ScreenCapturePlaceholder::getMousePosition()
{
    throw ScreenCaptureNotImplementedExcept("getMousePosition");
}

bool ScreenCapturePlaceholder::checkScreenCapturePermission()
{
    throw ScreenCaptureNotImplementedExcept("checkScreenCapturePermission");
}

} // namespace vandrel
