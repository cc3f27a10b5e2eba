#pragma once

#include "draw/common/recto.h"

#include <QColor>
#include <QRgb>

class QPainter;

namespace vandrel {

// The look of a handle: paints it into the rectangle its handle gives (view pixels).
class ControlDrawerPainterBase {
public:
    virtual ~ControlDrawerPainterBase() = default;
    virtual void paint(QPainter& painter, const Recto& rect) const = 0;
};

struct ControlDrawerRectPainterTheme {
    QRgb color = 0x8AFFFFFF; // white at 54 %
    double lineWidth = 1.0;
    double grow = 4.0;
};

// The crop frame: the rectangle grown by 4 on every side (outward also where it is flipped),
// stroked in translucent white.
class ControlDrawerRectPainter final : public ControlDrawerPainterBase {
public:
    explicit ControlDrawerRectPainter(ControlDrawerRectPainterTheme theme = {}) : theme_(theme) {}
    void paint(QPainter& painter, const Recto& rect) const override;
    // The rectangle grown outward by `d`, flips kept.
    static Recto grown(const Recto& rect, double d);

private:
    ControlDrawerRectPainterTheme theme_;
};

struct ControlDrawerCirclePainterTheme {
    QRgb fillColor = 0xFFFFFFFF;
    QRgb hoverColor = 0xFFFFEB3B;
    QRgb borderColor = 0xFF2196F3;
    QRgb hoverBorderColor = 0xFF2196F3;
    double radius = 5.0;
    double hoverRadius = 5.0;
    double borderWidth = 1.0;
    double hoverBorderWidth = 1.0;

    // Blue with a white outline: the anchor point.
    static ControlDrawerCirclePainterTheme anchor()
    {
        return {0xFF2196F3, 0xFFFFEB3B, 0xFFFFFFFF, 0xFF2196F3, 3.0, 5.0, 1.0, 1.0};
    }
};

// A corner of the selection frame: a filled, outlined circle at the rectangle's centre, its radius
// half the rectangle's shorter side.
class ControlDrawerCirclePainter final : public ControlDrawerPainterBase {
public:
    explicit ControlDrawerCirclePainter(ControlDrawerCirclePainterTheme theme = {}) : theme_(theme) {}
    void paint(QPainter& painter, const Recto& rect) const override;
    const ControlDrawerCirclePainterTheme& theme() const { return theme_; }

private:
    ControlDrawerCirclePainterTheme theme_;
};

enum class ControlDrawerCornerType { topLeft, topRight, bottomLeft, bottomRight };

struct ControlDrawerCornerPainterTheme {
    QRgb color = 0xFF2196F3;
    QRgb hoverColor = 0xFFFFEB3B;
    double lineWidth = 4.0;
    double hoverLineWidth = 3.0;
    double length = 10.0;
};

// A crop corner: an L of two legs running inward from the visual corner of the rectangle.
class ControlDrawerCornerPainter final : public ControlDrawerPainterBase {
public:
    explicit ControlDrawerCornerPainter(ControlDrawerCornerType corner, ControlDrawerCornerPainterTheme theme = {})
        : corner_(corner), theme_(theme)
    {
    }
    void paint(QPainter& painter, const Recto& rect) const override;
    ControlDrawerCornerType corner() const { return corner_; }

private:
    ControlDrawerCornerType corner_;
    ControlDrawerCornerPainterTheme theme_;
};

} // namespace vandrel
