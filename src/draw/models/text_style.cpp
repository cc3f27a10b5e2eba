/*
 * Builds black text styles and converts a style to a QFont, in which the style's line height has
 * no part.
 */
#include "draw/models/text_style.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

TextStyle TextStyle::of(const QString& family, double size, int weight, double height)
{
    return TextStyle{DrawTextStyle(size, weight, DrawFontStyle::normal, std::nullopt, 0.0, std::nullopt, height, family),
                     Color::black()};
}

QFont TextStyle::qfont() const
{
    QFont f(font.fontFamily());
    // Qt takes a whole pixel size above zero here: 13.5 becomes 14, and 0.3 rounds to 0 and is
    // raised to 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.fontSize()))));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.fontWeight(), 1, 1000)));
    f.setItalic(font.fontStyle() == DrawFontStyle::italic);
    if (font.letterSpacing() != 0.0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing());
    if (font.wordSpacing())
        f.setWordSpacing(*font.wordSpacing());
    return f;
}

} // namespace vandrel
