#pragma once

#include "draw/models/text_style.h"
#include "entities/color.h"
#include "layout/layout_widget_theme.h"
#include "presentation/common/app_widget_state_property.h"

#include <QMarginsF>
#include <QSizeF>

#include <array>
#include <optional>

namespace vandrel {

// The style records that AppTheme fills for each part of the interface. Sizes are logical pixels,
// durations milliseconds. The controls that use them read only what they need.

struct WindowTheme {
    Color backgroundColor;
};

struct AppScrollbarTheme {
    bool thumbAlwaysVisible = true;
    bool trackAlwaysVisible = true;
    double thickness = 10.0;
    double radius = 0.0;
    double crossAxisMargin = 0.0;
    double mainAxisMargin = 0.0;
    double minThumbLength = 48.0;
    bool interactive = true;
    AppWidgetStateProperty<Color> thumbColor;
    Color trackColor;
    Color trackBorderColor;
};

// What the application hands to the toolkit as a whole: selection, hover and highlight colours,
// tool tips, menus, dialogs and scrollbars.
struct BaseTheme {
    bool pageTransitions = false;
    bool inkSplash = false;
    Color scaffoldBackgroundColor;
    Color hoverColor;
    Color highlightColor;
    Color textCursorColor;
    Color textSelectionColor;
    Color textSelectionHandleColor;
    TextStyle tooltipTextStyle;
    int tooltipWaitMs = 2000;
    int tooltipShowMs = 100;
    int tooltipExitMs = 100;
    Color popupMenuColor;
    double popupMenuRadius = 8.0;
    double popupMenuHorizontalPadding = 8.0;
    double popupMenuElevation = 4.0;
    TextStyle popupMenuTextStyle;
    TextStyle popupMenuItemLabelStyle;
    TextStyle menuButtonTextStyle;
    Color dialogBackgroundColor;
    double dialogElevation = 4.0;
    double dialogRadius = 8.0;
    TextStyle dialogTitleStyle;
    TextStyle dialogContentStyle;
    QMarginsF dialogActionsPadding{16.0, 0.0, 16.0, 16.0};
    double dialogInsetPadding = 16.0;
    AppScrollbarTheme scrollbar;
};

struct FooterPanelTheme {
    Color backgroundColor;
    Color topBorderColor;
    double height = 32.0;
};

struct AppEmptyPanelTheme {
    TextStyle textStyle;
};

struct HeaderBarComponentTheme {
    TextStyle titleStyle;
};

struct ScaffoldDialogTheme {
    Color titleBarColor;
    Color bodyColor;
    double radius = 8.0;
    TextStyle titleStyle;
    TextStyle bodyStyle;
    Color dividerColor;
    double padding = 8.0;
};

struct AppTooltipTheme {
    TextStyle textStyle;
    Color backgroundColor;
    double radius = 4.0;
    double borderWidth = 1.0;
    Color borderColor;
};

struct AppPopupMenuTheme {
    double itemHeight = 32.0;
    QMarginsF itemPadding{8.0, 6.0, 8.0, 6.0};
    TextStyle textStyle;
    TextStyle itemLabelStyle;
    Color backgroundColor;
};

struct FloatingPanelTheme {
    Color backgroundColor;
    Color shadowColor;
    double borderWidth = 1.0;
    Color borderColor;
    Color headerColor;
    Color dividerColor;
    TextStyle titleStyle;
    double radius = 6.0;
    double elevation = 0.0;
    double spacing = 4.0;
    double headerHeight = 28.0;
    double padding = 8.0;
};

struct SizePresetsFloatingPanelTheme {
    TextStyle titleStyle;
    TextStyle secondaryStyle;
    TextStyle smallStyle;
};

struct ToolOptionsTheme {
    Color separatorColor;
    TextStyle titleStyle;
};

// Buttons. Every member may be missing, so that a theme can be merged over another.
struct AppButtonTheme {
    std::optional<QMarginsF> padding;
    std::optional<double> radius;
    std::optional<double> borderWidth;
    AppWidgetStateProperty<Color> borderColor;
    AppWidgetStateProperty<Color> backgroundColor;
    std::optional<TextStyle> textStyle;
};

struct AppButtonIconTheme : AppButtonTheme {
    AppWidgetStateProperty<Color> iconColor;
    std::optional<bool> clip;
    std::optional<int> animationMs;
    // A pointing-hand cursor over the button.
    std::optional<bool> clickableCursor;
    std::optional<QSizeF> minimumSize;
};

struct AppButtonSwitchTheme {
    AppWidgetStateProperty<Color> knobColor;
    Color backgroundColor;
    double borderWidth = 1.0;
    Color borderColor;
    Color knobShadowColor;
    double knobShadowBlur = 2.0;
    double radius = 6.0;
    double inset = 3.0;
    Color iconColor;
};

// Fields.
struct BaseFieldTheme {
    double height = 32.0;
    double radius = 4.0;
    double borderWidth = 1.0;
    AppWidgetStateProperty<Color> backgroundColor;
    AppWidgetStateProperty<Color> borderColor;
};

struct FieldTheme {
    double height = 32.0;
    AppWidgetStateProperty<TextStyle> textStyle;
    TextStyle groupLabelStyle;
    AppWidgetStateProperty<Color> stateColor;
    // An error told under a field (a refused hot key).
    Color errorColor;
    AppButtonIconTheme iconButton;
};

struct ColorDriverFieldTheme {
    double radius = 14.0;
    double padding = 4.0;
    Color borderColor;
    AppWidgetStateProperty<TextStyle> textStyle;
};

// The application's drop-down theme gives every value; a field's own gives only those it changes
// (the others empty), so that the rest follows the theme in force.
struct AppDropDownTheme {
    AppWidgetStateProperty<Color> arrowColor;
    std::optional<Color> borderColor;
    std::optional<double> radius;
    std::optional<Color> listColor;
    std::optional<TextStyle> textStyle;
    std::optional<double> elevation;
    AppWidgetStateProperty<Color> itemColor;
    std::optional<Color> iconColor;
};

struct AppSegmentFieldTheme {
    double radius = 4.0;
    double sideWidth = 1.0;
    Color sideColor;
    AppWidgetStateProperty<Color> backgroundColor;
    AppWidgetStateProperty<Color> iconColor;
    Color overlayColor;
};

struct AnchorPointDriverViewTheme {
    double controlSize = 28.0;
    double markSize = 7.0;
    Color fillColor;
    Color lineColor;
    Color chosenColor;
};

// Lists and screens.
struct ScreenshotListComponentTheme {
    TextStyle groupHeaderStyle;
    double spacing = 6.0;
    double tileHeight = 96.0;
    QMarginsF headerPadding{8.0, 16.0, 8.0, 12.0};
    AppButtonTheme tileButton;
    TextStyle chipTextStyle;
    double chipPadding = 3.0;
    Color chipBackgroundColor;
    double chipBorderWidth = 1.0;
    Color chipBorderColor;
    double chipRadius = 4.0;
};

struct LayersListComponentTheme {
    TextStyle rowTextStyle;
    Color treeLineColor;
    AppButtonIconTheme rowIconButton;
    AppWidgetStateProperty<Color> rowBackgroundColor;
    Color accentColor;
};

struct AboutScreenTheme {
    TextStyle titleStyle;
    TextStyle secondaryStyle;
    TextStyle bodyStyle;
    TextStyle linkStyle;
};

struct LicensesScreenTheme {
    TextStyle textStyle;
    Color separatorColor;
    TextStyle licenseTextStyle;
};

// The capture screen's measure line: line, label, highlight, five sizes and three durations, in the
// order the capture screen reads them.
struct MeasureCropItemTheme {
    double lineWidth = 2.0;
    Color lineColor = Color::fromArgb32(0xFF95FFFF);
    Color labelBackgroundColor = Color::fromArgb32(0x80000000);
    Color highlightColor = Color::fromArgb32(0xFFEAEA00);
    std::array<double, 5> sizes = {20.0, 1.0, 3.0, 7.0, 1.5};
    TextStyle labelStyle;
    std::array<int, 3> durationsMs = {180, 120, 150};
};

// The capture screen's painted pointer: three colours, five sizes and one duration.
struct CursorDrawerTheme {
    std::array<Color, 3> colors = {Color::white(), Color::fromArgb32(0x88CCCCCC), Color::white().withAlpha(0.3)};
    std::array<int, 5> sizes = {11, 3, 1, 4, 1};
    int durationMs = 100;
};

// A capture region: handle size, the band just outside the region, the size label and two durations.
struct RectCropItemTheme {
    double cornerSize = 10.0;
    double borderWidth = 3.0;
    Color borderColor = Color::fromArgb32(0x66999999);
    Color labelColor = Color::black().withAlpha(0.5);
    double labelRadius = 4.0;
    QMarginsF labelPadding{4.0, 3.0, 4.0, 3.0};
    QMarginsF labelMargin{2.0, 2.0, 2.0, 2.0};
    TextStyle labelStyle;
    int snapDurationMs = 120;
    int removeDurationMs = 150;
};

// A picked colour: the ring through which the pixels show, the label with its swatch and texts.
struct ColorCropItemTheme {
    double ringSize = 16.0;
    double ringWidth = 4.0;
    TextStyle captionStyle;
    TextStyle valueStyle;
    Color labelColor = Color::fromArgb32(0xCC252526);
    Color labelBorderColor = Color::fromArgb32(0x88CCCCCC);
    double labelBorderWidth = 1.0;
    double labelRadius = 6.0;
    int snapDurationMs = 120;
    int activeDurationMs = 300;
    int removeDurationMs = 150;
    Color swatchBorderColor = Color::fromArgb32(0xFFCCCCCC);
    double swatchBorderWidth = 1.0;
    double swatchRadius = 4.0;
    double swatchSize = 20.0;
};

// The capture screen's magnifier: the square, its panel, the texts and the swatch of the pointer
// pixel, and the time the panel takes to change corners.
struct LensDrawerTheme {
    double boxSize = 226.0;
    double panelPadding = 8.0;
    double margin = 16.0;
    Color panelColor = Color::fromArgb32(0xFF383838);
    double panelRadius = 6.0;
    Color frameColor = Color::fromArgb32(0xFFCCCCCC);
    TextStyle captionStyle;
    TextStyle valueStyle;
    Color swatchBorderColor = Color::fromArgb32(0xFFCCCCCC);
    double swatchBorderWidth = 1.0;
    double swatchRadius = 4.0;
    double swatchSize = 20.0;
    int snapDurationMs = 400;
};

} // namespace vandrel
