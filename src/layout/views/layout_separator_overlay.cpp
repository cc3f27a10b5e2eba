/*
 * Paints the separator lines as filled rectangles in one colour, given in this widget's
 * coordinates. Both setters ask for a repaint only when their value differs.
 */
#include "layout/views/layout_separator_overlay.h"

#include <QPainter>

namespace vandrel {

LayoutSeparatorOverlay::LayoutSeparatorOverlay(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void LayoutSeparatorOverlay::setLines(std::vector<QRect> lines)
{
    // The stack hands over its lines on every layout pass, so an unchanged set costs no repaint.
    if (lines == lines_)
        return;
    lines_ = std::move(lines);
    update();
}

void LayoutSeparatorOverlay::setColor(Color color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void LayoutSeparatorOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor color = color_.toQColor();
    for (const QRect& line : lines_)
        painter.fillRect(line, color);
}

} // namespace vandrel
