#pragma once

#include "draw/models/text_style.h"
#include "entities/color.h"

namespace vandrel {

// The rulers along the canvas.
struct RulerTheme {
    Color pointerMarkerColor;
    double thickness = 0.0;
    Color backgroundColor;
    Color edgeLineColor;
    Color tickColor;
    double tickLength = 0.0;
    TextStyle labelStyle;

    bool operator==(const RulerTheme&) const = default;
};

// The colours of the canvas around and under the document, given by the interface theme in force.
struct DrawTheme {
    // Around the page.
    Color backgroundColor;
    RulerTheme rulerTheme;
    Color pageShadowFillColor;
    Color pageShadowOutlineColor;
    Color gridColor;
    // The caret of the text mode.
    Color textCursorColor;

    bool operator==(const DrawTheme&) const = default;
};

} // namespace vandrel
