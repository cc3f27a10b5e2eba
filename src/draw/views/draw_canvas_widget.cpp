/*
 * Paints the canvas in layers and turns Qt input into the controller's pointer events. A paint
 * gives the renderer a time budget, then draws decorations, mode overlay and cursor on top; if the
 * renderer reports work left, another paint is queued until none remains. Observers of the mode,
 * cursor and pointer position decide which areas are repainted. Mouse handlers share heldButtons_
 * to keep one down, moves, up sequence, while native gestures accumulate totals between their
 * begin and end.
 */
#include "draw/views/draw_canvas_widget.h"

#include "draw/controller/draw_controller.h"
#include "draw/views/canvas_renderer.h"
#include "platform/frame_scheduler.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace vandrel {

namespace {

// The canvas's button bits: primary 1, secondary 2, middle 4.
int buttonBits(Qt::MouseButtons buttons)
{
    // The bits add up: left and middle together give 1 | 4 = 5. Other buttons leave no bit, so
    // they read as nothing held.
    int bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= PointerButton::kPrimary;
    if (buttons & Qt::RightButton)
        bits |= PointerButton::kSecondary;
    if (buttons & Qt::MiddleButton)
        bits |= PointerButton::kTertiary;
    return bits;
}

// Pointer id carried by every native gesture event; sendPointer sets no id for the mouse.
constexpr int kTrackpadPointer = 1;

} // namespace

DrawCanvasWidget::DrawCanvasWidget(DrawController& controller, const DrawTheme& theme, QWidget* parent)
    : QWidget(parent), controller_(controller), theme_(theme), frames_(std::make_unique<FrameScheduler>(this)),
      renderer_(std::make_unique<CanvasRenderer>(controller, theme))
{
    // Without tracking, Qt sends moves only while a button is down, and the hover branch of
    // mouseMoveEvent would not run.
    setMouseTracking(true);
    // Qt does not clear the background first, so paintEvent has to cover the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setFocusPolicy(Qt::ClickFocus);

    // The viewer gets a plain pointer to a scheduler this widget owns; the destructor takes it
    // back.
    controller_.viewer().setFrameScheduler(frames_.get());
    renderer_->setDevicePixelRatio(devicePixelRatioF());
    renderer_->setUpdateCallback([this] { onRendererChanged(); });

    subscriptions_.add(controller_.drawModeObs().addListener(VoidCallback::bind<&DrawCanvasWidget::onModeChanged>(this)));
    subscriptions_.add(controller_.cursorPainter().addListener(VoidCallback::bind<&DrawCanvasWidget::onCursorChanged>(this)));
    subscriptions_.add(controller_.eventHandler().pointerPositionObs().addListener(
        VoidCallback::bind<&DrawCanvasWidget::onPointerMoved>(this)));
    // Called directly so that the mode and cursor already set take effect without waiting for a
    // change.
    onModeChanged();
    onCursorChanged();
}

DrawCanvasWidget::~DrawCanvasWidget()
{
    // The controller is only referenced here and can outlive the widget. This body runs before
    // frames_ is destroyed, so the viewer is not left with a dangling scheduler.
    controller_.viewer().setFrameScheduler(nullptr);
}

void DrawCanvasWidget::setTheme(const DrawTheme& theme)
{
    // The widget's copy reaches decorations and overlays through CanvasPaintContext; the renderer
    // is given the theme separately, so both must be set.
    theme_ = theme;
    renderer_->setTheme(theme);
    update();
}

void DrawCanvasWidget::addDecoration(std::shared_ptr<ICanvasDecoration> decoration)
{
    if (!decoration)
        return;
    // The source is read before the pointer is moved into the list below, after which `decoration`
    // is empty.
    if (IObservableBase* source = decoration->repaintSource())
        decorationSubscriptions_.add(source->addListener(VoidCallback([this] { update(); })));
    decorations_.push_back(std::move(decoration));
    update();
}

void DrawCanvasWidget::removeDecoration(const std::shared_ptr<ICanvasDecoration>& decoration)
{
    // Erases every equal entry, so a decoration added twice disappears entirely.
    std::erase(decorations_, decoration);
    // Subscribe the remaining ones again, so the removed one's source no longer repaints.
    decorationSubscriptions_.clear();
    for (const auto& d : decorations_)
        if (IObservableBase* source = d->repaintSource())
            decorationSubscriptions_.add(source->addListener(VoidCallback([this] { update(); })));
    update();
}

// --- painting ------------------------------------------------------------------------------------------

void DrawCanvasWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const CanvasViewerController& viewer = controller_.viewer();
    // The larger budget applies only at rest; while the view moves, a short paint keeps frames
    // coming and leaves the remainder to later ones.
    const double budget = viewer.isAtRest() ? kRestingBudgetMs : kMovingBudgetMs;
    const bool more = renderer_->paint(painter, event->rect(), budget);

    const Pt position = viewer.position();
    const QSizeF size = viewer.viewportSize();
    const double zoom = viewer.zoom();
    // Scene to widget pixels: the scene origin lands at the viewport's centre plus the position.
    // With width 800, position 10 and zoom 2, scene x 5 maps to 5 * 2 + 10 + 400 = 420.
    const CanvasPaintContext context{
        viewer, theme_,
        QTransform(zoom, 0, 0, zoom, position.x() + size.width() / 2.0, position.y() + size.height() / 2.0),
        QRectF(event->rect())};
    for (const auto& decoration : decorations_) {
        // Save and restore keep one decoration's pen, clip or transform from leaking into the next
        // layer.
        painter.save();
        decoration->paint(painter, context);
        painter.restore();
    }
    painter.save();
    controller_.mode().paintOverlay(painter, context);
    painter.restore();
    // Needs both a cursor painter and a known pointer position, the same condition as cursorRect.
    if (const auto& cursor = controller_.cursorPainter().peek()) {
        if (const auto& at = controller_.eventHandler().pointerPosition()) {
            painter.save();
            cursor->paint(painter, *at);
            painter.restore();
        }
    }
    if (more)
        scheduleRenderFrame();
}

void DrawCanvasWidget::scheduleRenderFrame()
{
    // At most one follow-up paint is pending, however many paints ask for it.
    if (renderFrameQueued_)
        return;
    renderFrameQueued_ = true;
    // The zero timer returns to the event loop before the next paint is requested. The flag is
    // cleared first so that paint can queue another, and `this` as context drops the call if the
    // widget is gone.
    QTimer::singleShot(0, this, [this] {
        renderFrameQueued_ = false;
        update();
    });
}

void DrawCanvasWidget::resizeEvent(QResizeEvent*)
{
    // Read again here because the ratio can differ from the one taken in the constructor.
    renderer_->setDevicePixelRatio(devicePixelRatioF());
    controller_.viewer().setViewportSize(QSizeF(size()));
    update();
}

void DrawCanvasWidget::hideEvent(QHideEvent* event)
{
    // Out of sight (the window hidden to the tray, another screen shown in its place): the
    // renderer's surfaces, as large as the canvas, go until it shows again.
    renderer_->releaseSurfaces();
    QWidget::hideEvent(event);
}

void DrawCanvasWidget::onRendererChanged()
{
    // Takes the region even when it turns out empty; only a non-empty one causes a repaint,
    // limited to that region.
    const QRegion dirty = renderer_->takeDirtyRegion();
    if (!dirty.isEmpty())
        update(dirty);
}

void DrawCanvasWidget::onModeChanged()
{
    // Drops the previous mode's overlay listener first, so only the current mode can trigger
    // repaints.
    modeSubscriptions_.clear();
    bool typing = false;
    if (auto mode = controller_.drawModeObs().peek()) {
        modeSubscriptions_.add(mode->overlayRepaintObs().addListener(VoidCallback::bind<&DrawCanvasWidget::onOverlayChanged>(this)));
        typing = mode->acceptsTextInput();
    }
    // A text being edited takes the keyboard and the input method.
    setAttribute(Qt::WA_InputMethodEnabled, typing);
    if (typing)
        setFocus(Qt::OtherFocusReason);
    update();
}

void DrawCanvasWidget::onOverlayChanged()
{
    update();
}

// A null rectangle means there is no cursor to draw; onPointerMoved relies on that to tell the
// cases apart.
QRectF DrawCanvasWidget::cursorRect() const
{
    const auto& cursor = controller_.cursorPainter().peek();
    const auto& at = controller_.eventHandler().pointerPosition();
    if (!cursor || !at)
        return {};
    return cursor->bounds(*at);
}

void DrawCanvasWidget::onCursorChanged()
{
    // The system cursor is hidden because paintEvent draws the custom one in its place.
    if (controller_.cursorPainter().peek())
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
    // The pointer has not moved, but the area of the old cursor and that of the new one both need
    // repainting.
    onPointerMoved();
}

void DrawCanvasWidget::onPointerMoved()
{
    // Only where the cursor was and where it is now.
    const QRectF now = cursorRect();
    // A cursor 16 wide and high moving from (10, 10) to (20, 10) gives a union 26 by 16; with the
    // one-pixel border below, 28 by 18 at (9, 9) is repainted. If only one rectangle exists, the
    // cursor has just appeared or gone, and that one is used.
    const QRectF both = lastCursorRect_.isNull() ? now : (now.isNull() ? lastCursorRect_ : lastCursorRect_.united(now));
    lastCursorRect_ = now;
    if (!both.isNull())
        update(both.toAlignedRect().adjusted(-1, -1, 1, 1));
}

// --- input ---------------------------------------------------------------------------------------------

void DrawCanvasWidget::sendPointer(int type, const QPointF& position, int buttons)
{
    RawPointerEvent event;
    event.type = static_cast<RawPointerType>(type);
    event.kind = PointerDeviceKind::mouse;
    event.position = position;
    event.buttons = buttons;
    // Mouse and gesture events take their time from the same handler clock, so their stamps can be
    // compared.
    event.timeStamp = controller_.eventHandler().clock().nowMs();
    controller_.eventHandler().onPointerEvent(event);
}

void DrawCanvasWidget::mousePressEvent(QMouseEvent* event)
{
    // Set before the event is sent, so whatever handles it sees the modifiers of this press.
    controller_.setKeyboardModifiers(event->modifiers());
    const int buttons = buttonBits(event->buttons());
    // One mouse is one pointer: a second button during a press changes the buttons of a move.
    const int type = heldButtons_ == 0 ? static_cast<int>(RawPointerType::down) : static_cast<int>(RawPointerType::move);
    // Left down sends down with 1, adding right sends move with 3, releasing left sends move with
    // 2, and releasing right sends up with 0.
    heldButtons_ = buttons;
    sendPointer(type, event->position(), buttons);
    event->accept();
}

void DrawCanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    controller_.setKeyboardModifiers(event->modifiers());
    const int buttons = buttonBits(event->buttons());
    // Hover requires both that no press is recorded and that no button is down now.
    if (heldButtons_ == 0 && buttons == 0) {
        controller_.eventHandler().onPointerHover(event->position());
    } else if (buttons == 0) {
        // The release happened where we could not see it.
        heldButtons_ = 0;
        sendPointer(static_cast<int>(RawPointerType::up), event->position(), 0);
    } else {
        sendPointer(static_cast<int>(RawPointerType::move), event->position(), buttons);
    }
    event->accept();
}

void DrawCanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    controller_.setKeyboardModifiers(event->modifiers());
    const int buttons = buttonBits(event->buttons());
    // No press is recorded, for instance because mouseMoveEvent has already sent the up; a second
    // one must not follow.
    if (heldButtons_ == 0)
        return;
    heldButtons_ = buttons;
    sendPointer(static_cast<int>(buttons == 0 ? RawPointerType::up : RawPointerType::move), event->position(), buttons);
    event->accept();
}

void DrawCanvasWidget::wheelEvent(QWheelEvent* event)
{
    // Qt counts 120 per notch, positive away from the user; the canvas counts 100, positive toward.
    QPointF delta;
    PointerDeviceKind kind = PointerDeviceKind::mouse;
    // A pixel delta, when present, is used unscaled and marks the scroll as coming from a
    // trackpad.
    if (!event->pixelDelta().isNull()) {
        delta = -QPointF(event->pixelDelta());
        kind = PointerDeviceKind::trackpad;
    } else {
        // One notch away from the user, 120, becomes -100; a half notch of 60 becomes -50.
        delta = -QPointF(event->angleDelta()) * (100.0 / 120.0);
    }
    controller_.eventHandler().onPointerScroll(delta, event->position(), kind);
    event->accept();
}

void DrawCanvasWidget::keyPressEvent(QKeyEvent* event)
{
    controller_.setKeyboardModifiers(event->modifiers());
    // A key the mode does not take goes to QWidget, which lets it travel on to the parent.
    if (!controller_.mode().onKeyPress(*event))
        QWidget::keyPressEvent(event);
}

void DrawCanvasWidget::keyReleaseEvent(QKeyEvent* event)
{
    // Releases are not offered to the mode; they only refresh the modifiers.
    controller_.setKeyboardModifiers(event->modifiers());
    QWidget::keyReleaseEvent(event);
}

void DrawCanvasWidget::inputMethodEvent(QInputMethodEvent* event)
{
    if (controller_.mode().onInputMethod(*event))
        event->accept();
    else
        QWidget::inputMethodEvent(event);
}

QVariant DrawCanvasWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QVariant answer = controller_.drawModeObs().peek()->inputMethodQuery(query);
    // An invalid variant means the mode has no answer, so the widget's default is used.
    return answer.isValid() ? answer : QWidget::inputMethodQuery(query);
}

void DrawCanvasWidget::enterEvent(QEnterEvent* event)
{
    // Passes the buttons already down on entry, as in a drag begun outside the canvas.
    controller_.eventHandler().onPointerEnter(buttonBits(QGuiApplication::mouseButtons()));
    QWidget::enterEvent(event);
}

void DrawCanvasWidget::leaveEvent(QEvent* event)
{
    controller_.eventHandler().onPointerExit();
    QWidget::leaveEvent(event);
}

bool DrawCanvasWidget::event(QEvent* event)
{
    // QWidget has no separate handler for native gestures, so they are picked out here; kinds
    // nativeGesture declines continue to the base class.
    if (event->type() == QEvent::NativeGesture && nativeGesture(static_cast<QNativeGestureEvent*>(event)))
        return true;
    return QWidget::event(event);
}

bool DrawCanvasWidget::nativeGesture(QNativeGestureEvent* event)
{
    // A touchpad's pinch, two-finger pan and turn: one trackpad pan-zoom pointer.
    RawPointerEvent raw;
    raw.pointer = kTrackpadPointer;
    raw.kind = PointerDeviceKind::trackpad;
    raw.position = event->position();
    raw.timeStamp = controller_.eventHandler().clock().nowMs();
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        // Begin resets the totals, so nothing from an earlier gesture carries over.
        gestureActive_ = true;
        gesturePan_ = QPointF();
        gestureScale_ = 1.0;
        gestureRotation_ = 0.0;
        raw.type = RawPointerType::panZoomStart;
        break;
    case Qt::EndNativeGesture:
        // An end without a begin is consumed but not forwarded.
        if (!gestureActive_)
            return true;
        gestureActive_ = false;
        raw.type = RawPointerType::panZoomEnd;
        break;
    case Qt::ZoomNativeGesture:
        // Each value is a relative step, so steps multiply: two of 0.1 give 1.1 * 1.1 = 1.21.
        gestureScale_ *= 1.0 + event->value();
        raw.type = RawPointerType::panZoomUpdate;
        break;
    case Qt::PanNativeGesture:
        gesturePan_ += event->delta();
        raw.type = RawPointerType::panZoomUpdate;
        break;
    case Qt::RotateNativeGesture:
        // Qt reports degrees and the total is kept in radians: 90 adds about 1.571.
        gestureRotation_ += event->value() * std::numbers::pi / 180.0;
        raw.type = RawPointerType::panZoomUpdate;
        break;
    default:
        return false;
    }
    // Updates outside a begin and end pair are consumed unsent; what they added to the totals is
    // cleared by the next begin.
    if (raw.type == RawPointerType::panZoomUpdate && !gestureActive_)
        return true;
    // The event carries totals since the gesture began, not the latest step.
    raw.pan = gesturePan_;
    raw.scale = gestureScale_;
    raw.rotation = gestureRotation_;
    controller_.eventHandler().onPointerEvent(raw);
    return true;
}

} // namespace vandrel
