/*
 * Maps enumerators to the strings that find their resources: icon paths, shader paths and font
 * family names. For most icons the text from name decides both parts of the path: groupOf picks
 * the folder from it and fileOf the file, usually through snakeCase, and assetPath joins the two.
 * Shader files and font families are spelt out in their own switches. Asset paths are relative to
 * the bundle, and resourcePath makes one into a path Qt can open.
 */
#include "presentation/common/app_assets.h"

#include <cctype>
#include <string>

namespace vandrel {

// A new icon needs the enum, kAppVectorAssetCount, this list and the switch in name changed
// together. Too many entries do not compile, but too few do: the places left over would hold the
// value 0, which is logo.
const std::array<AppVectorAsset, kAppVectorAssetCount> kAppVectorAssets = {
    AppVectorAsset::logo,
    AppVectorAsset::minimize,
    AppVectorAsset::unmaximize,
    AppVectorAsset::maximize,
    AppVectorAsset::close,
    AppVectorAsset::moon,
    AppVectorAsset::sun,
    AppVectorAsset::settings,
    AppVectorAsset::eye,
    AppVectorAsset::eyeDisabled,
    AppVectorAsset::lock,
    AppVectorAsset::lockDisabled,
    AppVectorAsset::cropTool,
    AppVectorAsset::drawTool,
    AppVectorAsset::measureTool,
    AppVectorAsset::noteTool,
    AppVectorAsset::selectTool,
    AppVectorAsset::shapeTool,
    AppVectorAsset::textTool,
    AppVectorAsset::arrowTool,
    AppVectorAsset::ellipseTool,
    AppVectorAsset::polygonTool,
    AppVectorAsset::undo,
    AppVectorAsset::redo,
    AppVectorAsset::copyClipboard,
    AppVectorAsset::loading,
    AppVectorAsset::loadingFailed,
    AppVectorAsset::positionX,
    AppVectorAsset::positionY,
    AppVectorAsset::sizeX,
    AppVectorAsset::sizeY,
    AppVectorAsset::scaleX,
    AppVectorAsset::scaleY,
    AppVectorAsset::length,
    AppVectorAsset::rotation,
    AppVectorAsset::points,
    AppVectorAsset::pointsAngle,
    AppVectorAsset::cornerRadius,
    AppVectorAsset::strokeWidth,
    AppVectorAsset::colorChannelAlpha,
    AppVectorAsset::padding,
    AppVectorAsset::blur,
    AppVectorAsset::chain,
    AppVectorAsset::presets,
    AppVectorAsset::arrowDown,
    AppVectorAsset::folder,
    AppVectorAsset::trash,
    AppVectorAsset::copy,
    AppVectorAsset::flipX,
    AppVectorAsset::flipY,
    AppVectorAsset::brushNone,
    AppVectorAsset::brushColor,
    AppVectorAsset::brushGradient,
    AppVectorAsset::brushImage,
    AppVectorAsset::add,
    AppVectorAsset::cropLeft,
    AppVectorAsset::cropRight,
    AppVectorAsset::cropTop,
    AppVectorAsset::cropBottom,
    AppVectorAsset::textAlignLeft,
    AppVectorAsset::textAlignCenter,
    AppVectorAsset::textAlignRight,
    AppVectorAsset::textAlignJustify,
    AppVectorAsset::textVAlignTop,
    AppVectorAsset::textVAlignCenter,
    AppVectorAsset::textVAlignBottom,
    AppVectorAsset::textLineHeight,
    AppVectorAsset::textLetterSpacing,
    AppVectorAsset::textSize,
    AppVectorAsset::textWeight,
    AppVectorAsset::arrowBack,
};

// The text is more than a label: groupOf tests its ending and fileOf derives the file name from
// it, so changing a string here can move the icon to another path. The pointers are to string
// literals, which live as long as the program and must not be freed.
const char* name(AppVectorAsset asset)
{
    switch (asset) {
    case AppVectorAsset::logo:
        return "logo";
    case AppVectorAsset::minimize:
        return "minimize";
    case AppVectorAsset::unmaximize:
        return "unmaximize";
    case AppVectorAsset::maximize:
        return "maximize";
    case AppVectorAsset::close:
        return "close";
    case AppVectorAsset::moon:
        return "moon";
    case AppVectorAsset::sun:
        return "sun";
    case AppVectorAsset::settings:
        return "settings";
    case AppVectorAsset::eye:
        return "eye";
    case AppVectorAsset::eyeDisabled:
        return "eyeDisabled";
    case AppVectorAsset::lock:
        return "lock";
    case AppVectorAsset::lockDisabled:
        return "lockDisabled";
    case AppVectorAsset::cropTool:
        return "cropTool";
    case AppVectorAsset::drawTool:
        return "drawTool";
    case AppVectorAsset::measureTool:
        return "measureTool";
    case AppVectorAsset::noteTool:
        return "noteTool";
    case AppVectorAsset::selectTool:
        return "selectTool";
    case AppVectorAsset::shapeTool:
        return "shapeTool";
    case AppVectorAsset::textTool:
        return "textTool";
    case AppVectorAsset::arrowTool:
        return "arrowTool";
    case AppVectorAsset::ellipseTool:
        return "ellipseTool";
    case AppVectorAsset::polygonTool:
        return "polygonTool";
    case AppVectorAsset::undo:
        return "undo";
    case AppVectorAsset::redo:
        return "redo";
    case AppVectorAsset::copyClipboard:
        return "copyClipboard";
    case AppVectorAsset::loading:
        return "loading";
    case AppVectorAsset::loadingFailed:
        return "loadingFailed";
    case AppVectorAsset::positionX:
        return "positionX";
    case AppVectorAsset::positionY:
        return "positionY";
    case AppVectorAsset::sizeX:
        return "sizeX";
    case AppVectorAsset::sizeY:
        return "sizeY";
    case AppVectorAsset::scaleX:
        return "scaleX";
    case AppVectorAsset::scaleY:
        return "scaleY";
    case AppVectorAsset::length:
        return "length";
    case AppVectorAsset::rotation:
        return "rotation";
    case AppVectorAsset::points:
        return "points";
    case AppVectorAsset::pointsAngle:
        return "pointsAngle";
    case AppVectorAsset::cornerRadius:
        return "cornerRadius";
    case AppVectorAsset::strokeWidth:
        return "strokeWidth";
    case AppVectorAsset::colorChannelAlpha:
        return "colorChannelAlpha";
    case AppVectorAsset::padding:
        return "padding";
    case AppVectorAsset::blur:
        return "blur";
    case AppVectorAsset::chain:
        return "chain";
    case AppVectorAsset::presets:
        return "presets";
    case AppVectorAsset::arrowDown:
        return "arrowDown";
    case AppVectorAsset::folder:
        return "folder";
    case AppVectorAsset::trash:
        return "trash";
    case AppVectorAsset::copy:
        return "copy";
    case AppVectorAsset::flipX:
        return "flipX";
    case AppVectorAsset::flipY:
        return "flipY";
    case AppVectorAsset::brushNone:
        return "brushNone";
    case AppVectorAsset::brushColor:
        return "brushColor";
    case AppVectorAsset::brushGradient:
        return "brushGradient";
    case AppVectorAsset::brushImage:
        return "brushImage";
    case AppVectorAsset::add:
        return "add";
    case AppVectorAsset::cropLeft:
        return "cropLeft";
    case AppVectorAsset::cropRight:
        return "cropRight";
    case AppVectorAsset::cropTop:
        return "cropTop";
    case AppVectorAsset::cropBottom:
        return "cropBottom";
    case AppVectorAsset::textAlignLeft:
        return "textAlignLeft";
    case AppVectorAsset::textAlignCenter:
        return "textAlignCenter";
    case AppVectorAsset::textAlignRight:
        return "textAlignRight";
    case AppVectorAsset::textAlignJustify:
        return "textAlignJustify";
    case AppVectorAsset::textVAlignTop:
        return "textVAlignTop";
    case AppVectorAsset::textVAlignCenter:
        return "textVAlignCenter";
    case AppVectorAsset::textVAlignBottom:
        return "textVAlignBottom";
    case AppVectorAsset::textLineHeight:
        return "textLineHeight";
    case AppVectorAsset::textLetterSpacing:
        return "textLetterSpacing";
    case AppVectorAsset::textSize:
        return "textSize";
    case AppVectorAsset::textWeight:
        return "textWeight";
    case AppVectorAsset::arrowBack:
        return "arrowBack";
    }
    // Every enumerator returns above, so only a value cast from outside the enum gets here. Having
    // no default lets a compiler warn about an enumerator added without a case.
    return "";
}

namespace {

// The folder of an icon. The logo and the four header icons are listed because their names do not
// show their group; the rest are sorted by how the name ends.
const char* groupOf(AppVectorAsset asset)
{
    switch (asset) {
    case AppVectorAsset::logo:
        return "logo";
    case AppVectorAsset::minimize:
    case AppVectorAsset::unmaximize:
    case AppVectorAsset::maximize:
    case AppVectorAsset::close:
        return "header";
    default:
        // The match is case-sensitive and at the end only: "cropTool" goes to "tools", "copy" to
        // "icons". A new icon whose name ends in "Tool" lands in "tools" with no change here. The
        // temporary string dies with this statement, but the result is a literal and stays valid.
        return std::string(name(asset)).ends_with("Tool") ? "tools" : "icons";
    }
}

// "textVAlignTop" gives "text_valign_top": an underscore before each capital that follows a small
// letter or a digit.
std::string snakeCase(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        // The previous character is read from text, not from the lowered out, so its case is still
        // known: in "textVAlignTop" the A follows a capital and gets no underscore, which keeps
        // "valign" one word. The i > 0 test guards the index i - 1.
        if (std::isupper(ch) && i > 0 && (std::islower(static_cast<unsigned char>(text[i - 1])) ||
                                          std::isdigit(static_cast<unsigned char>(text[i - 1]))))
            out += '_';
        out += static_cast<char>(std::tolower(ch));
    }
    return out;
}

// The file name without folder or extension. Three icons have files that are not named after them
// and are listed here; "pointsAngle" follows the rule and gives "points_angle". The group still
// comes from name, so all three exceptions stay under "icons".
std::string fileOf(AppVectorAsset asset)
{
    switch (asset) {
    case AppVectorAsset::points:
        return "points_count";
    case AppVectorAsset::flipX:
        return "flip_horizontal";
    case AppVectorAsset::flipY:
        return "flip_vertical";
    default:
        return snakeCase(name(asset));
    }
}

} // namespace

QString assetPath(AppVectorAsset asset)
{
    // For eyeDisabled the parts are "icons" and "eye_disabled"; for cropTool, "tools" and
    // "crop_tool". The two-argument arg fills both places in one pass, so text put in for %1 is
    // not searched for %2.
    return QStringLiteral("packages/resources/assets/vectors/%1/%2.svg")
        .arg(QString::fromLatin1(groupOf(asset)), QString::fromStdString(fileOf(asset)));
}

// File names are written out here rather than derived from the enumerator, so a new shader needs
// its own case; without one the path would have nothing before ".frag".
QString assetPath(AppShader shader)
{
    const char* file = "";
    switch (shader) {
    case AppShader::pixelate:
        file = "pixelate";
        break;
    case AppShader::paletteRgb:
        file = "palette_rgb";
        break;
    case AppShader::paletteHue:
        file = "palette_hue";
        break;
    case AppShader::paletteAlpha:
        file = "palette_alpha";
        break;
    }
    return QStringLiteral("packages/resources/assets/shaders/%1.frag").arg(QString::fromLatin1(file));
}

QString fontFamily(AppFontFamily family)
{
    // Qt looks fonts up by family name and substitutes another font when none matches, so a
    // misspelling here raises no error and shows only on screen.
    switch (family) {
    case AppFontFamily::notoSansDisplay:
        return QStringLiteral("Noto Sans Display");
    case AppFontFamily::jetBrainsMono:
        return QStringLiteral("JetBrains Mono");
    }
    return {};
}

QString resourcePath(const QString& path)
{
    // The prefix ends in a slash, so path must come without a leading one, as both assetPath
    // overloads return it.
    return QStringLiteral(":/") + path;
}

} // namespace vandrel
