#include "draw/drawables/drawable_painter.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable.h"

namespace vandrel {

void paintDrawable(DrawCanvas& canvas, Drawable& drawable)
{
    if (!drawable.visible())
        return;
    canvas.save();
    canvas.concat(drawable.matrix());
    const Pt anchor = drawable.anchorOffset();
    canvas.translate(-anchor.x(), -anchor.y());
    drawable.drawBefore(canvas);
    drawable.draw(canvas);
    drawable.drawAfter(canvas);
    if (Drawable* decoration = drawable.decorationNode())
        paintDrawable(canvas, *decoration);
    for (const DrawablePtr& child : drawable.children().peek())
        paintDrawable(canvas, *child);
    canvas.restore();
}

} // namespace vandrel
