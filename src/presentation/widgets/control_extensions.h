#pragma once

#include "entities/point_num.h"

#include <QPointF>
#include <QString>

#include <memory>

class QPainter;
class QPen;

namespace vandrel {

// The number with one decimal, without a trailing ".0": 12.0 gives "12", 12.34 "12.3", 12.96 "13".
QString toMeasureString(double value);

// The number with two decimals, trailing zeros (and then a trailing point) removed: 1.50 gives "1.5",
// 2.00 "2", 10.0 "10".
QString toStringAsFixedIfNeeded(double value);

// A pointer position (logical pixels in the window) scaled and cut toward zero: (10.9, 3.3) at 1.5
// gives (16, 4).
std::shared_ptr<PointInt> toPosition(QPointF windowPosition, double scale);

// An arrow head at `to` on the segment from `from`: two strokes of `length`, each `angle` radians
// off the segment's direction.
void drawArrow(QPainter& painter, QPointF from, QPointF to, const QPen& pen, double angle, double length);

} // namespace vandrel
