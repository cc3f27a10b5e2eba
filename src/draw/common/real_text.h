#pragma once

#include "core/number_text.h"

#include <QPointF>

#include <string>

namespace vandrel {

// "Offset(1.0, 2.0)"
std::string offsetText(const QPointF& offset);

} // namespace vandrel
