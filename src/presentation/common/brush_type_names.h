#pragma once

#include "draw/common/draw_enums.h"
#include "presentation/common/translation.h"

#include <QString>

namespace vandrel {

// The translated name of a kind of brush, as panels and the inspector show it ("Linear gradient",
// "Линейный градиент"); a colour brush is named by the brush panel's "Color".
const QString& brushTypeName(const Translation& texts, BrushType type);

} // namespace vandrel
