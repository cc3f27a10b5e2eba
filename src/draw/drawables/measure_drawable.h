#pragma once

#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/text_drawable.h"

#include <string>

namespace vandrel {

struct MeasureArgs {
    std::shared_ptr<StrokePainter> strokePainter = nullptr;
    DrawTextStyle textStyle = DrawTextStyle::measureDefault();
};

// A dimension line: an arrow line with a bar at each end and a label with its length in pixels,
// centred above the middle of the line and kept upright and unmirrored. The label is a text node
// the measure owns (not its child); it takes the line's colour, unless the user gave it another,
// which it keeps until the stroke's brush changes.
class MeasureDrawable : public ArrowLineDrawable {
public:
    explicit MeasureDrawable(ConstructKey key, MeasureArgs args = {});

    DrawableType drawableType() const override { return DrawableType::measure; }

    const std::shared_ptr<TextDrawable>& label() const { return label_; }
    const DrawText& text() const { return label_->text(); }
    void setText(const DrawText& text) { label_->setText(text); }
    // The line's length in the node's frame.
    double length() const;
    // "150px": the length rounded to a whole number (halves away from zero).
    static QString lengthText(double length);

    // The base aspect, then the label's characters from the length.
    void recalculateAspect() override;

    void draw(DrawCanvas& canvas) override;
    // The frame the label is drawn in, within the node's: the middle of the line, unmirrored and
    // upright, the label centred above the stroke.
    QTransform labelFrame() const;
    // The box the label covers in the node's frame.
    QRectF labelRect() const;
    Recto paintBounds() const override;
    void readJson(const JsonRecord& record) override;
    void dispose() override;

protected:
    // "text" (the label's record), then the arrow line's keys.
    void writeFields(JsonWriter& out) const override;
    // The arrow line's, then the label's colour and style.
    std::vector<std::shared_ptr<DriverBase>> buildDrivers() override;

private:
    std::string strokeBrushText() const;

    std::shared_ptr<TextDrawable> label_;
    // The stroke brush the label's fill was last taken from, as its record: a label whose colour
    // the user changed keeps it until this brush changes.
    std::string labelBrushSource_;
};

} // namespace vandrel
