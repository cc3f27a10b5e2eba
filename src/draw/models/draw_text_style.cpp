/*
 * Builds text styles and derives changed copies of them, leaving the source style untouched.
 */
#include "draw/models/draw_text_style.h"

#include <utility>

namespace vandrel {

DrawTextStyle::DrawTextStyle(double fontSize, int fontWeight, DrawFontStyle fontStyle,
                             std::optional<std::vector<HtmlTextDecoration>> decoration, double letterSpacing,
                             std::optional<double> wordSpacing, double height, QString fontFamily)
    : fontSize_(fontSize), fontWeight_(fontWeight), fontStyle_(fontStyle), decoration_(std::move(decoration)),
      letterSpacing_(letterSpacing), wordSpacing_(wordSpacing), height_(height), fontFamily_(std::move(fontFamily))
{
}

DrawTextStyle DrawTextStyle::copyWith(const DrawTextStyleChanges& changes) const
{
    // Starting from a full copy is what carries over decoration and word spacing, which the
    // changes cannot name. Only an empty member means keep, so a letter spacing of 0 is applied.
    // With just fontSize 12 set, a default style goes from 14 to 12 and stays otherwise equal.
    DrawTextStyle copy = *this;
    copy.fontFamily_ = changes.fontFamily.value_or(fontFamily_);
    copy.fontSize_ = changes.fontSize.value_or(fontSize_);
    copy.fontStyle_ = changes.fontStyle.value_or(fontStyle_);
    copy.fontWeight_ = changes.fontWeight.value_or(fontWeight_);
    copy.height_ = changes.height.value_or(height_);
    copy.letterSpacing_ = changes.letterSpacing.value_or(letterSpacing_);
    return copy;
}

} // namespace vandrel
