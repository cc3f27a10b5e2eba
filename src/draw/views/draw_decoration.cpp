/*
 * Frames the canvas with a horizontal ruler above and a vertical one to its left, leaving a corner
 * square that the frame paints itself. Resizing the frame places all three children. Each ruler
 * repaints itself from the controller's observables, independently of the canvas.
 */
#include "draw/views/draw_decoration.h"

#include "draw/controller/draw_controller.h"
#include "draw/views/draw_canvas_widget.h"

#include <QPainter>

namespace vandrel {

RulerWidget::RulerWidget(DrawController& controller, RulerPainter::Axis axis, const RulerTheme& theme,
                         QWidget* parent)
    : QWidget(parent), controller_(controller), painter_(controller.viewer(), axis, theme), theme_(theme)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse events pass through to the widget beneath the ruler.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One callback serves all three sources; Qt merges updates requested close together into one
    // paint.
    const VoidCallback repaint([this] { update(); });
    subscriptions_.add(controller_.viewer().addListener(repaint));
    subscriptions_.add(controller_.transformRect().addListener(repaint));
    subscriptions_.add(controller_.eventHandler().pointerPositionObs().addListener(repaint));
}

RulerWidget::~RulerWidget() = default;

void RulerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The opaque attribute means Qt clears nothing, so the whole ruler is filled first.
    painter.fillRect(rect(), theme_.backgroundColor.toQColor());
    painter_.paint(painter, QSizeF(size()), controller_.eventHandler().pointerPosition());
}

DrawDecoration::DrawDecoration(DrawCanvasWidget* canvas, const DrawTheme& theme, QWidget* parent)
    : QWidget(parent), canvas_(canvas), theme_(theme.rulerTheme),
      horizontal_(new RulerWidget(canvas->controller(), RulerPainter::Axis::horizontal, theme.rulerTheme, this)),
      vertical_(new RulerWidget(canvas->controller(), RulerPainter::Axis::vertical, theme.rulerTheme, this))
{
    // The frame becomes the canvas's parent and deletes it with its other children. Qt hides a
    // widget when its parent changes.
    canvas_->setParent(this);
}

void DrawDecoration::resizeEvent(QResizeEvent*)
{
    // With thickness 20, a frame of 820 by 620 gives the canvas 800 by 600 at (20, 20). The clamps
    // keep sizes from going negative in a smaller frame.
    const int t = qRound(theme_.thickness);
    horizontal_->setGeometry(t, 0, std::max(0, width() - t), t);
    vertical_->setGeometry(0, t, t, std::max(0, height() - t));
    canvas_->setGeometry(t, t, std::max(0, width() - t), std::max(0, height() - t));
}

void DrawDecoration::paintEvent(QPaintEvent*)
{
    // The corner square, with a border along its right and bottom sides.
    const double t = theme_.thickness;
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, t, t), theme_.backgroundColor.toQColor());
    // Drawn over the fill and inside the square: at thickness 20 the line covers 19 to 20.
    painter.fillRect(QRectF(t - 1.0, 0, 1.0, t), theme_.edgeLineColor.toQColor());
    painter.fillRect(QRectF(0, t - 1.0, t, 1.0), theme_.edgeLineColor.toQColor());
}

} // namespace vandrel
