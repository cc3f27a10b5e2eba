#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "core/result_future.h"
#include "entities/color_formatter.h"
#include "entities/point_num.h"
#include "entities/screenshot.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>

class QWidget;

namespace vandrel {

class IAppConfiguration;

// What the capture screen asks of the rest of the program. Each call is one domain action or one
// repository member.
class ICaptureScreenInteractor : public SviperInteractor {
public:
    // The displays and one image of the whole virtual screen. A failure of the grab itself is thrown
    // at once; one of preparing the image arrives through the future.
    virtual ResultFuture<Screenshot> takeScreenshot() = 0;
    // The system pointer in physical pixels of the desktop.
    virtual PointInt getMousePosition() = 0;
    // Makes this window opaque, shown and focused (not awaited).
    virtual void showWindow() = 0;
    // Takes this window off the screen at once (not awaited).
    virtual void hideWindow() = 0;
    // Closes this window for good (not awaited).
    virtual void closeWindow() = 0;
    // Hands the text to the main window as its capture result; completes when the channel answered.
    virtual QCoro::Task<void> sendCaptureResult(std::string arguments) = 0;
    virtual Observable<ColorFormatType>& colorFormatObs() = 0;
    // The window's focus flag.
    virtual Observable<bool>& focusObs() = 0;
    // The frozen screen has been painted for the first time (a step of the program's trace, which
    // the benchmarks read).
    virtual void overlayPainted() {}
};

// The interactor over the window's configuration.
class CaptureScreenInteractor : public ICaptureScreenInteractor {
public:
    explicit CaptureScreenInteractor(IAppConfiguration& configuration) : configuration_(configuration) {}

    ResultFuture<Screenshot> takeScreenshot() override;
    PointInt getMousePosition() override;
    void showWindow() override;
    void hideWindow() override;
    void closeWindow() override;
    QCoro::Task<void> sendCaptureResult(std::string arguments) override;
    Observable<ColorFormatType>& colorFormatObs() override;
    Observable<bool>& focusObs() override;
    void overlayPainted() override;

private:
    IAppConfiguration& configuration_;
};

} // namespace vandrel
