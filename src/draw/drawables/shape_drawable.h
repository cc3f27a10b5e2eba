#pragma once

#include "draw/drawables/drawable.h"
#include "draw/models/painter.h"

namespace vandrel {

// A closed shape: a fill and then an outline, each placed by the stroke painter's position, so the
// fill ends exactly where the stroke begins.
class ShapeDrawable : public Drawable {
public:
    ShapeDrawable(ConstructKey key, DrawableArgs args, std::shared_ptr<StrokePainter> strokePainter);

    const std::shared_ptr<StrokePainter>& strokePainter() const { return strokePainter_.peek(); }
    // Moves the repaint attachment to the new painter.
    void setStrokePainter(std::shared_ptr<StrokePainter> painter);
    Observable<std::shared_ptr<StrokePainter>>& strokePainterObs() { return strokePainter_; }
    // The stroke painter a record gives a shape.
    static std::shared_ptr<StrokePainter> strokePainterOf(const JsonRecord& record);

    void draw(DrawCanvas& canvas) override;
    // The bounds grown by the stroke's reach.
    Recto paintBounds() const override;
    // How far the stroke reaches past the outline: its outer edge, or the tip of a miter join.
    double strokeReach() const;
    void readJson(const JsonRecord& record) override;
    void prefetchParts(int depth) const override;

protected:
    // "strokePaint", then the node keys.
    void writeFields(JsonWriter& out) const override;
    // The shape grown by `inflation` on every side, painted with the paint (a fill or a stroke).
    virtual void drawShape(DrawCanvas& canvas, const Paint& paint, double inflation) = 0;
    // The stroke painter's map (missing: its defaults), then the node keys.
    void restoreShape(const JsonRecord& record);
    // The base list, then the stroke with its position.
    std::vector<std::shared_ptr<DriverBase>> buildDrivers() override;

private:
    Observable<std::shared_ptr<StrokePainter>> strokePainter_;
};

} // namespace vandrel
