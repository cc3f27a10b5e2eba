#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

namespace vandrel {

// A cursor the canvas paints itself at the pointer (the system cursor is hidden meanwhile).
class ICursorPainter {
public:
    virtual ~ICursorPainter() = default;
    // Paints the cursor for a pointer at `position` (canvas view pixels).
    virtual void paint(QPainter& painter, const QPointF& position) = 0;
    // Everything paint can touch for that position, so the canvas repaints just that much.
    virtual QRectF bounds(const QPointF& position) const = 0;
};

} // namespace vandrel
