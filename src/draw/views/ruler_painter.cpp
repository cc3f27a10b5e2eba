/*
 * Draws one ruler strip from the viewer's current zoom and origin, which are read at each paint.
 * The static functions hold the arithmetic: calculateInterval picks the step for a zoom, ticks
 * turns it into values and strip positions, and paint draws the result. Both axes share one
 * drawing path that treats the strip as horizontal; for the vertical axis the painter is turned
 * and positions are mirrored. The layers depend on their order: pointer marker, ticks and labels,
 * end fades, edge line.
 */
#include "draw/views/ruler_painter.h"

#include "draw/controller/canvas_viewer_controller.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <cmath>

namespace vandrel {

namespace {

constexpr std::array<double, 18> kSteps = {1,    2,     5,     10,    25,     50,     100,     250,     500,
                                           1000, 2500,  5000,  10000, 25000,  50000,  100000, 1000000, 10000000};

} // namespace

double RulerPainter::calculateInterval(double zoom)
{
    // Written as a negation so that NaN takes this branch along with zero and negative zooms.
    if (!(zoom > 0.0))
        return 7600.0;
    const double a = std::log2(zoom * 100.0);
    // At zoom 1 this is about 74 and the nearest entry is 50; at zoom 2 it is 37, which gives 25.
    // Ticks stand 50 pixels apart in both cases.
    const double c = std::round(7600.0 / std::pow(2.01, a));
    double best = kSteps.front();
    for (double step : kSteps)
        if (std::abs(step - c) < std::abs(best - c))
            best = step;
    return std::max(1.0, best);
}

std::vector<RulerPainter::Tick> RulerPainter::ticks(double start, double zoom, double length, Axis axis)
{
    std::vector<Tick> result;
    if (!(zoom > 0.0) || !std::isfinite(start))
        return result;
    const double step = calculateInterval(zoom);
    // Floored: a negative start still begins at the multiple at or before it.
    const double m = start - step * std::floor(start / step);
    // With start -30, zoom 1 and length 200, the step is 50 and m is 20: values run from -50 (x
    // -19.5) to 150, below an end of 190. Adding m can carry the loop past the strip, where the
    // clip in paint hides the surplus.
    const double end = start + length / zoom + m;
    for (double e = start - m; e < end; e += step) {
        double x = std::round((e - start) * zoom) + 0.5;
        if (axis == Axis::vertical)
            x = length - x;
        result.push_back({e, x});
    }
    return result;
}

void RulerPainter::paint(QPainter& painter, const QSizeF& size, const std::optional<QPointF>& pointer) const
{
    painter.save();
    // Set before the turn, so the clip is in untransformed coordinates for both axes.
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    double length = size.width();
    double depth = size.height();
    if (axis_ == Axis::vertical) {
        // Strip position x lands at height - x, so the strip runs from the bottom up. This is why
        // vertical positions are mirrored with length - x.
        painter.rotate(-90.0);
        painter.translate(-size.height(), 0.0);
        length = size.height();
        depth = size.width();
    }
    const double zoom = viewer_.zoom();
    const Pt origin = viewer_.worldToScene(QPointF(0.0, 0.0));
    const double start = axis_ == Axis::horizontal ? origin.x() : origin.y();
    painter.setRenderHint(QPainter::Antialiasing);

    if (pointer) {
        const Pt q = viewer_.worldToScene(*pointer);
        // On the pixel centre of the pointer's column (row), placed like a tick: the turned strip
        // of the vertical ruler runs from its far end.
        const double along = std::round(((axis_ == Axis::horizontal ? q.x() : q.y()) - start) * zoom) + 0.5;
        const double x = axis_ == Axis::horizontal ? along : length - along;
        painter.setPen(QPen(theme_.pointerMarkerColor.toQColor(), 1.0));
        painter.drawLine(QPointF(x, 0.0), QPointF(x, depth));
    }

    const QFont font = theme_.labelStyle.qfont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (const Tick& tick : ticks(start, zoom, length, axis_)) {
        painter.setPen(QPen(theme_.tickColor.toQColor(), 1.0));
        painter.drawLine(QPointF(tick.x, depth), QPointF(tick.x, depth - theme_.tickLength));
        // Drift can leave a value that is not whole: it gets a tick but no label.
        if (tick.value != std::floor(tick.value))
            continue;
        // Converted as an integer because the default format for doubles would show 1000000 as
        // 1e+06.
        const QString label = QString::number(static_cast<long long>(tick.value));
        const double w = metrics.horizontalAdvance(label);
        const double h = metrics.height();
        painter.setPen(theme_.labelStyle.color.toQColor());
        painter.drawText(QRectF(tick.x - w / 2.0, depth - theme_.tickLength - h, w, h), Qt::AlignCenter, label);
    }

    // Labels running into either end fade out.
    const double t = theme_.thickness;
    const QColor background = theme_.backgroundColor.toQColor();
    QColor clear = background;
    clear.setAlpha(0);
    QLinearGradient fade(0.0, 0.0, t, 0.0);
    fade.setColorAt(0.1, background);
    fade.setColorAt(0.9, clear);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0.0, 0.0, t, t), fade);
    QLinearGradient fadeEnd(length, 0.0, length - t, 0.0);
    fadeEnd.setColorAt(0.1, background);
    fadeEnd.setColorAt(0.9, clear);
    painter.fillRect(QRectF(length - t, 0.0, t, t), fadeEnd);

    // Drawn after the fades, which would otherwise cover the line at both ends.
    painter.fillRect(QRectF(0.0, depth - 1.0, length, 1.0), theme_.edgeLineColor.toQColor());
    painter.restore();
}

} // namespace vandrel
