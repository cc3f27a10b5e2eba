/*
 * Keeps one child at the widget's full size and offsets it by fractions of that size, so the child
 * follows both resizes and a running animation through the same placing step.
 */
#include "presentation/widgets/animated_fractional_translation.h"

#include <cmath>

namespace vandrel {

AnimatedFractionalTranslation::AnimatedFractionalTranslation(QPointF translation, QWidget* child, int durationMs,
                                                             QEasingCurve curve, QWidget* parent)
    : QWidget(parent), child_(child), shown_(translation), target_(translation)
{
    if (child_) {
        child_->setParent(this);
        child_->show();
    }
    animation_.setDuration(durationMs);
    animation_.setEasingCurve(curve);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toPointF();
        place();
    });
    place();
}

void AnimatedFractionalTranslation::setTranslation(QPointF translation)
{
    // Compared with the target, not the shown value, so repeating a call mid-run does not restart
    // the animation.
    if (translation == target_)
        return;
    target_ = translation;
    animation_.stop();
    animation_.setStartValue(shown_);
    animation_.setEndValue(translation);
    animation_.start();
}

QSize AnimatedFractionalTranslation::sizeHint() const
{
    return child_ ? child_->sizeHint() : QSize();
}

void AnimatedFractionalTranslation::resizeEvent(QResizeEvent*)
{
    place();
}

void AnimatedFractionalTranslation::place()
{
    if (!child_)
        return;
    const QSize size = this->size();
    // Position is fraction times size, rounded to whole pixels: x = 0.25 in a 200 px wide widget
    // puts the child at 50.
    child_->setGeometry(static_cast<int>(std::round(shown_.x() * size.width())),
                        static_cast<int>(std::round(shown_.y() * size.height())), size.width(), size.height());
}

} // namespace vandrel
