#include "draw/models/draw_effect.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable.h"
#include "draw/models/value_json.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// A member that is missing or null takes the fallback; one of another kind throws.
double strictDouble(const JsonMap& map, const std::string& key, double fallback)
{
    const Json field = map.get(key);
    return field.isNull() ? fallback : map.getDouble(key);
}

QPointF strictOffset(const JsonMap& map)
{
    const Json field = map.get("offset");
    if (field.isNull())
        return {};
    const JsonMap offset = map.getMap("offset");
    return {strictDouble(offset, "dx", 0.0), strictDouble(offset, "dy", 0.0)};
}

Color strictColor(const JsonMap& map)
{
    const Json field = map.get("color");
    return field.isNull() ? Color::black() : Color::fromJson(map.getMap("color"));
}

void appendType(JsonValue& out, DrawEffectType type)
{
    out["type"] = enumName(type);
}

} // namespace

void DrawEffect::paintBefore(DrawCanvas&, Drawable&) {}
void DrawEffect::paintAfter(DrawCanvas&) {}

JsonValue DrawEffect::toJson() const
{
    JsonValue out = JsonValue::object();
    appendType(out, effectType());
    return out;
}

std::shared_ptr<DrawEffect> DrawEffect::fromJson(const JsonMap& map)
{
    const auto type = byNameOr<DrawEffectType>(map.getStringOr("type"));
    switch (type.value_or(DrawEffectType::unknown)) {
    case DrawEffectType::innerShadow:
        return std::make_shared<InnerShadowEffect>(strictOffset(map), strictColor(map), strictDouble(map, "blur", 16.0));
    case DrawEffectType::shadow:
        return std::make_shared<ShadowEffect>(strictOffset(map), strictColor(map), strictDouble(map, "blur", 4.0),
                                              strictDouble(map, "spread", 0.0));
    case DrawEffectType::frost:
        return std::make_shared<FrostEffect>(strictDouble(map, "blur", 4.0), enumField(map, "tileMode", TileMode::clamp));
    case DrawEffectType::blur:
        return std::make_shared<BlurEffect>(strictDouble(map, "blur", 4.0));
    case DrawEffectType::unknown:
        break;
    }
    return std::make_shared<UnknownEffect>(map.raw());
}

std::shared_ptr<DrawEffect> DrawEffect::fromJsonValue(const JsonValue& value)
{
    try {
        if (auto map = Json::borrow(value).asMapOr())
            return fromJson(*map);
    } catch (const JsonException&) {
        // Kept below as it came.
    }
    return std::make_shared<UnknownEffect>(value);
}

// --- ShadowEffect --------------------------------------------------------------------------------

ShadowEffect::ShadowEffect(QPointF offset, Color color, double blur, double spread)
    : offset_(offset), color_(color), blur_(blur), spread_(spread)
{
    shadowPaint_.style = PainterStyleType::fill;
    shadowPaint_.setColor(color_.toQColor());
    shadowPaint_.blurSigma = blur_;
}

void ShadowEffect::paintBefore(DrawCanvas& canvas, Drawable& drawable)
{
    // The offset is in page directions: map it into the drawable's frame by the inverse of the
    // linear part of its global matrix.
    const Matrix2D inverse = drawable.calculateGlobalMatrix().inv();
    const double dx = inverse.entry(0, 0) * offset_.x() + inverse.entry(0, 1) * offset_.y();
    const double dy = inverse.entry(1, 0) * offset_.x() + inverse.entry(1, 1) * offset_.y();
    canvas.save();
    canvas.translate(dx, dy);
    drawable.drawShadow(canvas, *this);
    canvas.restore();
}

double ShadowEffect::localReach() const
{
    return 3.0 * std::abs(blur_) + std::max(0.0, spread_);
}

JsonValue ShadowEffect::toJson() const
{
    JsonValue out = JsonValue::object();
    out["offset"] = offsetToJson(offset_);
    out["color"] = color_.toJson();
    putReal(out, "blur", blur_);
    putReal(out, "spread", spread_);
    appendType(out, effectType());
    return out;
}

// --- BlurEffect ----------------------------------------------------------------------------------

void BlurEffect::paintBefore(DrawCanvas& canvas, Drawable&)
{
    canvas.saveLayer({1.0, QPainter::CompositionMode_SourceOver, blur_});
}

void BlurEffect::paintAfter(DrawCanvas& canvas)
{
    canvas.restore();
}

double BlurEffect::localReach() const
{
    return 3.0 * std::abs(blur_);
}

JsonValue BlurEffect::toJson() const
{
    JsonValue out = DrawEffect::toJson();
    putReal(out, "blur", blur_);
    return out;
}

// --- InnerShadowEffect, FrostEffect, UnknownEffect -----------------------------------------------

JsonValue InnerShadowEffect::toJson() const
{
    JsonValue out = JsonValue::object();
    out["offset"] = offsetToJson(offset_);
    out["color"] = color_.toJson();
    putReal(out, "blur", blur_);
    appendType(out, effectType());
    return out;
}

JsonValue FrostEffect::toJson() const
{
    JsonValue out = JsonValue::object();
    putReal(out, "blur", blur_);
    out["tileMode"] = enumToJson(tileMode_);
    appendType(out, effectType());
    return out;
}

JsonValue UnknownEffect::toJson() const
{
    if (!record_.is_object())
        return record_;
    JsonValue out = DrawEffect::toJson();
    mergeJsonEntries(out, record_, true);
    return out;
}

} // namespace vandrel
