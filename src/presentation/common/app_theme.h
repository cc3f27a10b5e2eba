#pragma once

#include "data/app_theme_type.h"
#include "draw/models/draw_theme.h"
#include "presentation/common/theme_records.h"

#include <memory>

class QPalette;
class QWidget;

namespace vandrel {

class SystemColorScheme;

enum class Brightness { light, dark };

// The seven text styles of the interface, all in the interface font, black, line height 1.
struct AppTextTheme {
    TextStyle title;       // 16, weight 500: header bar title, About title
    TextStyle tooltip;     // 14, weight 400: tool tips
    TextStyle label;       // 14, weight 600: panel titles, button labels, dialog titles, list headers
    TextStyle caption;     // 12, weight 400: inspector group labels, size-preset secondary text
    TextStyle small;       // 10, weight 400: screenshot chips, ruler labels
    TextStyle body;        // 14, weight 400: menus, dialog content, lists, fields, About and Licenses
    TextStyle dialogBody;  // 12, weight 400: dialog body text

    static AppTextTheme standard();
};

// Every style value of the interface for one brightness. The two themes are made once per program
// and handed out only as const, so every window shares them; views reach the one in force with
// AppTheme::of.
class AppTheme {
public:
    static const std::shared_ptr<const AppTheme>& light();
    static const std::shared_ptr<const AppTheme>& dark();
    static const std::shared_ptr<const AppTheme>& forBrightness(Brightness brightness);

    // The theme provided above the context; the nearest rebuildable view around the context
    // rebuilds when the root provides another. Throws MissingInheritedValueException without one.
    static const AppTheme& of(QWidget* context);

    Brightness brightness() const { return brightness_; }
    bool isDark() const { return brightness_ == Brightness::dark; }

    AppTextTheme textTheme;
    // The capture screen's views: the same in both brightnesses.
    MeasureCropItemTheme measureCropItemTheme;
    CursorDrawerTheme cursorDrawerTheme;
    RectCropItemTheme rectCropItemTheme;
    ColorCropItemTheme colorCropItemTheme;
    LensDrawerTheme lensDrawerTheme;

    WindowTheme windowTheme;
    BaseTheme baseTheme;
    LayoutWidgetTheme layoutTheme;
    AppButtonTheme buttonTheme;
    AppButtonTheme buttonOutlineStyle;
    AppButtonTheme buttonPrimaryStyle;
    AppButtonTheme primaryButtonTheme;
    AppButtonIconTheme buttonIconStyle;
    AppButtonIconTheme buttonIconOutlineStyle;
    AppButtonIconTheme buttonIconSmallStyle;
    AppButtonSwitchTheme buttonSwitchTheme;
    ScreenshotListComponentTheme screenshotListComponentTheme;
    HeaderBarComponentTheme headerBarTheme;
    AppTooltipTheme tooltipTheme;
    LayersListComponentTheme layerListTheme;
    FieldTheme fieldTheme;
    BaseFieldTheme baseFieldTheme;
    ColorDriverFieldTheme colorFieldTheme;
    AppDropDownTheme dropDownTheme;
    AppSegmentFieldTheme segmentFieldTheme;
    FloatingPanelTheme floatingPanel;
    SizePresetsFloatingPanelTheme sizePresetsFloatingPanelTheme;
    AppEmptyPanelTheme emptyBlock;
    FooterPanelTheme footerPanel;
    AppScrollbarTheme scrollbar;
    AppPopupMenuTheme popupMenu;
    ToolOptionsTheme toolOptionsTheme;
    AnchorPointDriverViewTheme anchorPointDriverViewTheme;
    ScaffoldDialogTheme dialogTheme;
    AboutScreenTheme aboutTheme;
    LicensesScreenTheme licensesTheme;
    DrawTheme drawTheme;

    // The Qt palette of the base theme: window, text, highlight, tool tips and so on, for the
    // toolkit's own widgets (menus, dialogs, text fields).
    QPalette palette() const;

    explicit AppTheme(Brightness brightness);

private:
    Brightness brightness_;
};

// The theme of a choice: light and dark as named; system follows the desktop's preference at the
// moment of asking (light when the desktop states none or no scheme source is given).
const std::shared_ptr<const AppTheme>& themeFor(AppThemeType type, const SystemColorScheme* scheme);

} // namespace vandrel
