/*
 * Draws a two-position switch whose thumb slides over a moon on the left and a sun on the right. A
 * tap does not move it: the opposite value goes to the callback, and the thumb follows only when
 * setValue() is called with it. Two independent animations drive the painting, one for the thumb's
 * position and one for its colour, which follows the widget states.
 */
#include "presentation/widgets/app_button_switch.h"

#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace vandrel {

namespace {
constexpr double kInset = 3.0;
constexpr double kThumb = 18.0;
// Fits the fixed 44 by 24 size: the thumb's left edge runs from 3 to 23, and 23 + 18 leaves the
// same 3 px inset on the right.
constexpr double kTravel = 20.0;
} // namespace

AppButtonSwitch::AppButtonSwitch(bool value, std::function<void(bool)> onChanged,
                                 const std::optional<QString>& tooltip, QWidget* parent)
    : QWidget(parent), WidgetStatesMixin(this), value_(value), onChanged_(std::move(onChanged)), moon_(vectorRenderer(AppVectorAsset::moon)),
      sun_(vectorRenderer(AppVectorAsset::sun))
{
    setFixedSize(44, 24);
    setCursor(Qt::PointingHandCursor);
    // Comes before the controller is connected below, so it starts no colour change.
    updateState({.enabled = true});
    slide_.setDuration(kSlideMs);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        linear_ = v.toDouble();
        update();
    });
    fill_.setDuration(kFillMs);
    fill_.setEasingCurve(QEasingCurve::Linear);
    connect(&fill_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        thumbFill_ = v.value<QColor>();
        update();
    });
    connect(&controller_, &WidgetStatesController::changed, this, [this] { followFill(); });
    AppTooltip::attach(this, tooltip);
    // The thumb starts at the left and slides to the right when on.
    if (value_)
        slideTo(true);
}

AppButtonSwitch::~AppButtonSwitch() = default;

// Does not call onChanged_, so the callback's owner can call it from there without a loop.
void AppButtonSwitch::setValue(bool value)
{
    if (value == value_)
        return;
    value_ = value;
    slideTo(value);
}

void AppButtonSwitch::slideTo(bool value)
{
    // From where the thumb stands, forward or backward, over the whole duration.
    slide_.stop();
    slide_.setStartValue(linear_);
    slide_.setEndValue(value ? 1.0 : 0.0);
    slide_.start();
}

// Eased on reading, so linear_ stays plain progress and a reversal starts where the thumb stands.
// At linear_ = 0.25 the curve gives 0.0625, which puts the thumb at 3 + 1.25 = 4.25 px.
double AppButtonSwitch::thumbPosition() const
{
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(linear_);
}

QRectF AppButtonSwitch::thumbRect() const
{
    return QRectF(kInset + thumbPosition() * kTravel, kInset, kThumb, kThumb);
}

// The first colour is taken as it is; later ones fade in from the shown colour, unless a fade to
// the same colour is already running. Without a theme colour the thumb keeps what it has.
void AppButtonSwitch::followFill()
{
    const std::optional<Color> next = themeOf(this).buttonSwitchTheme.knobColor.resolve(states());
    if (!next)
        return;
    if (!thumbFill_) {
        thumbFill_ = qcolor(*next);
    } else if (qcolor(*next) != fill_.endValue().value<QColor>() || fill_.state() != QAbstractAnimation::Running) {
        fill_.stop();
        fill_.setStartValue(*thumbFill_);
        fill_.setEndValue(qcolor(*next));
        fill_.start();
    }
    update();
}

void AppButtonSwitch::paintEvent(QPaintEvent*)
{
    const AppButtonSwitchTheme& theme = themeOf(this).buttonSwitchTheme;
    if (!thumbFill_)
        followFill();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    const double bw = theme.borderWidth;
    // The inner corner radius is smaller by the border width, which keeps inner and outer corners
    // concentric.
    paintRoundedBox(painter, track.adjusted(bw, bw, -bw, -bw), theme.radius - bw, theme.backgroundColor,
                    theme.borderColor, bw);
    // The icons lie exactly where the thumb rests, so it covers the moon when off and the sun when
    // on.
    paintVector(painter, *moon_, QRectF(kInset, kInset, kThumb, kThumb), theme.iconColor);
    paintVector(painter, *sun_, QRectF(width() - kInset - kThumb, kInset, kThumb, kThumb), theme.iconColor);

    const QRectF thumb = thumbRect();
    QPainterPath shape;
    shape.addRoundedRect(thumb, 4.5, 4.5);
    // A soft shadow: the shape spread in a few faint rings.
    for (int i = 2; i >= 1; --i) {
        // The wider ring is painted first and the narrower one over it, so the shadow is denser
        // next to the thumb.
        QPainterPath ring;
        ring.addRoundedRect(thumb.adjusted(-i, -i, i, i), 4.5 + i, 4.5 + i);
        QColor shadow = qcolor(theme.knobShadowColor);
        shadow.setAlphaF(shadow.alphaF() * 0.35);
        painter.fillPath(ring, shadow);
    }
    painter.fillPath(shape, thumbFill_ ? *thumbFill_ : Qt::white);
}

void AppButtonSwitch::enterEvent(QEnterEvent*)
{
    updateState({.hovered = true});
}

void AppButtonSwitch::leaveEvent(QEvent*)
{
    updateState({.hovered = false});
}

void AppButtonSwitch::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button during a left press clears the flag and so cancels the tap.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void AppButtonSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the callback runs, so code called from there finds the press finished.
    pressed_ = false;
    if (tap && onChanged_)
        onChanged_(!value_);
}

} // namespace vandrel
