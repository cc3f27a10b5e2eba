/*
 * Turns enumeration values into their stored names and back. Each table holds the name of value i
 * at position i: enumName, enumNameView and enumText index it by the value, while byNameOr
 * searches it from the front and casts the position found back to the enumeration. The enumerators
 * and their names must therefore stay in the same order, and a new value goes into both lists at
 * the same place.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vandrel {

// The enumerations of the drawing engine. Each one's values are numbered 0.. in declaration order;
// EnumTable<E> gives their names (what JSON stores), the type name for the text form and, for the
// enumerations stored as a one-key map, that key.

enum class DrawableType {
    arrowLine,
    bezierLine,
    penLine,
    ellipseShape,
    polygonShape,
    rectangleShape,
    text,
    bullet,
    measure,
    group,
    frame,
    meshGradient,
    // An ordinary name like the others: byNameOr gives this value only for the text "unknown", and
    // unrecognised text gives no value at all, so a fallback is up to the caller.
    unknown
};
// Numbers don't carry over between enumerations that share a name: meshGradient is 6 here but 11
// in DrawableType.
enum class BrushType { none, color, image, linearGradient, radialGradient, sweepGradient, meshGradient };
enum class DrawEffectType { innerShadow, shadow, frost, blur, unknown };
enum class PainterStyleType { fill, stroke };
enum class StrokePosition { inside, center, outside };
enum class StrokeCap { butt, round, square };
enum class StrokeJoin { miter, round, bevel };
enum class TileMode { clamp, repeated, mirror, decal };
enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };
enum class FilterQuality { none, low, medium, high };
enum class ImageFitMode { fit, fill, tile };
// Our own: Qt merges start with left and end with right.
enum class TextAlign { left, right, center, justify, start, end };

// Declared without a body, so using the helpers below on an enumeration that has no table fails to
// compile.
template <class E>
struct EnumTable;

// #E takes the type name from the spelling of the enumeration, so renaming one changes what
// enumText gives. The array's length comes from the names listed, so leaving one out still
// compiles and shifts those after it.
#define VANDREL_ENUM_TABLE(E, KEY, ...)                                                                   \
    template <>                                                                                            \
    struct EnumTable<E> {                                                                                  \
        static constexpr std::string_view typeName = #E;                                                   \
        static constexpr std::string_view jsonKey = KEY;                                                   \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__});                      \
    };

VANDREL_ENUM_TABLE(DrawableType, "", "arrowLine", "bezierLine", "penLine", "ellipseShape", "polygonShape",
                   "rectangleShape", "text", "bullet", "measure", "group", "frame", "meshGradient", "unknown")
VANDREL_ENUM_TABLE(BrushType, "", "none", "color", "image", "linearGradient", "radialGradient", "sweepGradient",
                   "meshGradient")
VANDREL_ENUM_TABLE(DrawEffectType, "", "innerShadow", "shadow", "frost", "blur", "unknown")
VANDREL_ENUM_TABLE(PainterStyleType, "", "fill", "stroke")
VANDREL_ENUM_TABLE(StrokePosition, "stroke_position", "inside", "center", "outside")
VANDREL_ENUM_TABLE(StrokeCap, "stroke_cap", "butt", "round", "square")
VANDREL_ENUM_TABLE(StrokeJoin, "stroke_join", "miter", "round", "bevel")
VANDREL_ENUM_TABLE(TileMode, "tile_mode", "clamp", "repeated", "mirror", "decal")
VANDREL_ENUM_TABLE(BoxFit, "box_fit", "fill", "contain", "cover", "fitWidth", "fitHeight", "none", "scaleDown")
VANDREL_ENUM_TABLE(FilterQuality, "filter_quality", "none", "low", "medium", "high")
VANDREL_ENUM_TABLE(ImageFitMode, "image_fit_mode", "fit", "fill", "tile")
VANDREL_ENUM_TABLE(TextAlign, "textAlign", "left", "right", "center", "justify", "start", "end")

#undef VANDREL_ENUM_TABLE

// "rectangleShape"
template <class E>
std::string enumName(E value)
{
    // A negative value wraps to a huge index in this cast, so the one comparison below catches
    // both ends; out of range gives an empty string.
    const auto index = static_cast<std::size_t>(value);
    const auto& names = EnumTable<E>::names;
    return index < names.size() ? std::string(names[index]) : std::string();
}

// The same name without a copy.
template <class E>
std::string_view enumNameView(E value)
{
    // The view points into string literals, so it stays valid for the whole run of the program.
    const auto index = static_cast<std::size_t>(value);
    const auto& names = EnumTable<E>::names;
    return index < names.size() ? names[index] : std::string_view();
}

// "DrawableType.rectangleShape"
template <class E>
std::string enumText(E value)
{
    // A value outside the table leaves nothing after the dot, as in "DrawableType.".
    return std::string(EnumTable<E>::typeName) + "." + enumName(value);
}

// The first value whose name equals the text exactly (case included); none for no text or no match.
template <class E>
std::optional<E> byNameOr(std::string_view name)
{
    const auto& names = EnumTable<E>::names;
    // For BoxFit, "cover" matches at i = 2 and gives BoxFit::cover; "Cover" runs through the table
    // and gives none.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<E>(i);
    return std::nullopt;
}

// Without this exact match, a std::string would convert equally well to the view and to the
// optional, and the call would be ambiguous.
template <class E>
std::optional<E> byNameOr(const std::string& name)
{
    return byNameOr<E>(std::string_view(name));
}

// Keeps calls with a literal unambiguous too. The pointer must not be null, since the view
// measures its length.
template <class E>
std::optional<E> byNameOr(const char* name)
{
    return byNameOr<E>(std::string_view(name));
}

// An absent name gives none without a search.
template <class E>
std::optional<E> byNameOr(const std::optional<std::string>& name)
{
    return name ? byNameOr<E>(std::string_view(*name)) : std::nullopt;
}

} // namespace vandrel
