/*
 * Turns a left-button drag into a series of movements across the separator line. A press records
 * the pointer's place, each move reports the difference from the last one, and the release ends
 * the series.
 */
#include "layout/views/layout_resize_band.h"

#include <QMouseEvent>

namespace vandrel {

LayoutResizeBand::LayoutResizeBand(QWidget* parent) : QWidget(parent)
{
    setLineAxis(Axis::vertical);
}

void LayoutResizeBand::setLineAxis(Axis axis)
{
    lineAxis_ = axis;
    setCursor(axis == Axis::vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void LayoutResizeBand::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging_ = true;
    // Global coordinates, because the band itself moves as the stack is laid out again, which
    // would distort positions measured within it.
    last_ = event->globalPosition();
}

void LayoutResizeBand::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPointF now = event->globalPosition();
    const double delta = lineAxis_ == Axis::vertical ? now.x() - last_.x() : now.y() - last_.y();
    // Stored before the callback runs, so each step counts once: moves from x 100 to 103 to 105
    // report 3, then 2.
    last_ = now;
    if (delta == 0.0 || !onDrag_)
        return;
    // A copy: the drag relays the stack out, which hands this band a new callback.
    const auto onDrag = onDrag_;
    onDrag(delta);
}

void LayoutResizeBand::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

} // namespace vandrel
