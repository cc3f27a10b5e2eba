/*
 * Reads the pointer from the capture front at each call and hands it on as a PointInt; an
 * exception from the platform passes through.
 */
#pragma once

#include "screen_capture/i_screen_capture_service.h"
#include "screen_capture/screen_capture.h"

namespace vandrel {

class ScreenCaptureService : public IScreenCaptureService {
public:
    explicit ScreenCaptureService(ScreenCapture& front) : front_(front) {}

    PointInt getMousePosition() override
    {
        const MousePosition position = front_.getMousePosition();
        return PointInt(position.x, position.y);
    }

private:
    // Not owned: the front must outlive this service.
    ScreenCapture& front_;
};

} // namespace vandrel
