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
    const QRectF area = context.dirty;
    const Pt from = viewer_.worldToScene(area.topLeft());
    const Pt to = viewer_.worldToScene(area.bottomRight());
    QPen pen(context.theme.gridColor.toQColor(), 1.0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    // Lines on pixel centres, so a hairline covers one pixel.
    for (double x = std::floor(from.x() / step) * step; x <= to.x(); x += step) {
        const double at = std::round(viewer_.sceneToWorld(Pt(x, 0.0)).x()) + 0.5;
        painter.drawLine(QPointF(at, area.top()), QPointF(at, area.bottom()));
    }
    for (double y = std::floor(from.y() / step) * step; y <= to.y(); y += step) {
        const double at = std::round(viewer_.sceneToWorld(Pt(0.0, y)).y()) + 0.5;
        painter.drawLine(QPointF(area.left(), at), QPointF(area.right(), at));
    }
}

IObservableBase* GridDecoration::repaintSource()
{
    return &viewer_;
}

} // namespace vandrel
