#pragma once

#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/text_drawable.h"

namespace vandrel {

struct BulletArgs {
    std::shared_ptr<FillPainter> fillPainter = nullptr;
    std::shared_ptr<StrokePainter> strokePainter = nullptr;
    // None: "Text" in the default style.
    std::optional<DrawText> text = std::nullopt;
    // The number's fill; none: opaque black.
    std::shared_ptr<FillPainter> textPainter = nullptr;
};

// A numbered marker: a filled and stroked circle with its number centred in it. The circle and the
// number are nodes the bullet owns (not its children); its size, fill and stroke are the circle's.
class BulletDrawable : public Drawable {
public:
    static constexpr double kDefaultSize = 32.0;

    explicit BulletDrawable(ConstructKey key, BulletArgs args = {});

    DrawableType drawableType() const override { return DrawableType::bullet; }

    const std::shared_ptr<EllipseShapeDrawable>& background() const { return background_; }
    const std::shared_ptr<TextDrawable>& label() const { return label_; }

    // The circle's size; setting it sizes the bullet, the circle and the number's box.
    QSizeF size() const override { return background_->size(); }
    void setSize(const QSizeF& size) override;
    const std::shared_ptr<FillPainter>& fillPainter() const override { return background_->fillPainter(); }
    void setFillPainter(std::shared_ptr<FillPainter> painter) override { background_->setFillPainter(std::move(painter)); }
    Observable<std::shared_ptr<FillPainter>>& fillPainterObs() override { return background_->fillPainterObs(); }
    const std::shared_ptr<StrokePainter>& strokePainter() const { return background_->strokePainter(); }
    void setStrokePainter(std::shared_ptr<StrokePainter> painter) { background_->setStrokePainter(std::move(painter)); }
    const DrawText& text() const { return label_->text(); }
    void setText(const DrawText& text) { label_->setText(text); }
    const std::shared_ptr<FillPainter>& textFillPainter() const { return label_->fillPainter(); }
    void setTextFillPainter(std::shared_ptr<FillPainter> painter) { label_->setFillPainter(std::move(painter)); }

    // The characters read as a decimal number; 1 when they are not one.
    std::int64_t number() const;
    // The number's decimal text, the style kept.
    void setNumber(std::int64_t number);

    void draw(DrawCanvas& canvas) override;
    void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint) override;
    void drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow) override;
    Recto paintBounds() const override;
    void readJson(const JsonRecord& record) override;
    void dispose() override;

protected:
    // "background", "text", then the node keys.
    void writeFields(JsonWriter& out) const override;
    // The base list (its fill is the circle's), then the number's colour, the circle's stroke, the
    // number and its style.
    // Four corners that keep the bullet round and the body that moves it (kind_controls.cpp).
    std::vector<std::shared_ptr<Control>> buildControls() override;
    std::vector<std::shared_ptr<DriverBase>> buildDrivers() override;

private:
    std::shared_ptr<EllipseShapeDrawable> background_;
    std::shared_ptr<TextDrawable> label_;
};

} // namespace vandrel
