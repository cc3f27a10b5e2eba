/*
 * Paints a node tree depth first, each node's own part before its children, and saves and restores
 * the canvas around a painted node so that its siblings start from the same parent frame.
 */
#include "draw/drawables/drawable_painter.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable.h"

namespace vandrel {

void paintOwnPart(DrawCanvas& canvas, Drawable& drawable)
{
    drawable.drawBefore(canvas);
    drawable.draw(canvas);
    drawable.drawAfter(canvas);
    // The decoration is painted without the filter, as a subtree of its own with its own matrix
    // and anchor offset.
    if (Drawable* decoration = drawable.decorationNode())
        paintDrawable(canvas, *decoration);
}

void paintDrawable(DrawCanvas& canvas, Drawable& drawable, PaintFilter* filter)
{
    if (!drawable.visible())
        return;
    if (filter && !filter->paintsSubtree(drawable))
        return;
    canvas.save();
    canvas.concat(drawable.matrix());
    const Pt anchor = drawable.anchorOffset();
    canvas.translate(-anchor.x(), -anchor.y());
    if (!filter || filter->paintOwn(canvas, drawable) == PaintFilter::Own::paint)
        paintOwnPart(canvas, drawable);
    // An empty list paints no children; only a null pointer falls back to all of them.
    if (const std::vector<Drawable*>* some = filter ? filter->childrenToVisit(drawable) : nullptr) {
        for (Drawable* child : *some)
            paintDrawable(canvas, *child, filter);
    } else {
        for (const DrawablePtr& child : drawable.children().peek())
            paintDrawable(canvas, *child, filter);
    }
    canvas.restore();
}

} // namespace vandrel
