#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace vandrel {

// Shifts its child (which has its size) by a translation in fractions of the child's size; a new
// translation is reached by an animation from the current one. Nothing is clipped by it.
class AnimatedFractionalTranslation : public QWidget {
public:
    AnimatedFractionalTranslation(QPointF translation, QWidget* child, int durationMs,
                                  QEasingCurve curve = QEasingCurve::Linear, QWidget* parent = nullptr);

    void setTranslation(QPointF translation);
    QPointF shownTranslation() const { return shown_; }
    QWidget* child() const { return child_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPointer<QWidget> child_;
    QPointF shown_;
    QPointF target_;
    QVariantAnimation animation_;
};

} // namespace vandrel
