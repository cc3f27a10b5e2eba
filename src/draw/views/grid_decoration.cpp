#include "draw/views/grid_decoration.h"

#include "draw/controller/canvas_viewer_controller.h"
#include "draw/controller/draw_mode.h"

#include <QPainter>

#include <cmath>

namespace vandrel {

namespace {

constexpr double kBaseSpacing = 10.0;
constexpr double kMinimumPixels = 12.0;

} // namespace

double GridDecoration::spacing(double zoom)
{
    if (!(zoom > 0.0) || !std::isfinite(zoom))
        return kBaseSpacing;
    double step = kBaseSpacing;
    while (step * zoom < kMinimumPixels)
        step *= 2.0;
    while (step / 2.0 >= kBaseSpacing && step / 2.0 * zoom >= kMinimumPixels)
        step /= 2.0;
    return step;
}

void GridDecoration::paint(QPainter& painter, const CanvasPaintContext& context)
{
    const double zoom = viewer_.zoom();
    const double step = spacing(zoom);
    const QRect area = context.dirty.toAlignedRect();
    if (area.isEmpty())
        return;
    const Pt from = viewer_.worldToScene(QPointF(area.topLeft()));
    const Pt to = viewer_.worldToScene(QPointF(area.bottomRight() + QPoint(1, 1)));
    const QColor colour = context.theme.gridColor.toQColor();
    // Each line is the one pixel column or row under it, filled as a rectangle: a full repaint
    // draws a few hundred lines across the canvas, which as stroked lines cost milliseconds.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (double x = std::floor(from.x() / step) * step; x <= to.x(); x += step) {
        const int at = static_cast<int>(std::round(viewer_.sceneToWorld(Pt(x, 0.0)).x()));
        if (at >= area.left() && at <= area.right())
            painter.fillRect(QRect(at, area.top(), 1, area.height()), colour);
    }
    for (double y = std::floor(from.y() / step) * step; y <= to.y(); y += step) {
        const int at = static_cast<int>(std::round(viewer_.sceneToWorld(Pt(0.0, y)).y()));
        if (at >= area.top() && at <= area.bottom())
            painter.fillRect(QRect(area.left(), at, area.width(), 1), colour);
    }
}

IObservableBase* GridDecoration::repaintSource()
{
    return &viewer_;
}

} // namespace vandrel
