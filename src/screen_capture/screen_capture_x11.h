#pragma once

#include "platform/x11/x11_connection.h"
#include "screen_capture/screen_capture.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

class WorkerThread;
class X11ScreenGrabber;

// What the window system knows of a monitor beyond its rectangle: the work area (without panels)
// in physical pixels and the scale factor.
struct MonitorMetrics {
    QRect workArea;
    double scale = 1.0;
};
// Looks a monitor up by its name and rectangle.
using MonitorMetricsLookup = std::function<std::optional<MonitorMetrics>(const QString& name, const QRect& rect)>;

// The metrics Qt's screens give: the work area the window manager keeps for windows on the screen
// (screenWorkArea), the scale from the device pixel ratio and the logical DPI.
std::optional<MonitorMetrics> qtMonitorMetrics(const QString& name, const QRect& rect);

// The virtual-screen rectangle a capture covers: from the smallest x and the smallest y of the
// displays (taken apart), as large as the root window. Throws for an empty list.
QRect virtualScreenArea(const std::vector<DisplayInfo>& displays, const QSize& rootSize);

// Screen capture on X11: RandR monitors, a shared-memory grab of the root window and the core
// pointer.
class ScreenCaptureX11 : public ScreenCapturePlatform {
public:
    explicit ScreenCaptureX11(std::shared_ptr<X11Connection> connection,
                              MonitorMetricsLookup metrics = qtMonitorMetrics);
    ~ScreenCaptureX11() override;

    // Installs the X11 platform on the front when the application runs on X11; answers whether it
    // did.
    static bool registerWith(ScreenCapture& front);

    std::vector<DisplayInfo> getDisplayInfoList() override;
    QImage captureScreen(const std::vector<DisplayInfo>& displays) override;
    MousePosition getMousePosition() override;
    bool setMousePosition(std::int64_t x, std::int64_t y) override;
    bool checkScreenCapturePermission() override { return true; }

    // Prepares the grab's shared memory ahead of the first capture. One instance can serve every
    // window of the process, which keeps its memory warm from one capture window to the next.
    void warmUp();
    // The same on a worker thread of the service's own: what start-up calls, so the first hot-key
    // capture costs what a warm one does while the UI thread goes on. Captures may run meanwhile;
    // a failure only leaves the first capture to prepare its memory itself. Ending the service
    // waits for a warm-up that runs.
    void warmUpInBackground();

private:
    std::shared_ptr<X11Connection> connection_;
    MonitorMetricsLookup metrics_;
    std::unique_ptr<X11ScreenGrabber> grabber_;
    // Made on the first warm-up; ends (and waits for its job) before the grabber.
    std::unique_ptr<WorkerThread> warmer_;
};

} // namespace vandrel
