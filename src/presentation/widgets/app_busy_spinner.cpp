/*
 * Paints a three-quarter ring whose start angle comes from an endless animation that runs between
 * the show and hide events, each new value asking for a repaint.
 */
#include "presentation/widgets/app_busy_spinner.h"

#include "presentation/widgets/app_vector.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <optional>

namespace vandrel {

AppBusySpinner::AppBusySpinner(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    turn_.setStartValue(0.0);
    turn_.setEndValue(360.0);
    turn_.setDuration(kTurnMs);
    turn_.setLoopCount(-1);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void AppBusySpinner::showEvent(QShowEvent* event)
{
    turn_.start();
    QWidget::showEvent(event);
}

void AppBusySpinner::hideEvent(QHideEvent* event)
{
    turn_.stop();
    QWidget::hideEvent(event);
}

void AppBusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<Color> color = inheritedIconColor(this);
    QPen pen(color ? color->toQColor() : QColor(Qt::gray), 2.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The 4 px leave room for the 2 px pen, which straddles the ring: a 16 px widget gets a 12 px
    // ring at offset 2.
    const int side = std::min(width(), height()) - 4;
    const QRectF ring(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    // Three quarters of a ring, turning clockwise.
    const double start = -turn_.currentValue().toDouble();
    // Qt counts arcs in sixteenths of a degree, counter-clockwise when positive, hence the negated
    // angle.
    painter.drawArc(ring, static_cast<int>(start * 16), 270 * 16);
}

} // namespace vandrel
