#include "draw/views/grid_decoration.h"

#include "draw/controller/canvas_viewer_controller.h"
#include "draw/controller/draw_mode.h"

#include <QPainter>

#include <cmath>

namespace vandrel {

bool GridDecoration::showsAt(double zoom)
{
    // The shown zoom is read back from the view matrix: a zoom set to the threshold may come back a
    // hair below it.
    return std::isfinite(zoom) && zoom >= kMinimumZoom * (1.0 - 1e-9);
}

void GridDecoration::paint(QPainter& painter, const CanvasPaintContext& context)
{
    const double zoom = viewer_.zoom();
    const QRect area = context.dirty.toAlignedRect();
    if (!showsAt(zoom) || area.isEmpty())
        return;
    const Pt from = viewer_.worldToScene(QPointF(area.topLeft()));
    const Pt to = viewer_.worldToScene(QPointF(area.bottomRight() + QPoint(1, 1)));
    const QColor colour = context.theme.gridColor.toQColor();
    // Each line is the one pixel column or row under a document pixel's edge, filled as a
    // rectangle: stroked lines cost far more across a whole canvas.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (double x = std::floor(from.x()); x <= to.x(); x += 1.0) {
        const int at = static_cast<int>(std::round(viewer_.sceneToWorld(Pt(x, 0.0)).x()));
        if (at >= area.left() && at <= area.right())
            painter.fillRect(QRect(at, area.top(), 1, area.height()), colour);
    }
    for (double y = std::floor(from.y()); y <= to.y(); y += 1.0) {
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
