#include "draw/common/vector_drawer.h"

#include "draw/common/visible_area.h"

#include <QPainter>
#include <QPicture>


namespace vandrel {

namespace {

// What a recorded shape may paint, in the recording's frame.
QRectF reachOf(const RecordedShape& shape)
{
    const double reach = shape.paint.reach();
    return shape.frame.mapRect(shape.path.boundingRect().adjusted(-reach, -reach, reach, reach));
}

} // namespace

void VectorDrawer::draw(const Record& record, std::optional<double> alpha)
{
    picture_.reset();
    bounds_.reset();
    alpha_ = alpha;
    std::vector<RecordedShape> shapes;
    {
        // The recording canvas only needs a painter to follow frames and clips.
        QPicture scratch;
        QPainter bookkeeping(&scratch);
        DrawCanvas canvas(bookkeeping, shapes);
        record(canvas);
    }
    QRectF bounds;
    for (const RecordedShape& shape : shapes)
        bounds |= reachOf(shape);
    if (hasFiniteEdges(bounds))
        bounds_ = bounds;
    picture_ = std::move(shapes);
}

void VectorDrawer::drawTo(DrawCanvas& canvas, bool layered) const
{
    if (!picture_)
        return;
    const double opacity = alpha_.value_or(1.0);
    // An opaque layer of ordinary drawing looks the same as drawing directly.
    if (!layered || opacity >= 1.0) {
        replay(canvas);
        return;
    }
    if (!(opacity > 0.0))
        return;
    canvas.saveLayer({opacity, canvas.painter().compositionMode()}, bounds_);
    replay(canvas);
    canvas.restore();
}

void VectorDrawer::replay(DrawCanvas& canvas) const
{
    for (const RecordedShape& shape : *picture_) {
        canvas.save();
        canvas.concat(shape.frame);
        if (shape.clip)
            canvas.clipPath(*shape.clip);
        canvas.drawPath(shape.path, shape.paint);
        canvas.restore();
    }
}

} // namespace vandrel
