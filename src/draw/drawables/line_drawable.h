#pragma once

#include "draw/drawables/drawable.h"
#include "draw/models/painter.h"

#include <optional>

namespace vandrel {

// A stroked line of the document (straight or curved): a stroke painter and no fill.
class LineDrawable : public Drawable {
public:
    static constexpr std::string_view kStrokePaintKey = "LineDrawableJsonFields.strokePaint";

    // None for the painter gives opaque black of width 1, centred on the line, round cap and join.
    LineDrawable(ConstructKey key, QString name, QSizeF size, std::shared_ptr<StrokePainter> strokePainter,
                 double rotation = 0.0);

    static std::shared_ptr<StrokePainter> defaultStrokePainter();

    const std::shared_ptr<StrokePainter>& strokePainter() const { return strokePainter_.peek(); }
    // Moves the repaint attachment to the new painter; the one already held changes nothing.
    void setStrokePainter(std::shared_ptr<StrokePainter> painter) { replaceAttached(strokePainter_, std::move(painter)); }
    Observable<std::shared_ptr<StrokePainter>>& strokePainterObs() { return strokePainter_; }

    void readJson(const JsonRecord& record) override;

protected:
    // The point (in the parent's frame) in the node's frame, flat, when the node is visible and
    // unlocked and the point lies within `reach` of its size frame; the first test of a line's hit.
    std::optional<Pt> localNearFrame(const Pt& point, double reach) const;
    // "LineDrawableJsonFields.strokePaint", then the node keys.
    void writeFields(JsonWriter& out) const override;
    // The stroke painter's map (missing: its defaults), then the node keys.
    void restoreLine(const JsonRecord& record);

private:
    Observable<std::shared_ptr<StrokePainter>> strokePainter_;
};

} // namespace vandrel
