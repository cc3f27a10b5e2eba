#pragma once

#include "layout/layout_axis.h"

#include <QPointF>
#include <QWidget>

#include <functional>

namespace vandrel {

// The thin grip on a separator line: the pointer shows the resize cursor over it, and a drag
// reports each movement across the line, in logical pixels, to the callback.
class LayoutResizeBand : public QWidget {
public:
    explicit LayoutResizeBand(QWidget* parent);

    // The direction of the line: across a vertical line the pointer moves left and right.
    void setLineAxis(Axis axis);
    Axis lineAxis() const { return lineAxis_; }
    void setOnDrag(std::function<void(double delta)> onDrag) { onDrag_ = std::move(onDrag); }
    bool isDragging() const { return dragging_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Axis lineAxis_ = Axis::vertical;
    std::function<void(double)> onDrag_;
    bool dragging_ = false;
    QPointF last_;
};

} // namespace vandrel
