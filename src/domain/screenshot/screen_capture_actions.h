/*
 * Puts screen capture, pointer reading, pointer moving and the permission check behind the action
 * interface. The actions keep builder functions instead of services and call them inside execute,
 * so a service is asked for when an action runs, not when it is made. The pointer is read through
 * IScreenCaptureService, while capturing, moving and checking go through ScreenCapture. Only the
 * capture hands back a future; the others have their answer when execute returns.
 */
#pragma once

#include "core/action.h"
#include "core/di/di_provider_builder.h"
#include "domain/screenshot/screenshot_action_params.h"
#include "entities/screenshot.h"
#include "screen_capture/i_screen_capture_service.h"
#include "screen_capture/screen_capture.h"

#include <memory>

namespace vandrel {

// Captures every display at once; the result is ready once the image is prepared for painting (off
// the UI thread, answering through the owner's channel).
class TakeScreenshotAction : public ActionSyncNoParams<ResultFuture<Screenshot>> {
public:
    TakeScreenshotAction(DiBuilderFunction<ScreenCapture> capture, std::shared_ptr<ReplyChannel> replies)
        : capture_(std::move(capture)), replies_(std::move(replies))
    {
    }

protected:
    ResultFuture<Screenshot> execute() override
    {
        const auto capture = capture_();
        // One display list serves both the capture and the Screenshot, so the layout kept with the
        // image is the one it was captured from. It is moved away only in the last call, once
        // captureScreen has used it.
        std::vector<DisplayInfo> displays = capture->getDisplayInfoList();
        QImage image = capture->captureScreen(displays);
        // A null image ends the action here, so Screenshot::from is never given one.
        if (image.isNull())
            throw ScreenCaptureFailedExcept("The screen capture gave no image");
        return Screenshot::from(replies_, std::move(displays), std::move(image));
    }

private:
    DiBuilderFunction<ScreenCapture> capture_;
    std::shared_ptr<ReplyChannel> replies_;
};

class GetMousePositionAction : public ActionSyncNoParams<PointInt> {
public:
    explicit GetMousePositionAction(DiBuilderFunction<IScreenCaptureService> service)
        : service_(std::move(service))
    {
    }

protected:
    PointInt execute() override { return service_()->getMousePosition(); }

private:
    DiBuilderFunction<IScreenCaptureService> service_;
};

// Moves the pointer by whole physical pixels; true when it moved.
class MoveMousePositionAction : public ActionSync<MoveMousePositionActionParams, bool> {
public:
    MoveMousePositionAction(DiBuilderFunction<IScreenCaptureService> service, DiBuilderFunction<ScreenCapture> capture)
        : service_(std::move(service)), capture_(std::move(capture))
    {
    }

protected:
    bool execute(MoveMousePositionActionParams params) override
    {
        // The offset is added to the position read just now: from (100, 50), dx = -1 and dy = 0
        // ask for (99, 50). This relies on the service and the capture using the same coordinates.
        const PointInt position = service_()->getMousePosition();
        return capture_()->setMousePosition(position.x() + params.dx, position.y() + params.dy);
    }

private:
    DiBuilderFunction<IScreenCaptureService> service_;
    DiBuilderFunction<ScreenCapture> capture_;
};

// True once the platform's check has passed; a failing check throws.
class CheckScreenCapturePermissionAction : public ActionSyncNoParams<bool> {
public:
    explicit CheckScreenCapturePermissionAction(DiBuilderFunction<ScreenCapture> capture)
        : capture_(std::move(capture))
    {
    }

protected:
    bool execute() override
    {
        capture_()->checkScreenCapturePermission();
        return true;
    }

private:
    DiBuilderFunction<ScreenCapture> capture_;
};

} // namespace vandrel
