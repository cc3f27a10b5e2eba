/*
 * Turns numbers into short text, scales pointer positions to whole units and strokes arrow heads.
 * Both formatters share one helper that rounds and drops a meaningless minus sign, then trim zeros
 * their own way.
 */
#include "presentation/widgets/control_extensions.h"

#include "entities/int_cast.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace vandrel {

namespace {
// Neither "-0" nor "-0.0": a value that rounds to zero reads as zero.
QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Besides zeros only the sign and the point may remain: -0.04 at one decimal gives "-0.0", two
    // zeros in four characters, and loses its sign; "-0.5" keeps it.
    if (text.startsWith('-') && text.count('0') == text.size() - (text.contains('.') ? 2 : 1))
        text.remove(0, 1);
    return text;
}
} // namespace

QString toMeasureString(double value)
{
    QString text = fixed(value, 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

QString toStringAsFixedIfNeeded(double value)
{
    QString text = fixed(value, 2);
    if (text.contains('.')) {
        // The loop stops at the point, so "10.00" becomes "10." and then "10", its own zero
        // intact.
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

std::shared_ptr<PointInt> toPosition(QPointF windowPosition, double scale)
{
    return std::make_shared<PointInt>(truncateToInt64(windowPosition.x() * scale),
                                      truncateToInt64(windowPosition.y() * scale));
}

void drawArrow(QPainter& painter, QPointF from, QPointF to, const QPen& pen, double angle, double length)
{
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    painter.save();
    painter.setPen(pen);
    painter.drawLine(QLineF(to, to - length * QPointF(std::cos(a - angle), std::sin(a - angle))));
    painter.drawLine(QLineF(to, to - length * QPointF(std::cos(a + angle), std::sin(a + angle))));
    painter.restore();
}

} // namespace vandrel
