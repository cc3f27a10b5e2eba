#pragma once

#include "entities/color.h"

#include <QFont>

namespace vandrel {

// A text style: the font and its colour.
struct LayoutTextStyle {
    QFont font;
    Color color;

    bool operator==(const LayoutTextStyle&) const = default;
};

// The colours and sizes of the docking layout. The application theme supplies one for each
// brightness; the layout only reads it.
struct LayoutWidgetTheme {
    // Panel backgrounds (the panels paint it).
    Color panelColor;
    // The highlight of a drop zone.
    Color accentColor;
    // Separator lines between neighbours.
    Color separatorColor;
    // Carried: the drop zones are a fixed 32 thick.
    double dropZoneSize = 32.0;
    // The thickness of a separator's resize band.
    double separatorSize = 4.0;
    // Panel titles and their strip (the panels paint them).
    LayoutTextStyle titleStyle;
    Color titleColor;

    bool operator==(const LayoutWidgetTheme&) const = default;
};

} // namespace vandrel
