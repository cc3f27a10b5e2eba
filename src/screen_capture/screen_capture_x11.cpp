/*
 * Carries out the capture platform's operations over one X11 connection. registerWith puts an
 * instance on a front, whose display, grab and pointer calls then arrive here and run in the X11
 * layer inside withAppErrors, so an X11Error leaves as an AppExcept. A display's rectangle comes
 * from X11, its work area and scale from the metrics lookup. The optional background warm-up runs
 * on a worker thread that uses the same grabber as the captures.
 */
#include "screen_capture/screen_capture_x11.h"

#include "core/async/worker_thread.h"
#include "core/logger.h"
#include "platform/screen_work_area.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_pointer.h"
#include "platform/x11/x11_screen_grabber.h"
#include "screen_capture/x11_errors.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vandrel {

std::optional<MonitorMetrics> qtMonitorMetrics(const QString& name, const QRect& rect)
{
    if (!qGuiApp)
        return std::nullopt;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* match = nullptr;
    for (QScreen* screen : screens) {
        if (screen->name() == name) {
            match = screen;
            break;
        }
    }
    // Qt keeps a screen's origin in physical pixels and divides only its size by the ratio.
    for (QScreen* screen : screens) {
        // The rectangle counts only when no screen has the name.
        if (match)
            break;
        const double ratio = screen->devicePixelRatio();
        // A screen at x 2560 with size 1920x1080 and ratio 2 becomes 3840x2160, still at x 2560.
        const QRect native(screen->geometry().topLeft(), (QSizeF(screen->geometry().size()) * ratio).toSize());
        if (native == rect)
            match = screen;
    }
    if (!match)
        return std::nullopt;
    const double ratio = match->devicePixelRatio();
    const QPoint origin = match->geometry().topLeft();
    const QRect available = screenWorkArea(*match);
    const QPoint offset = available.topLeft() - origin;
    MonitorMetrics metrics;
    // The origin is physical already, so only the offset from it is scaled. With ratio 2 and a 30
    // high panel on top, the work area starts 60 below the origin; scaling the whole position
    // would also move the origin.
    metrics.workArea = QRect(origin + QPoint(qRound(offset.x() * ratio), qRound(offset.y() * ratio)),
                             (QSizeF(available.size()) * ratio).toSize());
    // 96 DPI counts as scale 1, so ratio 1 with 144 DPI gives 1.5.
    metrics.scale = ratio * match->logicalDotsPerInchX() / 96.0;
    return metrics;
}

QRect virtualScreenArea(const std::vector<DisplayInfo>& displays, const QSize& rootSize)
{
    if (displays.empty())
        throw AppExcept("StateError", "No element");
    // Starting from the largest value lets the first display set both. Displays at (0, 200) and
    // (1920, 0) give the corner (0, 0), where neither of them starts.
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    for (const DisplayInfo& d : displays) {
        left = std::min(left, d.position.x);
        top = std::min(top, d.position.y);
    }
    return QRect(static_cast<int>(left), static_cast<int>(top), rootSize.width(), rootSize.height());
}

// The grabber is made from connection_, so that member must stay declared before grabber_. When
// the grabber cannot be made, the constructor throws.
ScreenCaptureX11::ScreenCaptureX11(std::shared_ptr<X11Connection> connection, MonitorMetricsLookup metrics)
    : connection_(std::move(connection)), metrics_(std::move(metrics)),
      grabber_(withAppErrors([this] { return std::make_unique<X11ScreenGrabber>(connection_); }))
{
}

// Defined here because the header only declares the grabber and the worker, and deleting them
// needs their full types.
ScreenCaptureX11::~ScreenCaptureX11() = default;

bool ScreenCaptureX11::registerWith(ScreenCapture& front)
{
    auto connection = X11Connection::fromApplication();
    if (!connection)
        return false;
    front.setPlatform(std::make_shared<ScreenCaptureX11>(std::move(connection)));
    return true;
}

std::vector<DisplayInfo> ScreenCaptureX11::getDisplayInfoList()
{
    std::vector<DisplayInfo> displays;
    const std::vector<X11Monitor> monitors = withAppErrors([this] { return listX11Monitors(*connection_); });
    for (const X11Monitor& monitor : monitors) {
        DisplayInfo info;
        info.id = monitor.id;
        info.name = monitor.name;
        info.position = {monitor.rect.x(), monitor.rect.y()};
        info.size = {monitor.rect.width(), monitor.rect.height()};
        // Without a lookup or a matching screen, the whole monitor counts as work area and the
        // scale is 1.
        const auto metrics = metrics_ ? metrics_(monitor.name, monitor.rect) : std::nullopt;
        const QRect work = metrics ? metrics->workArea : monitor.rect;
        info.visiblePosition = {work.x(), work.y()};
        info.visibleSize = {work.width(), work.height()};
        info.isPrimary = monitor.primary;
        info.dpi = metrics ? metrics->scale : 1.0;
        displays.push_back(info);
    }
    return displays;
}

QImage ScreenCaptureX11::captureScreen(const std::vector<DisplayInfo>& displays)
{
    return withAppErrors([&] { return grabber_->grab(virtualScreenArea(displays, grabber_->rootSize())); });
}

void ScreenCaptureX11::warmUp()
{
    withAppErrors([this] { grabber_->warmUp(); });
}

void ScreenCaptureX11::warmUpInBackground()
{
    if (!warmer_)
        warmer_ = std::make_unique<WorkerThread>("Screen grab warm-up", WorkerThread::Order::newestFirst,
                                                 WorkerThread::AtEnd::dropQueued);
    X11ScreenGrabber* grabber = grabber_.get(); // the worker ends before the grabber
    warmer_->post([grabber] {
        // A failure ends as a warning in the log, since no caller waits for this job.
        try {
            grabber->warmUp();
        } catch (const std::exception& error) {
            Logger("ScreenCaptureX11").warning(std::string("The screen grab was not warmed up: ") + error.what());
        }
    });
}

MousePosition ScreenCaptureX11::getMousePosition()
{
    const QPoint p = withAppErrors([this] { return queryX11Pointer(*connection_); });
    return {p.x(), p.y()};
}

bool ScreenCaptureX11::setMousePosition(std::int64_t x, std::int64_t y)
{
    return withAppErrors([&] {
        // Clamping before the cast keeps the direction of a far target: 3000000000 becomes
        // 2147483647, where a plain cast would wrap to a negative number.
        return warpX11Pointer(*connection_, static_cast<int>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX)),
                              static_cast<int>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX)));
    });
}

} // namespace vandrel
