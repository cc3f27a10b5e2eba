#pragma once

#include "core/action.h"
#include "domain/screenshot/getter.h"
#include "domain/screenshot/screenshot_action_params.h"
#include "entities/screenshot.h"
#include "screen_capture/i_screen_capture_service.h"
#include "screen_capture/screen_capture.h"

#include <memory>
#include <stdexcept>

namespace vandrel {

// Captures every display at once; the result is ready once the image is prepared for painting.
class TakeScreenshotAction : public ActionSyncNoParams<ResultFuture<Screenshot>> {
public:
    explicit TakeScreenshotAction(Getter<ScreenCapture> capture) : capture_(std::move(capture)) {}

protected:
    ResultFuture<Screenshot> execute() override
    {
        const auto capture = capture_();
        std::vector<DisplayInfo> displays = capture->getDisplayInfoList();
        QImage image = capture->captureScreen(displays);
        if (image.isNull())
            throw std::runtime_error("The screen capture gave no image");
        return Screenshot::from(std::move(displays), std::move(image));
    }

private:
    Getter<ScreenCapture> capture_;
};

class GetMousePositionAction : public ActionSyncNoParams<PointInt> {
public:
    explicit GetMousePositionAction(Getter<IScreenCaptureService> service) : service_(std::move(service)) {}

protected:
    PointInt execute() override { return service_()->getMousePosition(); }

private:
    Getter<IScreenCaptureService> service_;
};

// Moves the pointer by whole physical pixels; true when it moved.
class MoveMousePositionAction : public ActionSync<MoveMousePositionActionParams, bool> {
public:
    MoveMousePositionAction(Getter<IScreenCaptureService> service, Getter<ScreenCapture> capture)
        : service_(std::move(service)), capture_(std::move(capture))
    {
    }

protected:
    bool execute(MoveMousePositionActionParams params) override
    {
        const PointInt position = service_()->getMousePosition();
        return capture_()->setMousePosition(position.x() + params.dx, position.y() + params.dy);
    }

private:
    Getter<IScreenCaptureService> service_;
    Getter<ScreenCapture> capture_;
};

// True once the platform's check has passed; a failing check throws.
class CheckScreenCapturePermissionAction : public ActionSyncNoParams<bool> {
public:
    explicit CheckScreenCapturePermissionAction(Getter<ScreenCapture> capture) : capture_(std::move(capture)) {}

protected:
    bool execute() override
    {
        capture_()->checkScreenCapturePermission();
        return true;
    }

private:
    Getter<ScreenCapture> capture_;
};

} // namespace vandrel
