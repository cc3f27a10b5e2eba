/*
 * Draws the feedback of a panel drag and times how each zone's highlight fades in and out. From
 * start() to stop() it points at the caller's zones and keeps one linear progress value per zone,
 * matched by index. setHovered() sets the goal and wakes the timer; tick() moves the values toward
 * it until they arrive, and paintEvent() draws them through the easing in activation().
 */
#include "layout/views/layout_drag_overlay.h"

#include "core/views/focus_home.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace vandrel {

namespace {

using Alignment = LayoutDragTargetAlignment;

constexpr double kBar = 4.0;

// Scales the accent's own alpha, so an activation of 0.5 gives half of it and a translucent accent
// stays translucent.
QColor highlight(const Color& accent, double activation)
{
    return accent.withAlpha(accent.a * activation).toQColor();
}

// Edge and centre zones are drawn as a solid bar and return at once; the inside zones only choose
// a gradient, which the shared code at the end fills.
void paintZone(QPainter& painter, const LayoutDragTarget& zone, const QColor& color)
{
    const QRectF r = zone.rect;
    const QPointF c = r.center();
    QLinearGradient gradient;
    switch (zone.alignment) {
    case Alignment::top:
        painter.fillRect(QRectF(r.left(), r.top(), r.width(), kBar), color);
        return;
    case Alignment::bottom:
        painter.fillRect(QRectF(r.left(), r.bottom() - kBar, r.width(), kBar), color);
        return;
    case Alignment::left:
        painter.fillRect(QRectF(r.left(), r.top(), kBar, r.height()), color);
        return;
    case Alignment::right:
        painter.fillRect(QRectF(r.right() - kBar, r.top(), kBar, r.height()), color);
        return;
    case Alignment::horizontal:
        // Half the bar lies on each side of the centre: with the centre at y 100 it covers 98 to
        // 102.
        painter.fillRect(QRectF(r.left(), c.y() - kBar / 2, r.width(), kBar), color);
        return;
    case Alignment::vertical:
        painter.fillRect(QRectF(c.x() - kBar / 2, r.top(), kBar, r.height()), color);
        return;
    case Alignment::topInside:
        // The first point is the named edge, where the colour is strongest; it fades to nothing at
        // the opposite edge.
        gradient = QLinearGradient(r.topLeft(), r.bottomLeft());
        break;
    case Alignment::bottomInside:
        gradient = QLinearGradient(r.bottomLeft(), r.topLeft());
        break;
    case Alignment::leftInside:
        gradient = QLinearGradient(r.topLeft(), r.topRight());
        break;
    case Alignment::rightInside:
        gradient = QLinearGradient(r.topRight(), r.topLeft());
        break;
    }
    QColor clear = color;
    clear.setAlpha(0);
    gradient.setColorAt(0.0, color);
    gradient.setColorAt(1.0, clear);
    painter.fillRect(r, gradient);
}

} // namespace

LayoutDragOverlay::LayoutDragOverlay(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    timer_.setInterval(16);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    hide();
}

void LayoutDragOverlay::setTheme(const LayoutWidgetTheme& theme)
{
    theme_ = theme;
    update();
}

void LayoutDragOverlay::start(const std::vector<LayoutDragTarget>* targets, QRect draggedPlace)
{
    targets_ = targets;
    // A null list leaves no progress values, so activation() answers 0 for every index.
    controllers_.assign(targets ? targets->size() : 0, 0.0);
    hovered_.reset();
    draggedPlace_ = draggedPlace;
    ghost_ = QRect();
    show();
    raise();
    // Key presses go to the focused widget, so without this Escape would not reach
    // keyPressEvent().
    setFocus(Qt::OtherFocusReason);
    update();
}

void LayoutDragOverlay::stop()
{
    // Cleared before the callback below, so a listener that asks isActive() already sees the drag
    // as over.
    targets_ = nullptr;
    controllers_.clear();
    hovered_.reset();
    timer_.stop();
    // The keyboard it took for Escape goes back to the screen before it hides: hidden with it, Qt
    // would hand it to the next widget in the tab order, a field as likely as not.
    if (hasFocus())
        handKeyboardHome(this);
    hide();
    if (onActivationChanged)
        onActivationChanged();
}

void LayoutDragOverlay::setHovered(std::optional<std::size_t> zone)
{
    if (zone == hovered_)
        return;
    hovered_ = zone;
    if (!timer_.isActive()) {
        // Restarted only when the timer was idle, or the first step would count the idle time;
        // during a running fade the clock carries on.
        clock_.start();
        timer_.start();
    }
}

void LayoutDragOverlay::setGhost(QRect ghost)
{
    if (ghost == ghost_)
        return;
    // Both the old and the new place are repainted, with 2 pixels to spare, so no trace of the
    // outline stays behind.
    update(ghost_.adjusted(-2, -2, 2, 2));
    ghost_ = ghost;
    update(ghost_.adjusted(-2, -2, 2, 2));
}

double LayoutDragOverlay::activation(std::size_t zone) const
{
    if (zone >= controllers_.size())
        return 0.0;
    const double progress = controllers_[zone];
    // The ends exactly: the curve's own arithmetic can stop a hair short of them.
    if (progress <= 0.0 || progress >= 1.0)
        return progress <= 0.0 ? 0.0 : 1.0;
    static const QEasingCurve curve(QEasingCurve::InOutCubic);
    return curve.valueForProgress(progress);
}

void LayoutDragOverlay::tick()
{
    // Progress follows elapsed time, not the number of ticks: 16 ms adds 0.08, a late tick of 50
    // ms adds 0.25, and a full fade still takes 200 ms.
    const double step = static_cast<double>(clock_.restart()) / kActivationMs;
    bool moving = false;
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        // An empty hovered_ equals no index, so every zone then fades out.
        const double target = hovered_ == i ? 1.0 : 0.0;
        double& value = controllers_[i];
        if (value == target)
            continue;
        // Clamping lands exactly on the target, which the equality tests here rely on to let the
        // timer stop.
        value = target > value ? std::min(target, value + step) : std::max(target, value - step);
        moving = moving || value != target;
    }
    if (!moving)
        timer_.stop();
    // Also runs on the tick that stops the timer, so the final values are drawn and reported.
    update();
    if (onActivationChanged)
        onActivationChanged();
}

void LayoutDragOverlay::paintEvent(QPaintEvent*)
{
    if (!targets_)
        return;
    QPainter painter(this);
    // Where the dragged panel stood: an empty box.
    painter.fillRect(draggedPlace_, theme_.panelColor.toQColor());
    // The stack may rebuild the zones during a drag while the progress values keep their count
    // from start(), so both sizes bound the loop.
    for (std::size_t i = 0; i < targets_->size() && i < controllers_.size(); ++i) {
        const double a = activation(i);
        if (a > 0.0)
            paintZone(painter, (*targets_)[i], highlight(theme_.accentColor, a));
    }
    if (!ghost_.isEmpty()) {
        QColor fill = theme_.panelColor.toQColor();
        fill.setAlphaF(0.6f);
        painter.fillRect(ghost_, fill);
        painter.setPen(QPen(theme_.accentColor.toQColor(), 1.0));
        // A 1-pixel pen draws one pixel past the right and bottom of the rectangle; shrinking it
        // keeps the outline within the ghost.
        painter.drawRect(ghost_.adjusted(0, 0, -1, -1));
    }
}

void LayoutDragOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && onCancel) {
        // A copy: cancelling stops this overlay, which may end the caller's session.
        const auto cancel = onCancel;
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vandrel
