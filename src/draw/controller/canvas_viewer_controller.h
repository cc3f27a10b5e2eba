#pragma once

#include "core/observable.h"
#include "draw/common/matrix2d.h"
#include "draw/common/pt.h"
#include "draw/controller/pointer_events.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

class Drawable;
class IFrameScheduler;
class FrameScheduler;

// The pan and zoom of the canvas. It maps between the canvas view (pixels of the canvas area, origin
// at its top-left corner) and the scene (page coordinates): a scene point s shows at
// shown * s + viewport / 2. Every movement sets the target matrix at once; the shown matrix eases
// toward it by a tenth per drawn frame (one easing chain at a time) and comes to rest within 1e-4
// per entry. The controller delivers itself whenever the shown view or a zoom limit changes.
class CanvasViewerController : public ObservableModel<CanvasViewerController> {
public:
    static constexpr double kMinZoom = 0.01;
    static constexpr double kMaxZoom = 50.0;

    // Frames come from `frames` (the canvas's); without one, each step runs on the next loop turn.
    explicit CanvasViewerController(IFrameScheduler* frames = nullptr);
    ~CanvasViewerController() override;
    CanvasViewerController(const CanvasViewerController&) = delete;
    CanvasViewerController& operator=(const CanvasViewerController&) = delete;

    void setFrameScheduler(IFrameScheduler* frames);

    // --- reading ---
    Matrix2D& targetMatrix() { return targetMatrix_; }
    const Matrix2D& targetMatrix() const { return targetMatrix_; }
    Matrix2D& shownMatrix() { return shownMatrix_; }
    const Matrix2D& shownMatrix() const { return shownMatrix_; }
    // The larger of the shown matrix's scales.
    double zoom() const;
    // The larger of the target matrix's scales.
    double targetZoom() const;
    Pt position() const { return shownMatrix_.position(); }
    double minZoom() const { return minZoomObs_.value(); }
    double maxZoom() const { return maxZoomObs_.value(); }
    Observable<double>& minZoomObs() { return minZoomObs_; }
    Observable<double>& maxZoomObs() { return maxZoomObs_; }
    // The zoom of the shown matrix, delivered whenever it changes.
    Observable<double>& zoomObs() { return zoomObs_; }
    const QSizeF& viewportSize() const { return viewportSize_; }
    // Whether the shown matrix has caught up with the target.
    bool isAtRest() const { return shownMatrix_.almostEqual(targetMatrix_); }

    Pt worldToScene(const QPointF& offset) const;
    QPointF sceneToWorld(const Pt& point) const;
    // The same mappings for the target view (where the view is going).
    Pt targetWorldToScene(const QPointF& offset) const;

    // --- moving the view ---
    // The target zoom, limited to [minZoom, maxZoom] (not a number: the maximum); the view eases.
    void setTargetZoom(double z);
    void setTargetPosition(const Pt& p);
    // Both matrices at once, no easing.
    void setZoom(double z);
    void setPosition(const Pt& p);
    double limitZoom(double z) const;
    // The canvas's size; a fit asked for while it was empty runs now, without easing.
    void setViewportSize(const QSizeF& size);
    // Fits the node's bounds with a margin of 20 into the view, centred at the limited zoom. While
    // the viewport is empty the fit waits for the first non-empty size.
    void zoomTo(const std::shared_ptr<Drawable>& drawable, bool animated = true);
    // Scrolls toward a view point near an edge, once per frame, until the gesture ends.
    void scrollToFocusPoint(const QPointF& offset);
    const std::optional<Pt>& scrollDirection() const { return scrollDirection_; }

    // Runs the callback once, after the canvas's next frame (on the next loop turn while no canvas
    // shows the view or it cannot paint).
    void runAfterNextFrame(std::function<void()> callback);

    // --- gestures (from the modes; each answers whether it handled the event) ---
    bool onPointerPanZoomStart();
    bool onPointerPanZoomUpdate(const DrawPointerPanZoomMoveEvent& event);
    bool onPointerPanZoomEnd();
    bool onPointerScroll(const DrawPointerScrollEvent& event);

private:
    enum class GestureType { pan, scale };

    // k times the target zoom about a view point: the scene point under it stays there.
    void zoomTargetBy(double k, const QPointF& focus);
    void fit(const Drawable& drawable, bool animated);
    void onTargetMatrixChanged();
    void easeStep();
    void animateScrollOffset();
    void onShownMatrixChanged();
    // Runs the step after the next frame, unless the frame source changed meanwhile.
    void afterNextFrame(void (CanvasViewerController::*step)());
    IFrameScheduler& frames();

    Matrix2D targetMatrix_;
    Matrix2D shownMatrix_;
    Observable<double> zoomObs_;
    Observable<double> minZoomObs_;
    Observable<double> maxZoomObs_;
    QSizeF viewportSize_;
    std::weak_ptr<Drawable> pendingZoomTarget_;
    bool hasPendingZoomTarget_ = false;
    std::optional<GestureType> gestureType_;
    std::optional<double> startZoom_;
    std::optional<Pt> scrollDirection_;
    bool easing_ = false;
    int frameGeneration_ = 0;
    IFrameScheduler* frames_ = nullptr;
    // Used while no canvas gives frames: callbacks run on the next loop turn.
    std::unique_ptr<FrameScheduler> loopTurns_;
};

} // namespace vandrel
