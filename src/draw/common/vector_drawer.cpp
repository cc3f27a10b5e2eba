#include "draw/common/vector_drawer.h"

#include "draw/common/draw_canvas.h"

#include <QPaintDevice>

namespace vandrel {

void VectorDrawer::draw(const Record& record, std::optional<double> alpha)
{
    picture_.reset();
    alpha_ = alpha;
    auto picture = std::make_unique<QPicture>();
    {
        QPainter recorder(picture.get());
        record(recorder);
    }
    picture_ = std::move(picture);
}

void VectorDrawer::drawTo(QPainter& painter, bool layered) const
{
    if (!picture_)
        return;
    const double opacity = alpha_.value_or(1.0);
    // An opaque layer of ordinary drawing looks the same as drawing directly.
    if (!layered || opacity >= 1.0) {
        painter.drawPicture(0, 0, *picture_);
        return;
    }
    if (!(opacity > 0.0))
        return;
    if (painter.device()->devType() == QInternal::Picture) {
        // A recording has no pixels to make a layer of: the best it can keep is the opacity.
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        painter.drawPicture(0, 0, *picture_);
        painter.restore();
        return;
    }
    // One off-screen layer in device pixels, put down at the opacity.
    DrawCanvas canvas(painter);
    canvas.saveLayer({opacity, painter.compositionMode()}, QRectF(picture_->boundingRect()));
    canvas.painter().drawPicture(0, 0, *picture_);
    canvas.restore();
}

} // namespace vandrel
