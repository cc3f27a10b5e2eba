/*
 * Turns drawing effects into JSON and back, and supplies the painting hooks and reach values a
 * drawable uses around its own drawing. Reading picks a concrete effect by its type name; the
 * strict helpers fill missing or null members with defaults and let a member of the wrong kind
 * throw. The readers for list entries turn such a failure into an unknown effect that holds the
 * raw value. Writing goes through writeJson, which puts the braces around the members a kind
 * supplies in writeFields; an unknown effect replaces writeJson itself.
 */
#include "draw/models/draw_effect.h"

#include "draw/common/draw_canvas.h"
#include "draw/models/value_json.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// A member that is missing or null takes the fallback; one of another kind throws.
double strictDouble(const JsonRecord& record, std::string_view key, double fallback)
{
    const auto field = record.get(key);
    return !field || field->isNull() ? fallback : record.getDouble(key);
}

// Each axis defaults separately: {"dx": 3} reads as (3, 0). An offset that is present but not a
// map throws.
QPointF strictOffset(const JsonRecord& record)
{
    const auto field = record.get("offset");
    if (!field || field->isNull())
        return {};
    const JsonRecord offset = record.getMap("offset");
    return {strictDouble(offset, "dx", 0.0), strictDouble(offset, "dy", 0.0)};
}

Color strictColor(const JsonRecord& record)
{
    const auto field = record.get("color");
    return !field || field->isNull() ? Color::black() : Color::fromJson(record.getMap("color"));
}

void writeType(JsonWriter& out, DrawEffectType type)
{
    out.string("type", enumNameView(type));
}

} // namespace

void DrawEffect::paintBefore(DrawCanvas&) {}
void DrawEffect::paintAfter(DrawCanvas&) {}

void DrawEffect::writeJson(JsonWriter& out) const
{
    out.beginObject();
    // Runs the kind's own override, which must write members only, since the object is opened and
    // closed here.
    writeFields(out);
    out.endObject();
}

JsonValue DrawEffect::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

void DrawEffect::writeFields(JsonWriter& out) const
{
    writeType(out, effectType());
}

std::shared_ptr<DrawEffect> DrawEffect::fromJson(const JsonRecord& map)
{
    const auto name = map.getStringOr("type");
    const auto type = name ? byNameOr<DrawEffectType>(*name) : std::nullopt;
    switch (type.value_or(DrawEffectType::unknown)) {
    case DrawEffectType::innerShadow:
        // The fallback blur is 16 here and 4 for the other kinds; these numbers repeat the
        // constructors' defaults and have to change together with them.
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
    // The whole record is kept, not just its type name, so the members of an unrecognised kind
    // survive a load and save.
    return std::make_shared<UnknownEffect>(map.toValue());
}

std::shared_ptr<DrawEffect> DrawEffect::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

std::shared_ptr<DrawEffect> DrawEffect::fromJsonElement(const JsonElement& element)
{
    try {
        // An element that is not a map gives an empty result instead of an exception, and reaches
        // the same last line as a failed read.
        if (auto effect = readAsMapOr(element, [](const JsonRecord& record) { return fromJson(record); }))
            return *effect;
    } catch (const JsonException&) {
        // Kept below as it came.
    }
    return std::make_shared<UnknownEffect>(element.toValue());
}

std::shared_ptr<DrawEffect> DrawEffect::fromJsonValue(const JsonValue& value)
{
    // Held in a local so that the document outlives the element being read from it.
    const JsonDocument document = JsonDocument::ofTree(value);
    return fromJsonElement(document.root());
}

// --- ShadowEffect --------------------------------------------------------------------------------

ShadowEffect::ShadowEffect(QPointF offset, Color color, double blur, double spread)
    : offset_(offset), color_(color), blur_(blur), spread_(spread)
{
    // Building the paint once is enough because colour and blur have no setters. The spread is not
    // part of it.
    shadowPaint_.style = PainterStyleType::fill;
    shadowPaint_.setColor(color_.toQColor());
    shadowPaint_.blurSigma = blur_;
}

// A Gaussian blur fades to almost nothing within three standard deviations, which sets the margin.
// A negative spread counts as zero: blur 4 with spread 2 reaches 14, with spread -2 still 12. The
// offset is left out because pageOffset reports it.
double ShadowEffect::localReach() const
{
    return 3.0 * std::abs(blur_) + std::max(0.0, spread_);
}

void ShadowEffect::writeFields(JsonWriter& out) const
{
    out.key("offset");
    writeOffset(out, offset_);
    out.key("color");
    color_.writeJson(out);
    out.real("blur", blur_);
    out.real("spread", spread_);
    writeType(out, effectType());
}

// --- BlurEffect ----------------------------------------------------------------------------------

void BlurEffect::paintBefore(DrawCanvas& canvas)
{
    // What the drawable paints from here on lands in this layer until paintAfter restores the
    // canvas, so the two calls must come in pairs.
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

void BlurEffect::writeFields(JsonWriter& out) const
{
    DrawEffect::writeFields(out);
    out.real("blur", blur_);
}

// --- InnerShadowEffect, FrostEffect, UnknownEffect -----------------------------------------------

void InnerShadowEffect::writeFields(JsonWriter& out) const
{
    out.key("offset");
    writeOffset(out, offset_);
    out.key("color");
    color_.writeJson(out);
    out.real("blur", blur_);
    writeType(out, effectType());
}

void FrostEffect::writeFields(JsonWriter& out) const
{
    out.real("blur", blur_);
    out.key("tileMode");
    writeEnum(out, tileMode_);
    writeType(out, effectType());
}

void UnknownEffect::writeJson(JsonWriter& out) const
{
    if (!record_.is_object()) {
        out.value(record_);
        return;
    }
    JsonValue merged = JsonValue::object();
    // Entered before the merge to hold the first position; the record's own type then replaces the
    // value. {"blur": 2, "type": "x"} comes out as {"type": "x", "blur": 2}.
    merged["type"] = enumName(effectType());
    mergeJsonEntries(merged, record_, true);
    out.value(merged);
}

} // namespace vandrel
