#pragma once

#include <QColor>
#include <QFont>

namespace vandrel {

// The rulers' look.
struct RulerTheme {
    // A spare colour that nothing reads.
    QColor markerColor = QColor(0xFF9E9E9E);
    double rulerSize = 26.0;
    QColor rulerBackground = QColor(0xFFF5F5F5);
    QColor rulerBorderColor = QColor(0xFFCCCCCC);
    QColor tickColor = QColor(0xFFCCCCCC);
    double tickLength = 5.0;
    QFont labelFont;
    QColor labelColor = QColor(0xFF383838);
    double labelLineHeight = 1.5;
};

// The canvas's look. The UI kit's theme gives the values for light and dark; the defaults are the
// light canvas.
struct DrawTheme {
    // Around the page.
    QColor canvasBackground = QColor(0xFFEEEEEE);
    RulerTheme rulerTheme;
    // Dims what lies outside the page.
    QColor frameShadowColor = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.4f);
    // The page's outline.
    QColor frameBorderColor = QColor(0xFF999999);
    QColor gridColor = QColor(0xFFCCCCCC);
    QColor accentColor = QColor(0xFF3E63DD);

    bool operator==(const DrawTheme& other) const
    {
        return canvasBackground == other.canvasBackground && frameShadowColor == other.frameShadowColor &&
               frameBorderColor == other.frameBorderColor && gridColor == other.gridColor &&
               accentColor == other.accentColor;
    }
};

} // namespace vandrel
