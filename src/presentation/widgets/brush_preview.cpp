/*
 * Paints a brush as a small rounded square and repaints when the brush notifies. setBrush ties the
 * widget to one brush at a time through watch_, and paintEvent asks that brush for its paint
 * afresh on each call, so no copy of its look has to be kept in step.
 */
#include "presentation/widgets/brush_preview.h"

#include "draw/common/draw_canvas.h"

#include <QPainter>
#include <QPainterPath>

namespace vandrel {

BrushPreview::BrushPreview(std::shared_ptr<Brush> brush, QWidget* parent) : QWidget(parent)
{
    setBrush(std::move(brush));
}

void BrushPreview::setBrush(std::shared_ptr<Brush> brush)
{
    // The old subscription ends while its brush is still held, and a null brush leaves none.
    watch_.reset();
    brush_ = std::move(brush);
    if (brush_)
        watch_ = ScopedSubscription(brush_->addListener(VoidCallback([this] { update(); })));
    update();
}

void BrushPreview::paintEvent(QPaintEvent*)
{
    if (!brush_)
        return;
    // In a widget of 40 by 28 the side is 28 - 4 = 24, and the square starts at (8, 2).
    const int side = std::min(width(), height()) - 2 * kSpacing;
    if (side <= 0)
        return;
    const QRectF area((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(area, 2.0, 2.0);
    if (brush_->painterType() == BrushType::none) {
        painter.fillPath(shape, Qt::white);
        painter.setPen(QPen(Qt::red, 1.0));
        painter.drawLine(area.topLeft() + QPointF(1, 1), area.bottomRight() - QPointF(1, 1));
        return;
    }
    // The brush's paint is set up for the square in the square's own frame.
    Paint* paint = brush_->getPaint(QRectF(0, 0, side, side));
    if (!paint)
        return;
    painter.translate(area.topLeft());
    DrawCanvas canvas(painter);
    QPainterPath local;
    local.addRoundedRect(QRectF(0, 0, side, side), 2.0, 2.0);
    // The style is changed on a copy, so the brush's own paint stays as it was.
    Paint fill = *paint;
    fill.style = PainterStyleType::fill;
    canvas.drawPath(local, fill);
}

} // namespace vandrel
