/*
 * Checks how a stored theme choice becomes a theme object, how a property picks a value for a
 * widget's states, and whether the bundled fonts, icons, cursors and tray image can be loaded and
 * drawn. The theme tests work on the shared light and dark objects, comparing them by address or
 * reading single fields. The asset tests call loadAppAssets() first, since what they read through
 * resource paths comes from the bundle. Vector icons are rendered and their pixels counted,
 * because a valid file can still draw nothing.
 */
#include "core/views/inherited_value.h"
#include "entities/app_image_asset.h"
#include "platform/system_color_scheme.h"
#include "presentation/common/app_assets.h"
#include "presentation/common/app_theme.h"
#include "resources/asset_bundle.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QResource>
#include <QSvgRenderer>
#include <QWidget>

#include <stdexcept>

namespace vandrel {
namespace {

Color argb(std::uint32_t value)
{
    return Color::fromArgb32(value);
}

// An absent setting means system, but a present one has to match exactly: a different case or an
// empty string throws instead of falling back.
TEST(AppThemeType, DeserializeIsExact)
{
    EXPECT_EQ(deserializeAppThemeType(std::nullopt), AppThemeType::system);
    EXPECT_EQ(deserializeAppThemeType("light"), AppThemeType::light);
    EXPECT_EQ(deserializeAppThemeType("dark"), AppThemeType::dark);
    EXPECT_EQ(deserializeAppThemeType("system"), AppThemeType::system);
    EXPECT_THROW(deserializeAppThemeType("Dark"), std::invalid_argument);
    EXPECT_THROW(deserializeAppThemeType(""), std::invalid_argument);
}

// Takes the desktop through light, dark and light again, so a result remembered from the first
// lookup would fail. A fixed choice of light or dark ignores the desktop.
TEST(AppThemeType, SystemFollowsTheDesktop)
{
    SystemColorScheme scheme(false);
    EXPECT_EQ(themeFor(AppThemeType::system, &scheme), AppTheme::light());
    // With no scheme object to ask, system ends up as light.
    EXPECT_EQ(themeFor(AppThemeType::system, nullptr), AppTheme::light());
    scheme.setScheme(SystemColorScheme::Scheme::dark);
    EXPECT_EQ(themeFor(AppThemeType::system, &scheme), AppTheme::dark());
    // Two lookups must return one object, not two equal ones.
    EXPECT_EQ(themeFor(AppThemeType::system, &scheme).get(), themeFor(AppThemeType::system, &scheme).get());
    EXPECT_EQ(themeFor(AppThemeType::light, &scheme), AppTheme::light());
    scheme.setScheme(SystemColorScheme::Scheme::light);
    EXPECT_EQ(themeFor(AppThemeType::system, &scheme), AppTheme::light());
    EXPECT_EQ(themeFor(AppThemeType::dark, &scheme), AppTheme::dark());
    EXPECT_TRUE(AppTheme::dark()->isDark());
    EXPECT_FALSE(AppTheme::light()->isDark());
}

// Pins the precedence: disabled, selected, pressed, focused together with hovered, then hovered or
// focused alone, then idle. Hovered and focused stand in for one another when one of them is
// unset, but a pressed widget with just focused set gets base. With all slots filled, {selected,
// pressed, hovered} gives 6, the selected value.
TEST(AppWidgetStateProperty, ResolveOrder)
{
    using S = WidgetState;
    // Pointers to members let a case name just the slots it fills. The others stay empty, which
    // resolve() must tell apart from a set value.
    const auto make = [](std::initializer_list<std::pair<std::optional<int> AppWidgetStateProperty<int>::*, int>> values) {
        AppWidgetStateProperty<int> property;
        for (const auto& [member, value] : values)
            property.*member = value;
        return property;
    };
    using P = AppWidgetStateProperty<int>;
    // Each slot holds its own number, so the result shows which slot was taken.
    const P all = make({{&P::base, 1}, {&P::hovered, 2}, {&P::focused, 3}, {&P::pressed, 4}, {&P::disabled, 5},
                        {&P::selected, 6}, {&P::idle, 7}, {&P::focusedHovered, 8}});
    const P focusedOnly = make({{&P::base, 1}, {&P::focused, 3}});
    const P hoveredOnly = make({{&P::base, 1}, {&P::hovered, 2}});
    const P baseOnly = make({{&P::base, 1}});
    // Nothing is set here, not even base: resolve() then gives nullopt and not a default int.
    const P empty{};
    struct Case {
        const P* property;
        WidgetStates states;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {&all, {S::disabled, S::selected}, 5},
        {&all, {S::selected, S::pressed, S::hovered}, 6},
        {&all, {S::pressed, S::hovered, S::focused}, 4},
        {&all, {S::hovered, S::focused}, 8},
        {&all, {S::hovered}, 2},
        {&all, {S::focused}, 3},
        {&all, {}, 7},
        {&focusedOnly, {S::hovered}, 3},
        {&hoveredOnly, {S::focused}, 2},
        {&focusedOnly, {S::pressed}, 1},
        {&baseOnly, {S::disabled, S::hovered}, 1},
        {&empty, {S::hovered}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.property->resolve(c.states), c.expected);
}

TEST(AppTheme, ValuesOfBothBrightnesses)
{
    const AppTheme& light = *AppTheme::light();
    const AppTheme& dark = *AppTheme::dark();
    EXPECT_EQ(light.windowTheme.backgroundColor, argb(0xFFEEEEEE));
    EXPECT_EQ(dark.windowTheme.backgroundColor, argb(0xFF383838));
    // The popup menu is dark in both.
    EXPECT_EQ(light.baseTheme.popupMenuColor, argb(0xFF383838));
    EXPECT_EQ(dark.baseTheme.popupMenuColor, argb(0xFF383838));
    EXPECT_EQ(light.buttonPrimaryStyle.backgroundColor.resolve({WidgetState::hovered}), argb(0xFF7092FD));
    EXPECT_EQ(dark.baseFieldTheme.borderColor.resolve({WidgetState::focused, WidgetState::hovered}),
              argb(0xFF8CD1F6));
    EXPECT_EQ(light.textTheme.label.font.fontWeight(), 600);
    EXPECT_EQ(light.aboutTheme.titleStyle.font.fontSize(), 22.0);
    EXPECT_EQ(light.aboutTheme.titleStyle.font.fontWeight(), 700);
    EXPECT_EQ(dark.drawTheme.rulerTheme.labelStyle.font.height(), 1.5);
    EXPECT_EQ(light.drawTheme.textCursorColor, argb(0xFF3E63DD));
    EXPECT_EQ(light.licensesTheme.licenseTextStyle.font.fontFamily(), "JetBrains Mono");
    EXPECT_EQ(light.measureCropItemTheme.labelStyle.font.fontFamily(), "JetBrains Mono");
    // The same grey as windowTheme.backgroundColor above, so widgets painted from the Qt palette
    // match the themed window.
    EXPECT_EQ(light.palette().color(QPalette::Window), QColor(0xEE, 0xEE, 0xEE));
}

TEST(AppTheme, ViewsReadTheThemeInForce)
{
    // The scope takes ownership of the widget, and lookups start from that child. Comparing
    // addresses shows that a view gets the scope's own object and that a lookup after setValue()
    // finds the new one.
    InheritedValue<const AppTheme> scope(AppTheme::dark(), std::make_unique<QWidget>());
    EXPECT_EQ(&AppTheme::of(scope.child()), AppTheme::dark().get());
    scope.setValue(AppTheme::light());
    EXPECT_EQ(&AppTheme::of(scope.child()), AppTheme::light().get());
}

TEST(AppAssets, FontsOfTheThemesResolveWithTheirWeights)
{
    ASSERT_TRUE(loadAppAssets());
    struct Case {
        int weight;
        const char* style;
    };
    // QFontInfo describes the font that was really matched, not the one requested, so a missing
    // family or weight shows up as a substitute's name.
    for (const Case& c : {Case{400, "Regular"}, Case{500, "Medium"}, Case{600, "SemiBold"}, Case{700, "Bold"}}) {
        const QFont font = TextStyle::of(fontFamily(AppFontFamily::notoSansDisplay), 14, c.weight).qfont();
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), "Noto Sans Display") << c.weight;
        EXPECT_EQ(info.styleName(), c.style) << c.weight;
        // The text style's size is in pixels, so it must not vary with the screen's resolution as
        // a point size would.
        EXPECT_EQ(info.pixelSize(), 14);
    }
    const QFontInfo mono(AppTheme::light()->licensesTheme.licenseTextStyle.qfont());
    EXPECT_EQ(mono.family(), "JetBrains Mono");
    EXPECT_TRUE(mono.fixedPitch());
}

// The interface fonts are handed to the font database as the bytes compiled into the program, read
// in place: stored uncompressed, whole, and not copied.
TEST(AppAssets, InterfaceFontsAreReadInPlace)
{
    ASSERT_TRUE(loadAppAssets());
    const QDir fonts(QStringLiteral(":/fonts"));
    const QStringList files = fonts.entryList(QDir::Files);
    // Guards the loop below, which would pass without checking anything if the directory were
    // empty.
    EXPECT_EQ(files.size(), 5);
    for (const QString& file : files) {
        const QString path = fonts.filePath(file);
        const QResource resource(path);
        // For a compressed resource data() points at the packed bytes, which are no font until
        // they are unpacked into a copy.
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << file.toStdString();
        const QByteArray inPlace = fontDataInPlace(path);
        // Compares addresses, not contents: a copy with equal bytes fails.
        EXPECT_EQ(inPlace.constData(), reinterpret_cast<const char*>(resource.data())) << file.toStdString();
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << file.toStdString();
        // An ordinary read supplies the full contents, so a view that is cut short is caught here.
        EXPECT_EQ(inPlace, copy.readAll()) << file.toStdString();
    }
    EXPECT_TRUE(fontDataInPlace(QStringLiteral(":/fonts/missing.ttf")).isEmpty());
}

TEST(AppAssets, EveryVectorAssetIsBundled)
{
    ASSERT_TRUE(loadAppAssets());
    // Spot checks that include names which do not follow from the enumerator, such as
    // flip_horizontal for flipX and points_count for points.
    EXPECT_EQ(assetPath(AppVectorAsset::flipX), "packages/resources/assets/vectors/icons/flip_horizontal.svg");
    EXPECT_EQ(assetPath(AppVectorAsset::close), "packages/resources/assets/vectors/header/close.svg");
    EXPECT_EQ(assetPath(AppVectorAsset::logo), "packages/resources/assets/vectors/logo/logo.svg");
    EXPECT_EQ(assetPath(AppVectorAsset::textVAlignTop), "packages/resources/assets/vectors/icons/text_valign_top.svg");
    EXPECT_EQ(assetPath(AppVectorAsset::colorChannelAlpha),
              "packages/resources/assets/vectors/icons/color_channel_alpha.svg");
    EXPECT_EQ(assetPath(AppVectorAsset::points), "packages/resources/assets/vectors/icons/points_count.svg");
    EXPECT_EQ(assetPath(AppVectorAsset::ellipseTool), "packages/resources/assets/vectors/tools/ellipse_tool.svg");
    EXPECT_EQ(assetPath(AppShader::paletteRgb), "packages/resources/assets/shaders/palette_rgb.frag");

    int groups[4] = {};
    for (AppVectorAsset asset : kAppVectorAssets) {
        const QString path = assetPath(asset);
        // Sorts by folder: logo is 0, header 1, tools 2, and a path that matches none of them
        // lands in 3.
        groups[path.contains("/logo/") ? 0 : path.contains("/header/") ? 1 : path.contains("/tools/") ? 2 : 3]++;
        QSvgRenderer renderer(resourcePath(path));
        ASSERT_TRUE(renderer.isValid()) << path.toStdString();
        EXPECT_EQ(renderer.defaultSize(), QSize(24, 24)) << path.toStdString();
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so without this fill leftover pixels could count as
        // ink.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // Counts the pixels that are more than half opaque. At least 9 of the 576 must be, which a
        // file that parses but draws nothing fails.
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                inked += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(inked, 8) << path.toStdString();
    }
    // The totals pin the asset list itself, 1 + 4 + 10 + 56 = 71 icons, and must be updated when
    // an icon is added or removed.
    EXPECT_EQ(groups[0], 1);
    EXPECT_EQ(groups[1], 4);
    EXPECT_EQ(groups[2], 10);
    EXPECT_EQ(groups[3], 56);
}

TEST(AppAssets, CursorsHaveTheirSizes)
{
    ASSERT_TRUE(loadAppAssets());
    // The cross and the picker have sizes of their own, so one common size cannot be assumed for
    // cursors.
    const std::pair<const char*, int> cursors[] = {{"normal", 32}, {"rotate", 32}, {"scale", 32},
                                                   {"move", 32},   {"cross", 23},  {"picker", 39}};
    for (const auto& [name, size] : cursors) {
        QSvgRenderer renderer(resourcePath(QStringLiteral("packages/resources/assets/cursors/%1.svg").arg(name)));
        ASSERT_TRUE(renderer.isValid()) << name;
        EXPECT_EQ(renderer.defaultSize(), QSize(size, size)) << name;
    }
}

// Mean perceived brightness of the image drawn over a background.
double meanLuma(const QImage& icon, QColor background)
{
    QImage canvas(icon.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(background);
    // The temporary painter is destroyed at the end of this statement, which finishes the drawing
    // before the pixels are read.
    QPainter(&canvas).drawImage(0, 0, icon);
    double sum = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb p = canvas.pixel(x, y);
            // The weights add up to 1, so a white pixel gives 255 and a black one 0.
            sum += 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
        }
    // An image without pixels would make this 0 / 0, so callers check isNull() first.
    return sum / (canvas.width() * canvas.height());
}

TEST(AppAssets, TrayImageReadsOnLightAndDarkPanels)
{
    ASSERT_TRUE(loadAppAssets());
    const QImage tray(resourcePath(assetPath(AppImageAsset::logoTrayICO)));
    ASSERT_FALSE(tray.isNull());
    EXPECT_EQ(tray.size(), QSize(48, 48));
    // The icon must stand apart from both a white and a black panel.
    EXPECT_LT(meanLuma(tray, Qt::white), 255 - 60);
    // A fully transparent image would give 255 on white and 0 on black and so fail both checks.
    EXPECT_GT(meanLuma(tray, Qt::black), 60);
    // And its mark must stand apart from its own ground: white on the accent square.
    const QRgb ground = tray.pixel(24, 4);
    EXPECT_EQ(qBlue(ground) > 200 && qRed(ground) < 100, true);
}

} // namespace
} // namespace vandrel
