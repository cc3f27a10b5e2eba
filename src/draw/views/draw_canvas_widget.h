#pragma once

#include "core/observable_core.h"
#include "draw/models/draw_theme.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <vector>

class QNativeGestureEvent;

namespace vandrel {

class CanvasRenderer;
class DrawController;
class FrameScheduler;
struct CanvasPaintContext;

// A layer the canvas paints over the drawing and under the mode's overlay (the grid, rulers drawn
// inside the canvas): it paints in canvas view pixels and asks for repaints through its notifier.
class ICanvasDecoration {
public:
    virtual ~ICanvasDecoration() = default;
    virtual void paint(QPainter& painter, const CanvasPaintContext& context) = 0;
    // Notifies whenever the decoration must be painted again; none when it never changes alone.
    virtual IObservableBase* repaintSource() { return nullptr; }
};

// The canvas: one widget that paints every layer of the view of a drawing in its paint event, bottom
// to top: the document layer (backdrop, the page's checkerboard, the drawing and the shadow around
// the page, from the renderer's cache), the decorations, the current mode's overlay and the custom
// cursor. It gives the draw controller's view transform its frames and viewport size and turns
// mouse, wheel and touchpad gesture events into the controller's pointer input.
//
// The editor builds one per draw controller and puts it in its layout; a mode plugs in through the
// controller's setMode and paints through IDrawMode::paintOverlay.
class DrawCanvasWidget : public QWidget {
public:
    // Per paint, at most this long goes to rendering what the cache lacks while the view moves, and
    // this long at rest; the rest follows in later frames. At rest about one frame of a 60 Hz
    // screen: a click that comes while a large drawing is first painted waits for the frame under
    // way and is answered in the next, which also paints the canvas.
    static constexpr double kMovingBudgetMs = 5.0;
    static constexpr double kRestingBudgetMs = 16.0;

    DrawCanvasWidget(DrawController& controller, const DrawTheme& theme, QWidget* parent = nullptr);
    ~DrawCanvasWidget() override;

    DrawController& controller() { return controller_; }
    CanvasRenderer& renderer() { return *renderer_; }
    void setTheme(const DrawTheme& theme);
    const DrawTheme& theme() const { return theme_; }

    // Decorations paint in the order they were added.
    void addDecoration(std::shared_ptr<ICanvasDecoration> decoration);
    void removeDecoration(const std::shared_ptr<ICanvasDecoration>& decoration);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void onModeChanged();
    void onOverlayChanged();
    void onCursorChanged();
    void onPointerMoved();
    void onRendererChanged();
    void scheduleRenderFrame();
    void sendPointer(int type, const QPointF& position, int buttons);
    bool nativeGesture(QNativeGestureEvent* event);
    QRectF cursorRect() const;

    DrawController& controller_;
    DrawTheme theme_;
    std::unique_ptr<FrameScheduler> frames_;
    std::unique_ptr<CanvasRenderer> renderer_;
    std::vector<std::shared_ptr<ICanvasDecoration>> decorations_;
    SubscriptionBag subscriptions_;
    SubscriptionBag modeSubscriptions_;
    SubscriptionBag decorationSubscriptions_;
    QRectF lastCursorRect_;
    int heldButtons_ = 0;
    bool renderFrameQueued_ = false;
    // The touchpad gesture in progress: its accumulated pan, scale and rotation.
    bool gestureActive_ = false;
    QPointF gesturePan_;
    double gestureScale_ = 1.0;
    double gestureRotation_ = 0.0;
};

} // namespace vandrel
