#pragma once

#include "core/action.h"
#include "domain/screenshot/getter.h"
#include "domain/screenshot/screenshot_action_params.h"
#include "entities/screenshot.h"
#include "screen_capture/i_screen_capture_service.h"

#include <memory>
#include <stdexcept>

namespace vandrel {

// Captures every display at once; the result is ready once the image is prepared for painting.
class TakeScreenshotAction : public ActionSyncNoParams<ResultFuture<Screenshot>> {
public:
    explicit TakeScreenshotAction(Getter<IScreenCaptureService> service) : service_(std::move(service)) {}

protected:
    ResultFuture<Screenshot> execute() override
    {
        const auto service = service_();
        std::vector<DisplayInfo> displays = service->getDisplayInfoList();
        QImage image = service->captureScreen(displays);
        if (image.isNull())
            throw std::runtime_error("The screen capture gave no image");
        return Screenshot::from(std::move(displays), std::move(image));
    }

private:
    Getter<IScreenCaptureService> service_;
};

class GetMousePositionAction : public ActionSyncNoParams<std::shared_ptr<PointInt>> {
public:
    explicit GetMousePositionAction(Getter<IScreenCaptureService> service) : service_(std::move(service)) {}

protected:
    std::shared_ptr<PointInt> execute() override { return service_()->getMousePosition(); }

private:
    Getter<IScreenCaptureService> service_;
};

// Moves the pointer by whole physical pixels; true when it moved.
class MoveMousePositionAction : public ActionSync<MoveMousePositionActionParams, bool> {
public:
    explicit MoveMousePositionAction(Getter<IScreenCaptureService> service) : service_(std::move(service)) {}

protected:
    bool execute(MoveMousePositionActionParams params) override
    {
        const auto service = service_();
        const auto position = service->getMousePosition();
        return service->setMousePosition(position->x() + params.dx, position->y() + params.dy);
    }

private:
    Getter<IScreenCaptureService> service_;
};

// True once the service's check has passed; a failing check throws.
class CheckScreenCapturePermissionAction : public ActionSyncNoParams<bool> {
public:
    explicit CheckScreenCapturePermissionAction(Getter<IScreenCaptureService> service) : service_(std::move(service))
    {
    }

protected:
    bool execute() override
    {
        service_()->checkScreenCapturePermission();
        return true;
    }

private:
    Getter<IScreenCaptureService> service_;
};

} // namespace vandrel
