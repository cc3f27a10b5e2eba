/*
 * Keeps each brush's paint configured for the rectangle it was last asked for, and turns brushes
 * to and from JSON. getPaint configures when the rectangle changes, while a notification runs
 * onRepaint, which configures again for the remembered rectangle. Reading picks the kind by the
 * record's "type" and hands over to that kind's fromJson; writing goes through the virtual
 * writeFields. The none and solid colour kinds are implemented here as well.
 */
#include "draw/models/brush.h"

#include "draw/models/color_brush.h"
#include "draw/models/gradient_brushes.h"
#include "draw/models/image_brush.h"
#include "draw/models/mesh_gradient_brush.h"

namespace vandrel {

Brush::Brush()
{
    // Registered during construction, ahead of listeners that others add later: those count on
    // finding the paint already reconfigured when they are told.
    addListener(VoidCallback::bind<&Brush::onRepaint>(this));
}

Brush::~Brush() = default;

Paint* Brush::getPaint(const QRectF& rect)
{
    if (lastRect_ && sameRect(*lastRect_, rect))
        return &paint_;
    if (!configurePaint(paint_, rect)) {
        // Forgetting the rectangle makes the next call configure again, even for the same
        // rectangle, instead of handing out a paint whose set-up failed.
        lastRect_.reset();
        return nullptr;
    }
    lastRect_ = rect;
    return &paint_;
}

void Brush::onRepaint()
{
    // Without a remembered rectangle there is nothing to refresh, and the next getPaint configures
    // with the current settings anyway.
    if (lastRect_ && !configurePaint(paint_, *lastRect_))
        lastRect_.reset();
}

void Brush::writeJson(JsonWriter& out) const
{
    out.beginObject();
    writeFields(out);
    out.endObject();
}

JsonValue Brush::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

void Brush::writeFields(JsonWriter& out) const
{
    out.string("type", enumNameView(painterType()));
}

bool Brush::isKindOf(const JsonRecord& record) const
{
    // An unknown name yields no type, which compares unequal to every kind, so such a record is
    // refused.
    return byNameOr<BrushType>(record.getString("type", "")) == painterType();
}

bool Brush::restore(const JsonRecord& record)
{
    // Compares instead of applying: a record equal to what this brush would write counts as
    // restored.
    return isKindOf(record) && toJson() == record.toValue();
}

std::shared_ptr<Brush> Brush::buildFromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return buildFromJson(record); });
}

std::shared_ptr<Brush> Brush::buildFromJson(const JsonRecord& map)
{
    const auto type = byNameOr<BrushType>(map.getString("type", ""));
    if (!type)
        return std::make_shared<NoneBrush>();
    switch (*type) {
    case BrushType::none:
        return std::make_shared<NoneBrush>();
    case BrushType::color:
        return ColorBrush::fromJson(map);
    case BrushType::image:
        return ImageBrush::fromJson(map);
    case BrushType::linearGradient:
        return LinearGradientBrush::fromJson(map);
    case BrushType::radialGradient:
        return RadialGradientBrush::fromJson(map);
    case BrushType::sweepGradient:
        return SweepGradientBrush::fromJson(map);
    case BrushType::meshGradient:
        return MeshGradientBrush::fromJson(map);
    }
    return std::make_shared<NoneBrush>();
}

bool NoneBrush::configurePaint(Paint& paint, const QRectF&)
{
    paint.setColor(Qt::transparent);
    return true;
}

// --- ColorBrush ----------------------------------------------------------------------------------

ColorBrush::ColorBrush(Color color) : color_(color)
{
    // Ties the colour to the brush's own notification, so that setting the colour is enough to
    // bring the paint up to date.
    attachSetting(color_);
}

bool ColorBrush::configurePaint(Paint& paint, const QRectF&)
{
    paint.setColor(color_.peek().toQColor());
    return true;
}

void ColorBrush::writeFields(JsonWriter& out) const
{
    // Must stay: without the "type" it writes, the record would read back as a none brush.
    Brush::writeFields(out);
    out.key("color");
    color_.peek().writeJson(out);
}

bool ColorBrush::restore(const JsonRecord& record)
{
    if (!isKindOf(record))
        return false;
    // Goes through the setter, so the same observable stays in use and whoever holds colorObs()
    // goes on following this brush.
    setColor(Color::fromJson(record.getMapOrEmpty("color")));
    return true;
}

std::shared_ptr<ColorBrush> ColorBrush::fromJson(const JsonRecord& record)
{
    return std::make_shared<ColorBrush>(Color::fromJson(record.getMapOrEmpty("color")));
}

std::shared_ptr<ColorBrush> ColorBrush::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

} // namespace vandrel
