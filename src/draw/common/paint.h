#pragma once

#include "draw/common/draw_enums.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <optional>

namespace vandrel {

// How one fill or stroke is painted: the colour source (a solid colour, a gradient or an image
// texture in the drawable's own frame), the style with the stroke settings, an optional Gaussian
// blur of what it draws, and an optional region outside which it paints nothing (a gradient or an
// image that is transparent beyond its own extent).
struct Paint {
    PainterStyleType style = PainterStyleType::fill;
    QBrush brush{Qt::black};
    double strokeWidth = 0.0;
    StrokeCap strokeCap = StrokeCap::butt;
    StrokeJoin strokeJoin = StrokeJoin::miter;
    double blurSigma = 0.0;
    std::optional<QPainterPath> clip;
    // Filtered (smooth) sampling of an image texture.
    bool smooth = true;
    QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;

    void setColor(const QColor& color)
    {
        brush = QBrush(color);
        clip.reset();
    }
    void setShader(const QBrush& shader, std::optional<QPainterPath> region = std::nullopt)
    {
        brush = shader;
        clip = std::move(region);
    }
    void clearShader()
    {
        brush = QBrush(Qt::NoBrush);
        clip.reset();
    }

    Qt::PenCapStyle penCap() const
    {
        switch (strokeCap) {
        case StrokeCap::butt:
            return Qt::FlatCap;
        case StrokeCap::round:
            return Qt::RoundCap;
        case StrokeCap::square:
            return Qt::SquareCap;
        }
        return Qt::FlatCap;
    }
    Qt::PenJoinStyle penJoin() const
    {
        switch (strokeJoin) {
        case StrokeJoin::miter:
            return Qt::MiterJoin;
        case StrokeJoin::round:
            return Qt::RoundJoin;
        case StrokeJoin::bevel:
            return Qt::BevelJoin;
        }
        return Qt::MiterJoin;
    }
    // How far past its path this paint may reach: up to twice a stroke's width, where a miter join
    // reaches its limit of four half widths; nothing for a fill.
    double reach() const { return style == PainterStyleType::stroke ? 2.0 * strokeWidth : 0.0; }
    QPen pen() const
    {
        QPen pen(brush, strokeWidth, Qt::SolidLine, penCap(), penJoin());
        // Like a 4-unit miter limit in drawable units: Qt measures it in half pen widths.
        pen.setMiterLimit(4.0);
        return pen;
    }
};

} // namespace vandrel
