#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace vandrel {

// The vector icons (SVG), in their declared order. Each has a path in the asset bundle: the group
// ("logo", "header", "tools" or "icons") and a file named after the value in snake case.
enum class AppVectorAsset {
    logo,
    minimize,
    unmaximize,
    maximize,
    close,
    moon,
    sun,
    settings,
    eye,
    eyeDisabled,
    lock,
    lockDisabled,
    cropTool,
    drawTool,
    measureTool,
    noteTool,
    selectTool,
    shapeTool,
    textTool,
    arrowTool,
    ellipseTool,
    polygonTool,
    undo,
    redo,
    copyClipboard,
    loading,
    loadingFailed,
    positionX,
    positionY,
    sizeX,
    sizeY,
    scaleX,
    scaleY,
    length,
    rotation,
    points,
    pointsAngle,
    cornerRadius,
    strokeWidth,
    colorChannelAlpha,
    padding,
    blur,
    chain,
    presets,
    arrowDown,
    folder,
    trash,
    copy,
    flipX,
    flipY,
    brushNone,
    brushColor,
    brushGradient,
    brushImage,
    add,
    cropLeft,
    cropRight,
    cropTop,
    cropBottom,
    textAlignLeft,
    textAlignCenter,
    textAlignRight,
    textAlignJustify,
    textVAlignTop,
    textVAlignCenter,
    textVAlignBottom,
    textLineHeight,
    textLetterSpacing,
    textSize,
    textWeight,
    arrowBack
};

inline constexpr std::size_t kAppVectorAssetCount = 71;
extern const std::array<AppVectorAsset, kAppVectorAssetCount> kAppVectorAssets;

// "flipX"
const char* name(AppVectorAsset asset);
// "packages/resources/assets/vectors/icons/flip_horizontal.svg"
QString assetPath(AppVectorAsset asset);

// The fragment programs of the colour palettes and the pixelate effect. Their painters are our own
// CPU painters; the names stay as the keys those painters are cached under.
enum class AppShader { pixelate, paletteRgb, paletteHue, paletteAlpha };
inline constexpr std::array<AppShader, 4> kAppShaders = {AppShader::pixelate, AppShader::paletteRgb,
                                                         AppShader::paletteHue, AppShader::paletteAlpha};
// "packages/resources/assets/shaders/palette_rgb.frag"
QString assetPath(AppShader shader);

// The font families the themes name.
enum class AppFontFamily {
    // The interface font (four weights: 400, 500, 600, 700).
    notoSansDisplay,
    // Monospaced: licence texts and the capture screen's measure label.
    jetBrainsMono,
};
// The family name Qt knows the font by ("Noto Sans Display").
QString fontFamily(AppFontFamily family);

// The Qt resource path of an asset path of the bundle: ":/" followed by the path.
QString resourcePath(const QString& assetPath);

} // namespace vandrel
