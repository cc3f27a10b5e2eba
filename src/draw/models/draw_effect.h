#pragma once

#include "core/json.h"
#include "core/json_record.h"
#include "core/json_writer.h"
#include "core/observable.h"
#include "draw/common/paint.h"
#include "draw/common/draw_enums.h"
#include "entities/color.h"

#include <QPointF>

#include <memory>
#include <vector>

namespace vandrel {

class DrawCanvas;

// Something that changes how one drawable is painted. Effects are values: built once from JSON and
// never changed (another value is another effect). An effect is an observable so that a drawable
// can attach it to its repaint signal.
class DrawEffect : public ObservableModel<DrawEffect> {
public:
    virtual DrawEffectType effectType() const = 0;
    // Called before the drawable paints itself (in its own frame) and after it. A shadow paints
    // nothing here: the drawable paints its own silhouette for it.
    virtual void paintBefore(DrawCanvas& canvas);
    virtual void paintAfter(DrawCanvas& canvas);
    // How far, in the drawable's own units, what the effect paints reaches past the drawable's own
    // drawing (a blur's spread).
    virtual double localReach() const { return 0.0; }
    // The page-direction shift of what the effect paints (a shadow's offset).
    virtual QPointF pageOffset() const { return {}; }
    // The effect's map: its keys in the kind's order.
    virtual void writeJson(JsonWriter& out) const;
    JsonValue toJson() const;

    // The effect of the kind named by "type"; a missing or unknown type keeps the map as an unknown
    // effect. A member of the wrong kind throws the strict reader's error.
    static std::shared_ptr<DrawEffect> fromJson(const JsonRecord& record);
    static std::shared_ptr<DrawEffect> fromJson(const JsonMap& map);
    // Any entry of an "effects" list: one that is not a map, or that fails to read, is kept as an
    // unknown effect that writes it back unchanged.
    static std::shared_ptr<DrawEffect> fromJsonElement(const JsonElement& element);
    static std::shared_ptr<DrawEffect> fromJsonValue(const JsonValue& value);

protected:
    // {"type": name}; the kinds write their keys and the type where their record has it.
    virtual void writeFields(JsonWriter& out) const;
};

// A blurred silhouette of the drawable, offset in page directions, painted before it by the
// drawable itself (Drawable::drawBefore).
class ShadowEffect final : public DrawEffect {
public:
    ShadowEffect(QPointF offset, Color color, double blur = 4.0, double spread = 0.0);

    DrawEffectType effectType() const override { return DrawEffectType::shadow; }
    const QPointF& offset() const { return offset_; }
    const Color& color() const { return color_; }
    double blur() const { return blur_; }
    double spread() const { return spread_; }
    // Fill in the shadow colour, blurred by `blur` (its standard deviation).
    const Paint& shadowPaint() const { return shadowPaint_; }

    double localReach() const override;
    QPointF pageOffset() const override { return offset_; }

protected:
    void writeFields(JsonWriter& out) const override;

private:
    QPointF offset_;
    Color color_;
    double blur_;
    double spread_;
    Paint shadowPaint_;
};

// Paints the drawable into a layer blurred by `blur`.
class BlurEffect final : public DrawEffect {
public:
    explicit BlurEffect(double blur = 4.0) : blur_(blur) {}

    DrawEffectType effectType() const override { return DrawEffectType::blur; }
    double blur() const { return blur_; }

    void paintBefore(DrawCanvas& canvas) override;
    void paintAfter(DrawCanvas& canvas) override;
    double localReach() const override;

protected:
    void writeFields(JsonWriter& out) const override;

private:
    double blur_;
};

using DrawEffectList = std::vector<std::shared_ptr<DrawEffect>>;

// Kept and written back; paints nothing.
class InnerShadowEffect final : public DrawEffect {
public:
    InnerShadowEffect(QPointF offset, Color color, double blur = 16.0) : offset_(offset), color_(color), blur_(blur) {}

    DrawEffectType effectType() const override { return DrawEffectType::innerShadow; }
    const QPointF& offset() const { return offset_; }
    const Color& color() const { return color_; }
    double blur() const { return blur_; }

protected:
    void writeFields(JsonWriter& out) const override;

private:
    QPointF offset_;
    Color color_;
    double blur_;
};

// Kept and written back; paints nothing.
class FrostEffect final : public DrawEffect {
public:
    explicit FrostEffect(double blur = 4.0, TileMode tileMode = TileMode::clamp) : blur_(blur), tileMode_(tileMode) {}

    DrawEffectType effectType() const override { return DrawEffectType::frost; }
    double blur() const { return blur_; }
    TileMode tileMode() const { return tileMode_; }

protected:
    void writeFields(JsonWriter& out) const override;

private:
    double blur_;
    TileMode tileMode_;
};

// An effect this version does not know (or could not read): its record, written back as it came.
class UnknownEffect final : public DrawEffect {
public:
    explicit UnknownEffect(JsonValue record) : record_(std::move(record)) {}

    DrawEffectType effectType() const override { return DrawEffectType::unknown; }
    const JsonValue& record() const { return record_; }
    // "type" first (the record's own type name when it has one), then the record's other members
    // in their order; a record that is not a map comes back as it is.
    void writeJson(JsonWriter& out) const override;

private:
    JsonValue record_;
};

} // namespace vandrel
