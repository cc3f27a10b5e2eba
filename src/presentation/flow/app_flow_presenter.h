#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/flow/app_flow_interactor.h"
#include "presentation/flow/app_flow_router.h"
#include "presentation/flow/app_flow_state.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vandrel {

class AppLocalization;
struct Translation;

using AppFlowConfiguration = SviperConfiguration<AppFlowState, IAppFlowInteractor, IAppFlowRouter>;

// The application flow of a window: the tray menu, and the capture cycle of the main window. A
// press of the hot key (or the tray's "Screenshot") takes the main window off the screen and opens
// a capture window; the one result that window sends back is handed over (colours to the history,
// regions saved as screenshots) and the main window comes back, whatever the result held. A cycle
// runs at a time: presses meanwhile are ignored. The window comes back too when the capture window
// failed to start or closed without a result; a save that failed is reported, and what the
// screenshot folder could not take is kept in the application's data.
class AppFlowPresenter : public SviperPresenter<AppFlowConfiguration>, public LifeTracked {
public:
    // Without a localisation the tray menu is in English.
    explicit AppFlowPresenter(AppFlowConfiguration configuration, std::shared_ptr<AppLocalization> localization = nullptr);
    ~AppFlowPresenter() override;

    void updateTrayMenu();
    void onTakeScreenshotPressed();
    void onCheckUpdatesPressed();
    void onAboutPressed();
    // The open drawing is stored first; when it cannot be, the window comes forward and asks whether
    // to keep the program open or to quit without the drawing (a dismissal keeps it open).
    void onExitPressed();
    void onWindowEvent(const WindowEvent& event);

    // A capture cycle is under way (from the press until the main window is back).
    bool isCapturing() const { return cycle_.has_value(); }
    // The capture window of the cycle, once it has started.
    std::optional<int> captureWindowId() const { return cycle_ ? cycle_->windowId : std::nullopt; }

protected:
    void onDispose() override;

private:
    struct Cycle {
        std::uint64_t serial = 0;
        std::optional<int> windowId;
        // Its one result has arrived (later ones are ignored).
        bool answered = false;
    };

    friend QCoro::Task<void> startCapture(AppFlowPresenter* flow, std::uint64_t serial);
    friend QCoro::Task<void> openCaptureWindow(AppFlowPresenter* flow, std::uint64_t serial);
    friend QCoro::Task<void> receiveCapture(AppFlowPresenter* flow, std::uint64_t serial, CaptureScreenOutput output);
    friend QCoro::Task<void> endCapture(AppFlowPresenter* flow, std::uint64_t serial);
    friend QCoro::Task<void> exitAfterStoring(AppFlowPresenter* flow);

    bool isCycle(std::uint64_t serial) const { return cycle_ && cycle_->serial == serial; }
    const Translation& texts() const;
    void reportSaveFailure(const Result<Unit>& result, const QString& keptFolder);
    // Why the drawing was not stored, and what quitting now means.
    QString unstoredDrawingMessage(const Result<Unit>& stored) const;

    std::shared_ptr<AppLocalization> localization_;
    std::optional<Cycle> cycle_;
    std::uint64_t nextSerial_ = 1;
    SubscriptionBag subscriptions_;
};

} // namespace vandrel
