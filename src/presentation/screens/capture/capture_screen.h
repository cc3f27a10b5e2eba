#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/capture/capture_screen_presenter.h"
#include "presentation/common/shortcuts.h"
#include "presentation/screens/capture/widget/capture_animation.h"
#include "presentation/screens/capture/widget/capture_canvas.h"

#include <QPointer>

#include <memory>

namespace vandrel {

// The capture screen's view: empty until the screen is grabbed, then the canvas at the top-left
// corner inside the screen's focus node, which answers Escape, Enter (both keys) and the kind keys
// 1 (region), 2 (colour) and 3 (measure).
class CaptureScreenView : public SviperView<CaptureScreenPresenter> {
    Q_OBJECT
public:
    explicit CaptureScreenView(std::shared_ptr<CaptureClock> clock = nullptr) : clock_(std::move(clock)) {}
    ~CaptureScreenView() override;

    CaptureCanvas* canvas() const { return canvas_; }
    FocusableActionDetectorDeprecated* focusNode() const { return detector_; }

protected:
    void init() override;

private:
    void rebuild();

    std::shared_ptr<CaptureClock> clock_;
    QPointer<FocusableActionDetectorDeprecated> detector_;
    QPointer<CaptureCanvas> canvas_;
    bool built_ = false;
};

// The only screen of a capture window: the frozen screen on which the user marks regions, picks
// colours and measures, ending with one capture result for the main window.
class CaptureScreen : public SviperPage<CaptureScreenPresenter> {
    Q_OBJECT
public:
    // Without an interactor the screen uses the window's configuration; the clock drives the
    // animations (the steady clock when none).
    explicit CaptureScreen(std::shared_ptr<ICaptureScreenInteractor> interactor = nullptr,
                           std::shared_ptr<CaptureClock> clock = nullptr, QWidget* parent = nullptr);

    CaptureScreenView* captureView() const { return static_cast<CaptureScreenView*>(view()); }

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<ICaptureScreenInteractor> buildInteractor(QWidget* context) override;
    std::shared_ptr<CaptureScreenState> buildState(ICaptureScreenInteractor* interactor) override;

private:
    std::shared_ptr<ICaptureScreenInteractor> interactor_;
    std::shared_ptr<CaptureClock> clock_;
};

} // namespace vandrel
