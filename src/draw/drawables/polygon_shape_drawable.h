#pragma once

#include "draw/drawables/shape_drawable.h"

#include <QPainterPath>

namespace vandrel {

struct PolygonArgs {
    std::shared_ptr<FillPainter> fillPainter = nullptr;
    double pointAngle = 1.0;
    std::int64_t pointCount = 6;
    std::shared_ptr<StrokePainter> strokePainter = nullptr;
};

// A regular polygon on the ellipse inscribed in the size frame, or a star when the even vertices
// are pulled in (pointAngle below 1).
class PolygonShapeDrawable : public ShapeDrawable {
public:
    // More vertices than this are not drawn: a damaged document must not hang the canvas.
    static constexpr std::int64_t kMaxPointCount = 10000;

    explicit PolygonShapeDrawable(ConstructKey key, PolygonArgs args = {});

    DrawableType drawableType() const override { return DrawableType::polygonShape; }
    std::int64_t pointCount() const { return pointCount_.peek(); }
    void setPointCount(std::int64_t count) { pointCount_.setValue(count); }
    Observable<std::int64_t>& pointCountObs() { return pointCount_; }
    double pointAngle() const { return pointAngle_.peek(); }
    void setPointAngle(double angle) { pointAngle_.setValue(angle); }
    Observable<double>& pointAngleObs() { return pointAngle_; }
    const QPainterPath& fillPath() const { return fillPath_; }
    const QPainterPath& strokePath() const { return strokePath_; }

    // Vertex i at angle 2 pi i / count on the ellipse of the size frame with radii grown by
    // offset, the even ones scaled by pointAngle; from the right end of the centre line, clockwise.
    static void generatePolygonPath(QPainterPath& path, const QSizeF& size, std::int64_t count, double pointAngle,
                                    double offset);

    void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint) override;
    void drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow) override;
    // Both paths (a star's points may pass the bounds), grown by the stroke's half width or miter.
    Recto paintBounds() const override;
    void readJson(const JsonRecord& record) override;

protected:
    // "pointCount", "pointAngle", "strokePaint", then the node keys.
    void writeFields(JsonWriter& out) const override;
    void onRepaint() override;
    // The shape's, then the vertex count and the star's angle.
    std::vector<std::shared_ptr<DriverBase>> buildDrivers() override;
    // The fill path for a fill, the stroke path for a stroke; both carry their own offset.
    void drawShape(DrawCanvas& canvas, const Paint& paint, double inflation) override;

private:
    Observable<std::int64_t> pointCount_;
    Observable<double> pointAngle_;
    QPainterPath fillPath_;
    QPainterPath strokePath_;
};

} // namespace vandrel
