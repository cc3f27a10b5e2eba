/*
 * Builds the full set of style values for the light and the dark interface and hands out shared,
 * read-only instances of them. The constructor turns the brightness into a Pick, sets up the text
 * styles first, and then fills the members through the make functions, which choose between a
 * light and a dark argument. Two function-local statics keep one theme per brightness, and the
 * lookup functions lead callers to them. The Qt palette is derived afterwards from finished
 * members, so a colour changed in a make function can also change the toolkit's own widgets.
 */
#include "presentation/common/app_theme.h"

#include "core/views/inherited_value.h"
#include "platform/system_color_scheme.h"
#include "presentation/common/app_assets.h"

#include <QPalette>

#include <cstdint>

namespace vandrel {

namespace {

// The top byte is the alpha: 0xFF is opaque, and 0x1A000000 is black at 26/255, about 10 percent.
// A value written with six digits only would be fully transparent.
Color c(std::uint32_t argb)
{
    return Color::fromArgb32(argb);
}

// These constants may be initialised at program start, in no fixed order relative to other source
// files. A theme must therefore not be requested from another file's static initialiser, as it
// could copy colours that are not set yet.
const Color kAccent = c(0xFF3E63DD);
const Color kAccentLight = c(0xFF7092FD);
const Color kAccentDark = c(0xFF3251B6);
const Color kFocus = c(0xFF40A7E3);
const Color kFocusLight = c(0xFF8CD1F6);
const Color kWhite = Color::white();
const Color kBlack = Color::black();
const Color kTransparent = Color::transparent();

// The light value or the dark one.
struct Pick {
    // Set once from the brightness and passed on by value, so one run of the constructor cannot
    // mix light and dark choices.
    bool dark;
    // Two raw numbers take this overload, two Color values the next. A number paired with a
    // constant such as kWhite is wrapped in c() first, so that both arguments match the same
    // overload.
    Color operator()(std::uint32_t light, std::uint32_t darkValue) const { return c(dark ? darkValue : light); }
    Color operator()(const Color& light, const Color& darkValue) const { return dark ? darkValue : light; }
};

// Blends each channel in a straight line, alpha included: t = 0 gives from and t = 1 gives to.
// Nothing is clamped, so a t outside 0..1 runs past the end colours.
Color mix(const Color& from, const Color& to, double t)
{
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return Color{lerp(from.a, to.a), lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b)};
}

// all() fills base alone, and resolve falls back to base while no other state is set. Assigning
// the result replaces the whole property, so state colours set before it are lost.
AppWidgetStateProperty<Color> only(const Color& base)
{
    return AppWidgetStateProperty<Color>::all(base);
}

// Called twice by the constructor, for baseTheme.scrollbar and for the theme's own scrollbar
// member, which keeps the two alike.
AppScrollbarTheme makeScrollbar(Pick p)
{
    AppScrollbarTheme t;
    t.thumbColor.base = p(0xFFE0E0E0, 0x1A000000);
    t.thumbColor.hovered = p(0xFFD6D6D6, 0xFF383838);
    t.trackColor = p(0xFFEEEEEE, 0xFF4A4A4A);
    // The dark choice is white at zero alpha, so only the light theme shows a border round the
    // track.
    t.trackBorderColor = p(c(0xFFE0E0E0), kWhite.withAlpha(0.0));
    return t;
}

// The text styles arrive as const, so every withColor call yields a new style and leaves the
// shared one unchanged for the next make function.
BaseTheme makeBaseTheme(Pick p, const AppTextTheme& text)
{
    BaseTheme t;
    t.scaffoldBackgroundColor = kTransparent;
    t.hoverColor = kAccent.withAlpha(0.7);
    t.highlightColor = p(c(0x1A000000), kWhite.withAlpha(0.1));
    t.textCursorColor = kAccent;
    // The palette reuses this as its highlight. At 30 percent the selection tints the background
    // while the text keeps its normal colour.
    t.textSelectionColor = kAccent.withAlpha(0.3);
    t.textSelectionHandleColor = kAccent;
    t.tooltipTextStyle = text.body.withColor(c(0xFFCCCCCC));
    t.popupMenuColor = c(0xFF383838);
    t.popupMenuTextStyle = text.body.withColor(p(0xFF202020, 0xFFF5F5F5));
    t.popupMenuItemLabelStyle = text.body.withColor(c(0xFFF5F5F5));
    t.menuButtonTextStyle = text.body.withColor(p(0xFF202020, 0xFFF5F5F5));
    t.dialogBackgroundColor = p(0xFFF5F5F5, 0xFF535353);
    t.dialogTitleStyle = text.label.withColor(p(c(0xFF202020), kWhite));
    t.dialogContentStyle = text.body.withColor(p(c(0xFF202020), kWhite));
    t.scrollbar = makeScrollbar(p);
    return t;
}

LayoutWidgetTheme makeLayoutTheme(Pick p, const AppTextTheme& text)
{
    LayoutWidgetTheme t;
    t.panelColor = p(0xFFF5F5F5, 0xFF535353);
    // The light title bar is black at 0x0D, or 13/255, about 5 percent, and so shades whatever
    // lies below it; the dark one is opaque.
    t.titleColor = p(0x0D000000, 0xFF383838);
    const TextStyle title = text.label.withColor(p(0xFF383838, 0xFFD6D6D6));
    // The layout widgets take a Qt font and a colour rather than a TextStyle, so the style is
    // composed as usual and then split into those two parts.
    t.titleStyle = LayoutTextStyle{title.qfont(), title.color};
    t.separatorColor = p(0xFFCCCCCC, 0xFF202020);
    t.accentColor = kFocusLight;
    return t;
}

AppButtonTheme makeButtonTheme(Pick p, const AppTextTheme& text)
{
    AppButtonTheme t;
    t.radius = 4.0;
    // Hovered and selected get the same fill. The states not assigned here keep what
    // AppButtonTheme starts with.
    t.backgroundColor.hovered = t.backgroundColor.selected = p(0xFFF0F0F0, 0xFF4A4A4A);
    t.textStyle = text.label.withColor(p(c(0xFF202020), kWhite));
    return t;
}

AppButtonTheme makeButtonOutlineStyle(Pick p, const AppTextTheme& text)
{
    AppButtonTheme t;
    t.padding = QMarginsF(8, 6, 8, 6);
    t.radius = 4.0;
    t.borderWidth = 1.0;
    t.borderColor.base = p(0xFFCCCCCC, 0xFF383838);
    // While no focused border is set, resolve lets the hovered one stand in for it, so keyboard
    // focus darkens the outline just as the pointer does.
    t.borderColor.hovered = t.borderColor.selected = p(0xFF808080, 0xFF202020);
    t.backgroundColor.hovered = t.backgroundColor.selected = p(0xFFF0F0F0, 0xFF4A4A4A);
    // Dark enough on the light dialogs to read as a button that works, as the outlined icons do.
    t.textStyle = text.label.withColor(p(0xFF606060, 0xFFD6D6D6));
    return t;
}

// Takes no Pick because white text on the accent fill is used in both brightnesses.
AppButtonTheme makeButtonPrimaryStyle(const AppTextTheme& text)
{
    AppButtonTheme t;
    t.padding = QMarginsF(8, 10, 8, 10);
    t.radius = 4.0;
    t.borderWidth = 1.0;
    t.backgroundColor.base = kAccent;
    t.backgroundColor.hovered = kAccentLight;
    t.textStyle = text.label.withColor(kWhite);
    return t;
}

// Separate from makeButtonPrimaryStyle in spite of the similar name: this one has rounder corners,
// a darker fill when selected, and text that follows the brightness.
AppButtonTheme makePrimaryButtonTheme(Pick p, const AppTextTheme& text)
{
    AppButtonTheme t;
    t.radius = 12.0;
    t.backgroundColor.base = kAccent;
    t.backgroundColor.hovered = kAccentLight;
    t.backgroundColor.selected = kAccentDark;
    t.textStyle = text.label.withColor(p(c(0xFF202020), kWhite));
    return t;
}

// Also the starting point of the outline and small variants below. A change to the radius, border
// width, cursor, animation time or padding here reaches those two as well.
AppButtonIconTheme makeButtonIconStyle(Pick p)
{
    AppButtonIconTheme t;
    t.clip = false;
    t.radius = 4.0;
    t.borderWidth = 1.0;
    t.clickableCursor = true;
    t.animationMs = 80;
    t.padding = QMarginsF();
    t.iconColor.base = t.iconColor.hovered = p(0xFF999999, 0xFFEEEEEE);
    t.iconColor.disabled = p(0xFFCCCCCC, 0xFF808080);
    t.iconColor.selected = kWhite;
    t.backgroundColor.base = kTransparent;
    t.backgroundColor.hovered = p(c(0x1A000000), kWhite.withAlpha(0.1));
    // 0x26 is 38/255, about 15 percent, against 10 percent for hover. resolve tests pressed before
    // hovered, so a press under the pointer shows as the stronger tint.
    t.backgroundColor.pressed = p(0x26000000, 0x26FFFFFF);
    // Set explicitly because resolve tests disabled first: a disabled button under the pointer
    // then shows no hover fill, and a disabled selected one loses the accent.
    t.backgroundColor.disabled = kTransparent;
    t.backgroundColor.selected = kAccent;
    return t;
}

AppButtonIconTheme makeButtonIconOutlineStyle(Pick p)
{
    AppButtonIconTheme t = makeButtonIconStyle(p);
    t.borderColor.base = p(0xFFCCCCCC, 0xFF383838);
    t.borderColor.selected = p(0xFFE0E0E0, 0xFF383838);
    // Empties the states copied from makeButtonIconStyle, so that the icon colours are exactly
    // those assigned below. Without the reset, a state dropped from this list would silently keep
    // the copied colour.
    t.iconColor = {};
    t.iconColor.base = p(0xFF606060, 0xFFD6D6D6);
    t.iconColor.hovered = p(c(0xFF202020), kWhite);
    t.iconColor.disabled = p(0xFFCCCCCC, 0xFF808080);
    t.iconColor.selected = kWhite;
    t.backgroundColor = {};
    t.backgroundColor.base = p(0xFFF0F0F0, 0xFF4A4A4A);
    t.backgroundColor.hovered = p(0xFFEEEEEE, 0xFF606060);
    // withAlpha replaces the opaque alpha in the number, leaving a grey at half strength that
    // works over either brightness.
    t.backgroundColor.pressed = c(0xFFCCCCCC).withAlpha(0.5);
    t.backgroundColor.disabled = kTransparent;
    t.backgroundColor.selected = kAccent;
    return t;
}

AppButtonIconTheme makeButtonIconSmallStyle(Pick p)
{
    AppButtonIconTheme t = makeButtonIconStyle(p);
    // resolve also uses the focused value for hover when no hovered one is set, so this colour can
    // appear under the pointer too unless AppButtonIconTheme brings a hovered border of its own.
    t.borderColor.focused = kFocus;
    t.iconColor = {};
    t.iconColor.base = p(0xFF999999, 0xFFD6D6D6);
    t.iconColor.hovered = kBlack;
    t.iconColor.disabled = p(0xFFCCCCCC, 0xFF808080);
    t.iconColor.selected = kBlack;
    // Cleared for the same reason as the icon colours: the fills below replace the copied set
    // instead of merging with it.
    t.backgroundColor = {};
    t.backgroundColor.base = kTransparent;
    t.backgroundColor.hovered = c(0xFFCCCCCC).withAlpha(0.25);
    t.backgroundColor.pressed = c(0xFFCCCCCC).withAlpha(0.5);
    t.backgroundColor.disabled = kTransparent;
    t.backgroundColor.selected = kAccent;
    return t;
}

// Only the knob has colours per interaction state; the other parts take one colour for the whole
// brightness.
AppButtonSwitchTheme makeButtonSwitchTheme(Pick p)
{
    AppButtonSwitchTheme t;
    t.knobColor.base = p(kWhite, c(0xFFCCCCCC));
    t.knobColor.hovered = c(0xFFE0E0E0);
    t.backgroundColor = p(0xFFF0F0F0, 0xFF535353);
    t.borderColor = p(0xFFD6D6D6, 0xFF383838);
    t.knobShadowColor = p(0xFFE0E0E0, 0xFF4A4A4A);
    t.iconColor = c(0xFF999999);
    return t;
}

ScreenshotListComponentTheme makeScreenshotListTheme(Pick p, const AppTextTheme& text)
{
    ScreenshotListComponentTheme t;
    t.groupHeaderStyle = text.label.withColor(p(0xFFCCCCCC, 0xFFD6D6D6));
    // A reference, so the assignments below land in the returned theme; a copy would be thrown
    // away.
    AppButtonTheme& tile = t.tileButton;
    tile.padding = QMarginsF(3, 2, 3, 2);
    tile.radius = 6.0;
    tile.borderWidth = 2.0;
    tile.borderColor.base = p(c(0xFFEEEEEE), kTransparent);
    tile.borderColor.focused = c(0xFF2A4293);
    // resolve tests selected before focused, so a tile that is both shows the accent border and
    // not the darker focus blue.
    tile.borderColor.selected = kAccent;
    tile.backgroundColor.base = p(kWhite, c(0xFF202020));
    t.chipTextStyle = text.small.withSize(11).withColor(c(0xFFF0F0F0));
    // The chip looks the same in both brightnesses: light text on a dark fill that lets 30 percent
    // of what is below show through.
    t.chipBackgroundColor = c(0xFF202020).withAlpha(0.7);
    t.chipBorderColor = c(0xFF383838);
    return t;
}

LayersListComponentTheme makeLayerListTheme(Pick p, const AppTextTheme& text)
{
    LayersListComponentTheme t;
    t.rowTextStyle = text.body.withColor(p(kBlack, c(0xFFEEEEEE)));
    t.treeLineColor = p(0xFFD6D6D6, 0xFF4A4A4A);
    AppButtonIconTheme& icon = t.rowIconButton;
    icon.padding = QMarginsF(4, 4, 4, 4);
    icon.iconColor.base = icon.iconColor.hovered = p(0xFFE6E6E6, 0xFFF0F0F0);
    // In the dark theme a selected row's icon is black at 0x80, about half strength, so the row
    // colour shows through it.
    icon.iconColor.selected = p(0xFFE6E6E6, 0x80000000);
    icon.backgroundColor.hovered = p(c(0x1A000000), kWhite.withAlpha(0.1));
    t.rowBackgroundColor.hovered = t.rowBackgroundColor.selected = p(0xFFF0F0F0, 0xFF4A4A4A);
    t.accentColor = kAccent;
    return t;
}

FieldTheme makeFieldTheme(Pick p, const AppTextTheme& text)
{
    FieldTheme t;
    // Only base and disabled are given, so a hovered or focused field keeps its normal text style
    // through the fallback in resolve.
    t.textStyle.base = text.body.withColor(p(c(0xFF202020), kWhite));
    t.textStyle.disabled = text.body.withColor(c(0xFFCCCCCC));
    t.groupLabelStyle = text.caption.withColor(c(0xFF808080));
    t.stateColor.base = p(0xFF999999, 0xFF808080);
    t.stateColor.disabled = c(0xFFEEEEEE);
    // The dark theme's red is light enough to read on its dialogs' grey.
    t.errorColor = p(0xFFC42B1C, 0xFFFFBDB5);
    AppButtonIconTheme& icon = t.iconButton;
    // Replaces the whole property, including any hover or pressed fill AppButtonIconTheme may
    // start with. The button then reacts through its icon colour alone.
    icon.backgroundColor = only(kTransparent);
    icon.borderWidth = 1.0;
    icon.clickableCursor = true;
    icon.animationMs = 80;
    icon.padding = QMarginsF();
    icon.iconColor.base = p(0xFF202020, 0xFF606060);
    icon.iconColor.hovered = kAccent;
    icon.iconColor.disabled = p(0xFFCCCCCC, 0xFF808080);
    icon.iconColor.selected = kAccent;
    return t;
}

BaseFieldTheme makeBaseFieldTheme(Pick p)
{
    BaseFieldTheme t;
    // The light fill is white with a trace of accent: red goes from 62 to 62 + (255 - 62) * 0.99,
    // about 253. The palette dereferences this base without a check, so it must stay set.
    t.backgroundColor.base = p(mix(kAccent, kWhite, 0.99), c(0xFF4A4A4A));
    t.backgroundColor.disabled = p(0xFFF0F0F0, 0xFF4A4A4A);
    t.borderColor.base = p(0xFFCCCCCC, 0xFF383838);
    t.borderColor.hovered = p(0xFF808080, 0xFF202020);
    t.borderColor.focused = kFocus;
    t.borderColor.disabled = c(0xFF383838);
    // Applies when both states are on. Without it resolve would choose the hovered grey, and a
    // focused field would lose its blue border whenever the pointer crossed it.
    t.borderColor.focusedHovered = kFocusLight;
    return t;
}

// The border matches the base border of makeBaseFieldTheme, and the text colours match
// makeFieldTheme. Change them together if colour fields are to keep looking like the other fields.
ColorDriverFieldTheme makeColorFieldTheme(Pick p, const AppTextTheme& text)
{
    ColorDriverFieldTheme t;
    t.borderColor = p(0xFFCCCCCC, 0xFF383838);
    t.textStyle.base = text.body.withColor(p(c(0xFF202020), kWhite));
    t.textStyle.disabled = text.body.withColor(c(0xFFCCCCCC));
    return t;
}

AppDropDownTheme makeDropDownTheme(Pick p, const AppTextTheme& text)
{
    AppDropDownTheme t;
    t.arrowColor.base = p(0xFF202020, 0xFF606060);
    t.arrowColor.hovered = kAccent;
    t.borderColor = p(0xFFCCCCCC, 0xFF383838);
    t.radius = 4.0;
    t.listColor = p(kWhite, c(0xFF4A4A4A));
    t.textStyle = text.body.withColor(p(c(0xFF202020), kWhite));
    t.elevation = 4.0;
    t.itemColor.base = kTransparent;
    // Translucent, so that the list colour shows through: 10 percent black over the white list
    // gives 255 - 26 = 229, a light grey.
    t.itemColor.hovered = p(c(0x1A000000), kWhite.withAlpha(0.1));
    t.iconColor = p(0xFF999999, 0xFF808080);
    return t;
}

AppSegmentFieldTheme makeSegmentFieldTheme(Pick p)
{
    AppSegmentFieldTheme t;
    t.sideColor = c(0xFF383838);
    // disabled repeats base on purpose: resolve tests it before selected, so a disabled segment
    // shows the plain fill even while it is the chosen one.
    t.backgroundColor.base = t.backgroundColor.disabled = p(0xFFF0F0F0, 0xFF4A4A4A);
    t.backgroundColor.selected = kAccent;
    t.iconColor.base = p(0xFF535353, 0xFFEEEEEE);
    t.iconColor.hovered = p(0xFF4A4A4A, 0xFFF0F0F0);
    t.iconColor.selected = c(0xFF202020);
    t.overlayColor = p(c(0x1A000000), kWhite.withAlpha(0.1));
    return t;
}

FloatingPanelTheme makeFloatingPanel(Pick p, const AppTextTheme& text)
{
    FloatingPanelTheme t;
    t.backgroundColor = p(0xFFE6E6E6, 0xFF535353);
    t.shadowColor = p(0xFF535353, 0xFF202020);
    t.borderColor = p(0xFFD6D6D6, 0xFF202020);
    t.headerColor = p(0xFFD6D6D6, 0xFF383838);
    // The dark divider is white at 13/255, a faint lightening of the panel, whereas the light one
    // is an opaque grey.
    t.dividerColor = p(0xFFCCCCCC, 0x0DFFFFFF);
    t.titleStyle = text.label.withColor(p(0xFF383838, 0xFFF0F0F0));
    return t;
}

ScaffoldDialogTheme makeDialogTheme(Pick p, const AppTextTheme& text)
{
    ScaffoldDialogTheme t;
    t.titleBarColor = p(0xFFEEEEEE, 0xFF383838);
    // The same pair as dialogBackgroundColor in makeBaseTheme, which keeps both kinds of dialog on
    // one background.
    t.bodyColor = p(0xFFF5F5F5, 0xFF535353);
    t.titleStyle = text.label.withSize(16).withColor(p(c(0xFF202020), kWhite));
    t.bodyStyle = text.dialogBody.withColor(p(c(0xFF202020), kWhite));
    t.dividerColor = c(0x1A000000);
    return t;
}

// The record is filled by position. All four values are text styles, so swapping two would still
// compile and put the wrong style on a line.
AboutScreenTheme makeAboutTheme(Pick p, const AppTextTheme& text)
{
    const Color ink = p(c(0xFF202020), kWhite);
    // The small lines (feedback, links, built-on line, notice) in the dialog body's size, so that
    // the five lines under the name fit the 140-pixel row beside the logo.
    return AboutScreenTheme{text.title.withSize(22).withWeight(700).withColor(ink),
                            text.body.withColor(ink.withAlpha(0.5)), text.dialogBody.withColor(ink),
                            text.dialogBody.withColor(kFocus)};
}

DrawTheme makeDrawTheme(Pick p, const AppTextTheme& text)
{
    DrawTheme t;
    t.backgroundColor = p(0xFFEEEEEE, 0xFF606060);
    t.pageShadowFillColor = p(kWhite.withAlpha(0.4), c(0xFF383838).withAlpha(0.5));
    t.pageShadowOutlineColor = p(0xFF999999, 0xFF383838);
    t.gridColor = p(0xFFCCCCCC, 0xFF999999);
    t.textCursorColor = kAccent;
    // Works on the ruler theme inside t through a reference, so nothing has to be copied back
    // before the return.
    RulerTheme& r = t.rulerTheme;
    r.pointerMarkerColor = c(0xFF9E9E9E);
    r.thickness = 26.0;
    r.backgroundColor = p(0xFFF5F5F5, 0xFF4A4A4A);
    r.edgeLineColor = p(0xFFCCCCCC, 0xFF202020);
    r.tickColor = p(0xFFCCCCCC, 0xFF202020);
    r.tickLength = 5.0;
    r.labelStyle = text.small.withColor(p(0xFF383838, 0xFFEEEEEE)).withHeight(1.5);
    return t;
}

// The common base of the four capture themes below, each of which adds its own colour. The font is
// monospaced, so a readout keeps its width while its digits change.
TextStyle captureLabelStyle()
{
    return TextStyle::of(fontFamily(AppFontFamily::jetBrainsMono), 11, 400);
}

MeasureCropItemTheme makeMeasureCropItemTheme()
{
    MeasureCropItemTheme t;
    t.labelStyle = captureLabelStyle().withColor(kWhite);
    return t;
}

RectCropItemTheme makeRectCropItemTheme()
{
    RectCropItemTheme t;
    t.labelStyle = captureLabelStyle().withColor(kWhite);
    return t;
}

// The caption is dimmer than the value. makeLensDrawerTheme repeats the same two greys, so the two
// readouts look alike.
ColorCropItemTheme makeColorCropItemTheme()
{
    ColorCropItemTheme t;
    t.captionStyle = captureLabelStyle().withColor(c(0xFF999999));
    t.valueStyle = captureLabelStyle().withColor(c(0xFFCCCCCC));
    return t;
}

LensDrawerTheme makeLensDrawerTheme()
{
    LensDrawerTheme t;
    t.captionStyle = captureLabelStyle().withColor(c(0xFF999999));
    t.valueStyle = captureLabelStyle().withColor(c(0xFFCCCCCC));
    return t;
}

} // namespace

// Filled by position in the order in which AppTextTheme declares its members. They all share one
// type, so the compiler would not notice two styles changing places.
AppTextTheme AppTextTheme::standard()
{
    const QString family = fontFamily(AppFontFamily::notoSansDisplay);
    return AppTextTheme{TextStyle::of(family, 16, 500), TextStyle::of(family, 14, 400), TextStyle::of(family, 14, 600),
                        TextStyle::of(family, 12, 400), TextStyle::of(family, 10, 400), TextStyle::of(family, 14, 400),
                        TextStyle::of(family, 12, 400)};
}

// cursorDrawerTheme is not assigned in the body and keeps whatever its own type starts with.
AppTheme::AppTheme(Brightness brightness) : brightness_(brightness)
{
    const Pick p{brightness == Brightness::dark};
    // The assignment yields the member itself, so text refers to textTheme and not to a temporary.
    // It has to come before the make calls that read it.
    const AppTextTheme& text = textTheme = AppTextTheme::standard();
    measureCropItemTheme = makeMeasureCropItemTheme();
    rectCropItemTheme = makeRectCropItemTheme();
    colorCropItemTheme = makeColorCropItemTheme();
    lensDrawerTheme = makeLensDrawerTheme();
    windowTheme = {p(0xFFEEEEEE, 0xFF383838)};
    baseTheme = makeBaseTheme(p, text);
    layoutTheme = makeLayoutTheme(p, text);
    buttonTheme = makeButtonTheme(p, text);
    buttonOutlineStyle = makeButtonOutlineStyle(p, text);
    buttonPrimaryStyle = makeButtonPrimaryStyle(text);
    primaryButtonTheme = makePrimaryButtonTheme(p, text);
    buttonIconStyle = makeButtonIconStyle(p);
    buttonIconOutlineStyle = makeButtonIconOutlineStyle(p);
    buttonIconSmallStyle = makeButtonIconSmallStyle(p);
    buttonSwitchTheme = makeButtonSwitchTheme(p);
    screenshotListComponentTheme = makeScreenshotListTheme(p, text);
    headerBarTheme = {text.title.withColor(p(0xFF202020, 0xFFF0F0F0))};
    // This and the other brace lists fill their records by member order. Reordering a record can
    // shift values without a compile error wherever neighbouring types agree.
    tooltipTheme = {text.tooltip.withColor(p(0xFF202020, 0xFFF0F0F0)), p(0xFFF5F5F5, 0xFF383838), 4.0, 1.0,
                    p(0xFFCCCCCC, 0xFF202020)};
    layerListTheme = makeLayerListTheme(p, text);
    fieldTheme = makeFieldTheme(p, text);
    baseFieldTheme = makeBaseFieldTheme(p);
    colorFieldTheme = makeColorFieldTheme(p, text);
    dropDownTheme = makeDropDownTheme(p, text);
    segmentFieldTheme = makeSegmentFieldTheme(p);
    floatingPanel = makeFloatingPanel(p, text);
    sizePresetsFloatingPanelTheme = {text.label.withColor(p(0xFF202020, 0xFFF5F5F5)),
                                     text.caption.withColor(p(0xFF202020, 0xFFF5F5F5)),
                                     text.small.withColor(p(0xFF202020, 0xFFCCCCCC))};
    emptyBlock = {text.label.withColor(c(0xFFCCCCCC))};
    footerPanel = {p(0xFFF0F0F0, 0xFF535353), p(0xFFD6D6D6, 0xFF383838), 32.0};
    scrollbar = makeScrollbar(p);
    const Color ink = p(c(0xFF202020), kWhite);
    popupMenu = {32.0, QMarginsF(8, 6, 8, 6), text.body.withColor(ink), text.body.withColor(ink),
                 p(kWhite, c(0xFF4A4A4A))};
    toolOptionsTheme = {p(0xFFD6D6D6, 0xFF4A4A4A), text.label.withColor(ink)};
    anchorPointDriverViewTheme = {28.0, 7.0, kWhite, p(0xFFCCCCCC, 0xFF383838), kAccent};
    dialogTheme = makeDialogTheme(p, text);
    aboutTheme = makeAboutTheme(p, text);
    // The last style changes only the family and the colour, so licence text keeps the size and
    // weight of body text.
    licensesTheme = {text.body.withColor(ink), c(0x1A000000),
                     text.body.withFamily(fontFamily(AppFontFamily::jetBrainsMono)).withColor(ink)};
    drawTheme = makeDrawTheme(p, text);
}

// Built on the first call, which the language makes safe across threads, and kept until the
// program ends. The reference therefore stays valid, and a copy of the pointer shares the same
// theme.
const std::shared_ptr<const AppTheme>& AppTheme::light()
{
    static const std::shared_ptr<const AppTheme> theme = std::make_shared<const AppTheme>(Brightness::light);
    return theme;
}

const std::shared_ptr<const AppTheme>& AppTheme::dark()
{
    static const std::shared_ptr<const AppTheme> theme = std::make_shared<const AppTheme>(Brightness::dark);
    return theme;
}

const std::shared_ptr<const AppTheme>& AppTheme::forBrightness(Brightness brightness)
{
    return brightness == Brightness::dark ? dark() : light();
}

const AppTheme& AppTheme::of(QWidget* context)
{
    return depends<const AppTheme>(context);
}

// Makes a new palette on every call. The few colours with no matching member are picked again here
// by the same brightness.
QPalette AppTheme::palette() const
{
    const Pick p{isDark()};
    const auto q = [](const Color& color) { return color.toQColor(); };
    const Color ink = p(c(0xFF202020), kWhite);
    QPalette palette;
    palette.setColor(QPalette::Window, q(windowTheme.backgroundColor));
    palette.setColor(QPalette::WindowText, q(ink));
    // Dereferences an optional without a check and relies on makeBaseFieldTheme having set base.
    palette.setColor(QPalette::Base, q(*baseFieldTheme.backgroundColor.base));
    palette.setColor(QPalette::AlternateBase, q(p(0xFFF0F0F0, 0xFF4A4A4A)));
    palette.setColor(QPalette::Text, q(ink));
    palette.setColor(QPalette::PlaceholderText, q(c(0xFF999999)));
    palette.setColor(QPalette::Button, q(p(0xFFF0F0F0, 0xFF4A4A4A)));
    palette.setColor(QPalette::ButtonText, q(ink));
    palette.setColor(QPalette::Highlight, q(baseTheme.textSelectionColor));
    palette.setColor(QPalette::HighlightedText, q(ink));
    palette.setColor(QPalette::Link, q(kFocus));
    palette.setColor(QPalette::ToolTipBase, q(tooltipTheme.backgroundColor));
    palette.setColor(QPalette::ToolTipText, q(tooltipTheme.textStyle.color));
    // setColor without a group writes the active, inactive and disabled groups alike. The disabled
    // colours must therefore come last, or the general calls would overwrite them.
    palette.setColor(QPalette::Disabled, QPalette::Text, q(c(0xFFCCCCCC)));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, q(c(0xFF999999)));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, q(c(0xFF999999)));
    return palette;
}

const std::shared_ptr<const AppTheme>& themeFor(AppThemeType type, const SystemColorScheme* scheme)
{
    switch (type) {
    case AppThemeType::light:
        return AppTheme::light();
    case AppThemeType::dark:
        return AppTheme::dark();
    case AppThemeType::system:
        // Leaves the switch so that the desktop's preference decides below.
        break;
    }
    // The pointer is tested before it is used, since callers may pass none. Any answer other than
    // dark ends in the light theme.
    const bool dark = scheme && scheme->scheme() == SystemColorScheme::Scheme::dark;
    return dark ? AppTheme::dark() : AppTheme::light();
}

} // namespace vandrel
