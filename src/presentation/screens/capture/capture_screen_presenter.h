#pragma once

#include "core/callback.h"
#include "core/shared_bytes.h"
#include "core/modules/sviper_roles.h"
#include "core/async/async.h"
#include "entities/color.h"
#include "presentation/screens/capture/capture_screen_interactor.h"
#include "presentation/screens/capture/capture_screen_state.h"
#include "presentation/screens/capture/controller/crop_item_controller.h"

#include <QImage>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

using CaptureScreenConfiguration = SviperConfiguration<CaptureScreenState, ICaptureScreenInteractor>;

// The capture screen's logic. It grabs the screen when it starts, shows the window once the image is
// there, routes the pointer to the item controller and ends the capture with exactly one message to
// the main window (Enter: colours and regions; Escape: colours; loss of focus or a failed grab:
// nothing), after which the window closes.
class CaptureScreenPresenter : public SviperPresenter<CaptureScreenConfiguration>, public CropItemHost,
                               public LifeTracked {
public:
    // How long a removed item stays in the list (its views fade it out meanwhile).
    static constexpr int kRemovalDelayMs = 200;

    explicit CaptureScreenPresenter(CaptureScreenConfiguration configuration);
    ~CaptureScreenPresenter() override;

    CropItemController& cropItemController();
    // Where the controller reads the held modifier keys (the view sets the state of its last event).
    void setModifierSource(std::function<Qt::KeyboardModifiers()> source);

    void onPointerDown(const CapturePointerEvent& event, double ratio);
    void onPointerMove(const CapturePointerEvent& event, double ratio);
    void onPointerUp(const CapturePointerEvent& event, double ratio);
    void onPointerCancel();
    void onPointerScroll(bool scrollDown);
    void onModePressed(int mode);
    void onEnterPressed();
    void onCancelPressed();
    void onFocusChanged(bool focused);

    // The colours of the picks and the pixels of the regions, in item order. Items that were removed
    // (right-clicked, or replaced while being drawn) are left out, even while they still fade.
    std::vector<Color> getColorPickers() const;
    std::vector<QImage> getCropImages() const;

    // Sends the capture result once; a later call does nothing. The regions are encoded off the UI
    // thread. The returned reply completes when the main window has it (or the send failed).
    ThreadReply<void> sendDataToMainWindow(std::vector<Color> colors = {}, std::vector<QImage> images = {});
    bool hasSent() const { return sent_; }

    // CropItemHost
    void addCropItem(CropItemPtr item) override;
    void removeCropItem(CropItemPtr item) override;
    void moveItemToForeground(CropItemPtr item) override;
    void setCursorType(std::optional<CaptureCursorKind> kind) override;

protected:
    void onDispose() override;

private:
    void onScreenshot(const Result<Screenshot>& result);
    // Ends the capture: sends (unless sent) and closes the window once the send is through.
    void finish(std::vector<Color> colors, std::vector<QImage> images);

    // The grab under way: its waiter lives as long as someone holds it.
    std::optional<ResultFuture<Screenshot>> grab_;
    std::unique_ptr<CropItemController> controller_;
    std::function<Qt::KeyboardModifiers()> modifiers_;
    // The system pointer when the screen started, in desktop pixels.
    std::optional<PointInt> startPointer_;
    bool sent_ = false;
    // A press has reached the screen (the first one is logged).
    bool pressed_ = false;
    bool listeningToFocus_ = false;
    // The capture result's text and the region files it lends the main window.
    struct EncodedOutput {
        std::string text;
        std::shared_ptr<std::vector<SharedBytesLease>> lent;
    };
    std::shared_ptr<std::vector<SharedBytesLease>> lent_;
    // Replies of the encoding come back here; none once the screen is gone.
    ReplyChannelOwner replies_;
    QObject timers_;
};

} // namespace vandrel
