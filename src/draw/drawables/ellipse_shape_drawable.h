/*
 * Declares an oval shape node and its construction arguments; the oval is held as a cached
 * rectangle that onRepaint refreshes and the drawing methods use.
 */
#pragma once

#include "draw/drawables/shape_drawable.h"

namespace vandrel {

// Every field has a default, so a node can be made without arguments.
struct EllipseArgs {
    std::shared_ptr<FillPainter> fillPainter = nullptr;
    std::shared_ptr<StrokePainter> strokePainter = nullptr;
    QSizeF size = QSizeF(0.0, 0.0);
};

// The oval inscribed in the size frame.
class EllipseShapeDrawable : public ShapeDrawable {
public:
    explicit EllipseShapeDrawable(ConstructKey key, EllipseArgs args = {});

    DrawableType drawableType() const override { return DrawableType::ellipseShape; }
    const Recto& ovalRect() const { return ovalRect_; }

    void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint) override;
    // The oval grown by the shadow's spread.
    void drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow) override;

protected:
    void onRepaint() override;
    void drawShape(DrawCanvas& canvas, const Paint& paint, double inflation) override;

private:
    // Holds the result of the last onRepaint, so a new size shows here only after that has run.
    Recto ovalRect_;
};

} // namespace vandrel
