/*
 * Declares a rectangle shape whose corner radius is observable, so that others can watch it. The
 * base class ShapeDrawable runs the drawing and calls drawShape for the fill and for the stroke,
 * while hover and shadow have overrides of their own.
 */
#pragma once

#include "draw/drawables/shape_drawable.h"

namespace vandrel {

struct RectangleArgs {
    double borderRadius = 0.0;
    std::shared_ptr<FillPainter> fillPainter = nullptr;
    // Null is allowed: ShapeDrawable puts a default StrokePainter in place of a null one.
    std::shared_ptr<StrokePainter> strokePainter = nullptr;
};

// A rectangle, with circular corners when its border radius is above 0.
class RectangleShapeDrawable : public ShapeDrawable {
public:
    explicit RectangleShapeDrawable(ConstructKey key, RectangleArgs args = {});

    DrawableType drawableType() const override { return DrawableType::rectangleShape; }
    double borderRadius() const { return borderRadius_.peek(); }
    void setBorderRadius(double r) { borderRadius_.setValue(r); }
    Observable<double>& borderRadiusObs() { return borderRadius_; }
    const Recto& shapeRect() const { return shapeRect_; }

    void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint) override;
    void drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow) override;
    void readJson(const JsonRecord& record) override;

protected:
    // "borderRadius", "strokePaint", then the node keys.
    void writeFields(JsonWriter& out) const override;
    void onRepaint() override;
    // One draw may call this twice, with a different inflation for the fill and the stroke.
    void drawShape(DrawCanvas& canvas, const Paint& paint, double inflation) override;
    // The shape's, then the corner radius.
    std::vector<std::shared_ptr<DriverBase>> buildDrivers() override;

private:
    Observable<double> borderRadius_;
    Recto shapeRect_;
};

} // namespace vandrel
