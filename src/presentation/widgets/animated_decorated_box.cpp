/*
 * Paints a rounded box that moves smoothly from one decoration to the next. A new decoration makes
 * the look of that moment the starting point and restarts the animation; each tick stores the
 * eased progress and asks for a repaint, which blends the two ends by it.
 */
#include "presentation/widgets/animated_decorated_box.h"

#include "presentation/widgets/control_support.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vandrel {

namespace {
// A missing colour counts as transparent, so a fill or border fades in or out instead of popping.
std::optional<Color> mix(const std::optional<Color>& a, const std::optional<Color>& b, double t)
{
    if (!a && !b)
        return std::nullopt;
    return lerpColor(a.value_or(Color::transparent()), b.value_or(Color::transparent()), t);
}
} // namespace

AnimatedDecoratedBox::AnimatedDecoratedBox(BoxDecoration decoration, QWidget* child, int durationMs,
                                           QEasingCurve curve, QWidget* parent)
    : QWidget(parent), from_(decoration), to_(decoration)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    animation_.setDuration(durationMs);
    animation_.setEasingCurve(curve);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
}

void AnimatedDecoratedBox::setDecoration(const BoxDecoration& decoration)
{
    if (decoration == to_)
        return;
    // Has to come before to_ and t_ change, since shown() reads both. Interrupted halfway from
    // border width 0 to 4, the next run starts at 2.
    from_ = shown();
    to_ = decoration;
    t_ = 0.0;
    // start() does nothing while the animation is running, so it is stopped first.
    animation_.stop();
    animation_.start();
}

BoxDecoration AnimatedDecoratedBox::shown() const
{
    // Also cuts off easing curves that overshoot 1.
    if (t_ >= 1.0)
        return to_;
    return BoxDecoration{mix(from_.color, to_.color, t_), mix(from_.borderColor, to_.borderColor, t_),
                         lerp(from_.borderWidth, to_.borderWidth, t_), lerp(from_.radius, to_.radius, t_)};
}

void AnimatedDecoratedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const BoxDecoration d = shown();
    // Without a border colour the fill reaches the widget's edge. With a width of 2, a 100 by 40
    // widget passes on a 96 by 36 rectangle.
    const double w = d.borderColor ? d.borderWidth : 0.0;
    paintRoundedBox(painter, QRectF(rect()).adjusted(w, w, -w, -w), d.radius, d.color, d.borderColor, w);
}

} // namespace vandrel
