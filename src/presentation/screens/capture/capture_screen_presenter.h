#pragma once

#include "core/callback.h"
#include "core/shared_bytes.h"
#include "core/modules/sviper_roles.h"
#include "core/async/async.h"
#include "entities/color.h"
#include "presentation/flow/capture_screen_output.h"
#include "presentation/screens/capture/capture_screen_interactor.h"
#include "presentation/screens/capture/capture_screen_state.h"
#include "presentation/screens/capture/controller/crop_item_controller.h"

#include <QImage>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

using CaptureScreenConfiguration = SviperConfiguration<CaptureScreenState, ICaptureScreenInteractor>;

// The capture screen's logic. It grabs the screen when it starts, shows the window once the image is
// there, routes the pointer to the item controller and ends the capture with exactly one message to
// the main window (Enter: colours and regions; Escape: colours; loss of focus or a failed grab:
// nothing), after which the window closes. A region's PNG file is made in the background as soon as
// the region is drawn (the pointer is up), so Enter only hands over files that are ready.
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

    void onPointerDown(const CapturePointerEvent& event);
    void onPointerMove(const CapturePointerEvent& event);
    void onPointerUp(const CapturePointerEvent& event);
    void onPointerCancel();
    void onPointerScroll(bool scrollDown);
    void onModePressed(int mode);
    void onEnterPressed();
    void onCancelPressed();
    void onFocusChanged(bool focused);

    // The colours of the picks and the pixels of the regions, in item order. Items that were removed
    // (right-clicked, or replaced while being drawn) are left out, even while they still fade.
    std::vector<Color> getColorPickers() const;
    // The PNG file of each region, in item order: the one made when the region was last drawn, or
    // one started now (off the UI thread) when the region has none or has changed since.
    std::vector<ThreadReply<CapturedImage>> getCropFiles();
    // Whether the file of every region on the screen is made (or failed).
    bool cropFilesReady() const;

    // Sends the capture result once; a later call does nothing. The files that are not made yet are
    // waited for; a region whose file fails is left out (and logged). The returned reply completes
    // when the main window has the result (or the send failed).
    ThreadReply<void> sendDataToMainWindow(std::vector<Color> colors = {},
                                           std::vector<ThreadReply<CapturedImage>> files = {});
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
    void finish(std::vector<Color> colors, std::vector<ThreadReply<CapturedImage>> files);
    // Starts the file of each region whose file is missing or stale, and drops the files of regions
    // that changed or left.
    void prepareCropFiles();
    // The regions to save, in item order: the item's id and the part of the screenshot it covers.
    std::vector<std::pair<std::string, QRect>> cropParts() const;
    // Encodes one part of the screenshot on the pool.
    ThreadReply<CapturedImage> encodePart(const QRect& part);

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
    // The region files the capture result lends the main window.
    std::shared_ptr<std::vector<SharedBytesLease>> lent_;
    // Each region's file by item id, with the part it was made of.
    struct PreparedFile {
        QRect part;
        ThreadReply<CapturedImage> file;
    };
    std::map<std::string, PreparedFile> prepared_;
    // Replies of the encoding come back here; none once the screen is gone.
    ReplyChannelOwner replies_;
    QObject timers_;
};

} // namespace vandrel
