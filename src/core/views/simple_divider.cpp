/*
 * Paints a one-pixel line inside a margin. The constructor fixes the thickness from sizeHint and
 * leaves the length to the parent, so at that thickness the inset leaves room for exactly the
 * line.
 */
#include "core/views/simple_divider.h"

#include <QPainter>

namespace vandrel {

SimpleDivider::SimpleDivider(QColor color, bool vertical, QMargins inset, QWidget* parent)
    : QWidget(parent), color_(color), vertical_(vertical), inset_(inset)
{
    if (vertical_) {
        setFixedWidth(sizeHint().width());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(sizeHint().height());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

QSize SimpleDivider::sizeHint() const
{
    // An inset of 8 left and 4 right makes a vertical divider 1 + 8 + 4 = 13 wide.
    return {1 + inset_.left() + inset_.right(), 1 + inset_.top() + inset_.bottom()};
}

void SimpleDivider::paintEvent(QPaintEvent*)
{
    const QRect box = rect().marginsRemoved(inset_);
    if (box.isEmpty())
        return;
    // The line is the box's bottom border (horizontal) or right border (vertical).
    const QRect line = vertical_ ? QRect(box.right(), box.top(), 1, box.height())
                                 : QRect(box.left(), box.bottom(), box.width(), 1);
    QPainter painter(this);
    painter.fillRect(line, color_);
}

} // namespace vandrel
