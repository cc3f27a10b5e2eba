#pragma once

#include <QPointF>

#include <string>

namespace vandrel {

// A real as the drawing values print it: the shortest text that reads back to the same number,
// always with a fraction or an exponent ("1.0", "0.5", "1e-7", "1.5e+21"), "NaN", "Infinity".
std::string realText(double value);

// "Offset(1.0, 2.0)"
std::string offsetText(const QPointF& offset);

} // namespace vandrel
