/*
 * Draws the outlines of the selected and hovered nodes with their visible descendants, and signals
 * when they need drawing again. One notifier gathers the view, both node lists and the hover
 * signal of the current page; as the page can change, onPageChanged moves that last attachment
 * from the old page to the new one. Painting reads the lists as they stand at that moment and
 * walks down from each node.
 */
#include "draw/controller/hover_overlay.h"

#include "draw/common/draw_canvas.h"
#include "draw/controller/draw_controller.h"

#include <QPainter>

#include <cmath>

namespace vandrel {

HoverOverlay::HoverOverlay(DrawController& controller) : controller_(controller)
{
    repaint_.attachObservable(controller_.viewer());
    repaint_.attachObservable(controller_.drawableController().selectedDrawablesObs());
    repaint_.attachObservable(controller_.drawableController().hoveredDrawablesObs());
    controller_.drawableController().currentPage().addListener(VoidCallback::bind<&HoverOverlay::onPageChanged>(this));
    // The listener reports later changes only, so the page that is current already is attached by
    // this direct call.
    onPageChanged();
}

HoverOverlay::~HoverOverlay()
{
    controller_.drawableController().currentPage().removeListener(VoidCallback::bind<&HoverOverlay::onPageChanged>(this));
    if (page_)
        repaint_.detachObservable(page_->content()->hoverRepaintObs());
}

void HoverOverlay::onPageChanged()
{
    // page_ still holds the old page here, which keeps it alive until its signal is detached.
    if (page_)
        repaint_.detachObservable(page_->content()->hoverRepaintObs());
    page_ = controller_.drawableController().currentPage().peek();
    if (page_)
        repaint_.attachObservable(page_->content()->hoverRepaintObs());
    repaint_.notify();
}

void HoverOverlay::paint(QPainter& painter, const CanvasPaintContext& context)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    {
        // The inner scope ends the canvas before the painter it draws on is restored.
        DrawCanvas canvas(painter);
        DrawableController& document = controller_.drawableController();
        for (const DrawablePtr& node : document.selectedDrawablesObs().peek())
            paintOutline(canvas, *node, context);
        for (const DrawablePtr& node : document.hoveredDrawablesObs().peek())
            paintOutline(canvas, *node, context);
    }
    painter.restore();
}

void HoverOverlay::paintOutline(DrawCanvas& canvas, Drawable& node, const CanvasPaintContext& context)
{
    // The outline is drawn unscaled: placed and turned like the node on screen, mirrored by the
    // signs of its scale, and the shape itself scaled, so the hairline stays one pixel wide.
    const Matrix2D global = node.calculateGlobalMatrix();
    const Pts scale = global.scaling();
    const double zoom = context.viewer.zoom();
    const QPointF at = context.sceneToView.map(QPointF(global.position().x(), global.position().y()));
    Paint paint;
    paint.style = PainterStyleType::stroke;
    paint.setColor(QColor::fromRgba(kColor));
    paint.strokeWidth = 0.0;
    canvas.save();
    canvas.concat(QTransform::fromTranslate(at.x(), at.y()));
    canvas.concat(QTransform().rotateRadians(global.rotation()));
    // With a horizontal scale of -2 and a zoom of 1.5, the canvas is mirrored by -1 here and the
    // shape is drawn at a scale of 3.
    canvas.concat(QTransform::fromScale(scale.x() < 0 ? -1.0 : 1.0, scale.y() < 0 ? -1.0 : 1.0));
    node.drawHover(canvas, Pts(Pt(std::abs(scale.x()) * zoom, std::abs(scale.y()) * zoom, 1.0)), paint);
    canvas.restore();
    // The children start from the restored canvas, because each call works out the node's full
    // global matrix itself. A hidden child takes its whole subtree with it.
    for (const DrawablePtr& child : node.children().peek())
        if (child->visible())
            paintOutline(canvas, *child, context);
}

} // namespace vandrel
