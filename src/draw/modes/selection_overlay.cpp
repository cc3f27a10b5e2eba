/*
 * Paints the selection frame with its handles, then the rubber band. Scale is taken out of the
 * painter and applied to the rectangle instead, so lines and handles are not magnified by the
 * zoom.
 */
#include "draw/modes/selection_overlay.h"

#include "draw/controller/draw_controller.h"

#include <QPainter>

namespace vandrel {

namespace {

QPen hairline(QRgb color)
{
    QPen pen(QColor::fromRgba(color), 0.0);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Takes over only the shift and the two axis scales, with rotation 0, so it holds for a view that
// pans and zooms.
Matrix2D viewMatrix(const CanvasPaintContext& context)
{
    const QTransform& t = context.sceneToView;
    return Matrix2D(Pt(t.dx(), t.dy()), 0.0, Pts(Pt(t.m11(), t.m22(), 1.0)));
}

} // namespace

// A mirrored frame has a negative scale: at -2, edges 10 and 30 become -20 and -60, and come out
// in order as -60 and -20.
Recto SelectRectPainter::frameRect(const Recto& bounds, const Matrix2D& viewAndFrame)
{
    const Pts s = viewAndFrame.scaling();
    const PlainRect r = bounds.scaled(s);
    return Recto::fromRect(Recto::fromRect(r));
}

void SelectRectPainter::paint(QPainter& painter, const CanvasPaintContext& context)
{
    const Matrix2D view = viewMatrix(context);
    const TransformRectPtr& frame = controller_.transformRect().peek();
    if (frame) {
        const Matrix2D m2 = view * frame->matrix();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // Placed and turned, not scaled: handles keep their size on screen.
        painter.translate(m2.position().x(), m2.position().y());
        // The matrix holds radians, while QPainter turns by degrees.
        painter.rotate(m2.rotation() * 180.0 / 3.14159265358979323846);
        const Recto r = frameRect(frame->bounds(), m2);
        if (frame->isRectVisible()) {
            painter.setPen(hairline(kBorderColor));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.toQRectF());
        }
        // Handles are drawn even when the rectangle is hidden.
        for (const ControlPtr& control : frame->controls())
            if (control->painter() && control->isEnabled())
                control->draw(painter, r);
        painter.restore();
    }
    if (const auto& band = controller_.selectionRect().peek()) {
        // The frame's shift and turn have been restored by now, so the band is mapped straight to
        // view pixels.
        const Recto shown = band->rect.transform(view);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kFillColor));
        painter.drawRect(shown.toQRectF());
        painter.setPen(hairline(kBorderColor));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(shown.toQRectF());
        painter.restore();
    }
}

void paintSelectionOutline(QPainter& painter, const QSizeF& size)
{
    painter.save();
    painter.setPen(hairline(SelectRectPainter::kBorderColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(0, 0), size));
    painter.restore();
}

} // namespace vandrel
