#pragma once

#include "entities/color.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace vandrel {

// A filled, bordered, rounded box.
struct BoxDecoration {
    std::optional<Color> color;
    std::optional<Color> borderColor;
    double borderWidth = 0.0;
    double radius = 0.0;
    bool operator==(const BoxDecoration&) const = default;
};

// Draws a decoration behind its child (which fills it); a new decoration is reached by an
// animation from the one drawn now.
class AnimatedDecoratedBox : public QWidget {
public:
    AnimatedDecoratedBox(BoxDecoration decoration, QWidget* child, int durationMs,
                         QEasingCurve curve = QEasingCurve::Linear, QWidget* parent = nullptr);

    void setDecoration(const BoxDecoration& decoration);
    // The decoration drawn now.
    BoxDecoration shown() const;
    bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BoxDecoration from_;
    BoxDecoration to_;
    double t_ = 1.0;
    QVariantAnimation animation_;
};

} // namespace vandrel
