/*
 * Declares the brush of one solid colour, whose only setting is an observable colour. A change to
 * it makes the brush notify, which puts the new colour into the paint of the base class. restore
 * changes the colour in place, while clone and fromJson build separate brushes.
 */
#pragma once

#include "draw/models/brush.h"
#include "entities/color.h"

namespace vandrel {

// One solid colour.
class ColorBrush final : public Brush {
public:
    explicit ColorBrush(Color color = Color::black());

    BrushType painterType() const override { return BrushType::color; }
    const Color& color() const { return color_.value(); }
    void setColor(const Color& color) { color_.setValue(color); }
    // Handed out for writing too: a change made through it reaches the paint just as setColor
    // does.
    Observable<Color>& colorObs() { return color_; }

    void writeFields(JsonWriter& out) const override;
    std::shared_ptr<Brush> clone() const override { return std::make_shared<ColorBrush>(color_.peek()); }
    bool restore(const JsonRecord& record) override;
    // "color" (a missing map reads as an empty one: opaque black).
    static std::shared_ptr<ColorBrush> fromJson(const JsonRecord& record);
    static std::shared_ptr<ColorBrush> fromJson(const JsonMap& map);

protected:
    bool configurePaint(Paint& paint, const QRectF& rect) override;

private:
    Observable<Color> color_;
};

} // namespace vandrel
