#pragma once

#include "draw/common/alignment.h"
#include "draw/models/brush.h"
#include "entities/color.h"

#include <QGradient>

#include <vector>

namespace vandrel {

using ColorList = std::vector<Color>;
// Colour lists are replaced as a whole, never changed in place: assigning one always notifies.
using ColorListObservable = Observable<ColorList, NeverEqual<ColorList>>;

// The shared base of the gradient kinds.
class GradientBrush : public Brush {
public:
    // The toolkit's stops for the colours: the given positions when there is one per colour
    // (limited to 0..1 and never decreasing), otherwise spread evenly. Fewer than two colours make
    // no gradient: see solidFallback.
    static QGradientStops gradientStops(const ColorList& colors, const std::vector<double>* stops);
    // Fewer than two colours: none paints transparent, one paints that colour. Answers whether it
    // configured the paint.
    static bool solidFallback(Paint& paint, const ColorList& colors);

protected:
    // "colors": each entry a colour map; a missing list reads as empty.
    static ColorList colorsFromJson(const JsonRecord& record);
    static void writeColors(JsonWriter& out, const ColorList& colors);
    // "type", "colors": the whole record of the kinds that keep only their colours.
    void writeTypeAndColors(JsonWriter& out, const ColorList& colors) const;
};

// A linear gradient between two alignments of the rectangle.
class LinearGradientBrush final : public GradientBrush {
public:
    LinearGradientBrush(Alignment begin, ColorList colors, Alignment end, std::vector<double> stops,
                        TileMode tileMode);

    BrushType painterType() const override { return BrushType::linearGradient; }
    const ColorList& colors() const { return colors_.peek(); }
    const std::vector<double>& stops() const { return stops_.peek(); }
    Alignment begin() const { return begin_.peek(); }
    Alignment end() const { return end_.peek(); }
    TileMode tileMode() const { return tileMode_.peek(); }
    void setColors(ColorList colors) { colors_.setValue(std::move(colors)); }
    void setStops(std::vector<double> stops) { stops_.setValue(std::move(stops)); }
    void setBegin(Alignment a) { begin_.setValue(a); }
    void setEnd(Alignment a) { end_.setValue(a); }
    void setTileMode(TileMode mode) { tileMode_.setValue(mode); }

    void writeFields(JsonWriter& out) const override;
    std::shared_ptr<Brush> clone() const override;
    // A "stops" entry that is not a real (an integer included) reads as 0.0.
    static std::shared_ptr<LinearGradientBrush> fromJson(const JsonRecord& record);
    static std::shared_ptr<LinearGradientBrush> fromJson(const JsonMap& map);

protected:
    bool configurePaint(Paint& paint, const QRectF& rect) override;

private:
    ColorListObservable colors_;
    Observable<std::vector<double>, NeverEqual<std::vector<double>>> stops_;
    Observable<Alignment> begin_;
    Observable<Alignment> end_;
    Observable<TileMode> tileMode_;
};

// The gradient kinds that keep nothing but their colours.
class ColorsGradientBrush : public GradientBrush {
public:
    const ColorList& colors() const { return colors_.peek(); }
    void setColors(ColorList colors) { colors_.setValue(std::move(colors)); }

    // "type", "colors".
    void writeFields(JsonWriter& out) const override;

protected:
    explicit ColorsGradientBrush(ColorList colors);

    ColorListObservable colors_;
};

// A radial gradient from the centre of the rectangle to half its shorter side, mirrored beyond.
class RadialGradientBrush final : public ColorsGradientBrush {
public:
    explicit RadialGradientBrush(ColorList colors) : ColorsGradientBrush(std::move(colors)) {}

    BrushType painterType() const override { return BrushType::radialGradient; }
    std::shared_ptr<Brush> clone() const override { return std::make_shared<RadialGradientBrush>(colors_.peek()); }
    static std::shared_ptr<RadialGradientBrush> fromJson(const JsonRecord& record);
    static std::shared_ptr<RadialGradientBrush> fromJson(const JsonMap& map);

protected:
    bool configurePaint(Paint& paint, const QRectF& rect) override;
};

// A sweep around the centre of the rectangle: one full turn clockwise on screen from the positive
// x direction.
class SweepGradientBrush final : public ColorsGradientBrush {
public:
    explicit SweepGradientBrush(ColorList colors) : ColorsGradientBrush(std::move(colors)) {}

    BrushType painterType() const override { return BrushType::sweepGradient; }
    std::shared_ptr<Brush> clone() const override { return std::make_shared<SweepGradientBrush>(colors_.peek()); }
    static std::shared_ptr<SweepGradientBrush> fromJson(const JsonRecord& record);
    static std::shared_ptr<SweepGradientBrush> fromJson(const JsonMap& map);

protected:
    bool configurePaint(Paint& paint, const QRectF& rect) override;
};

} // namespace vandrel
