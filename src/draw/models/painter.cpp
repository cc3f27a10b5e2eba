/*
 * Joins a brush to the way it is applied, and reads and writes both as JSON. A painter follows two
 * things: the observable that holds its brush, and the brush itself, whose subscription setBrush
 * moves on a replacement. Each getPaint asks the brush for a paint over a box and then sets the
 * style on that same object. StrokePainter derives its box, placement and paint width from
 * drawnWidth().
 */
#include "draw/models/painter.h"

#include "draw/models/value_json.h"

#include <algorithm>

namespace vandrel {

// A null brush becomes a none brush here and is ignored by setBrush, because the other methods
// dereference brush_.peek() unchecked.
Painter::Painter(std::shared_ptr<Brush> brush) : brush_(brush ? std::move(brush) : std::make_shared<NoneBrush>())
{
    attachObservable(brush_);
    attachObservable(*brush_.peek());
}

Painter::~Painter() = default;

void Painter::setBrush(std::shared_ptr<Brush> brush)
{
    if (!brush || brush == brush_.peek())
        return;
    // Must come before setValue, while peek() still returns the old brush; afterwards its
    // subscription could not be reached from here.
    detachObservable(*brush_.peek());
    brush_.setValue(std::move(brush));
    attachObservable(*brush_.peek());
}

void Painter::writeJson(JsonWriter& out) const
{
    out.beginObject();
    writeFields(out);
    out.endObject();
}

JsonValue Painter::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

void Painter::writeFields(JsonWriter& out) const
{
    out.string("type", enumNameView(styleType()));
    out.key("brush");
    brush_.peek()->writeJson(out);
}

void Painter::restore(const JsonRecord& record)
{
    const JsonRecord brush = record.getMapOrEmpty("brush");
    // When the current brush cannot take the record, a new one is built and swapped in through
    // setBrush, which also moves the subscription.
    if (!brush_.peek()->restore(brush))
        setBrush(Brush::buildFromJson(brush));
}

// --- FillPainter ---------------------------------------------------------------------------------

FillPainter::FillPainter(std::shared_ptr<Brush> brush) : Painter(std::move(brush)) {}

FillPainter::FillPainter() : Painter(std::make_shared<NoneBrush>()) {}

Paint* FillPainter::getPaint(const QSizeF& size)
{
    // A null result means the brush has nothing to paint with, and it is passed on to the caller.
    Paint* paint = brush()->getPaint(QRectF(0.0, 0.0, size.width(), size.height()));
    if (paint)
        paint->style = PainterStyleType::fill;
    return paint;
}

std::shared_ptr<FillPainter> FillPainter::clone() const
{
    // The brush is cloned too, since two painters on one brush would configure the same paint.
    return std::make_shared<FillPainter>(brush()->clone());
}

std::shared_ptr<FillPainter> FillPainter::fromJson(const JsonRecord& record)
{
    return std::make_shared<FillPainter>(Brush::buildFromJson(record.getMapOrEmpty("brush")));
}

std::shared_ptr<FillPainter> FillPainter::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

// --- StrokePainter -------------------------------------------------------------------------------

StrokePainter::StrokePainter(std::shared_ptr<Brush> brush, StrokeSettings settings)
    : Painter(std::move(brush)), strokePosition_(settings.strokePosition), strokeWidth_(settings.strokeWidth),
      strokeCap_(settings.strokeCap), strokeJoin_(settings.strokeJoin)
{
    // Following the settings makes a change to one of them reach the painter's own observers, as a
    // brush change does.
    attachSetting(strokePosition_);
    attachSetting(strokeWidth_);
    attachSetting(strokeCap_);
    attachSetting(strokeJoin_);
}

StrokePainter::StrokePainter() : StrokePainter(std::make_shared<NoneBrush>()) {}

// The stored width is left alone under a none brush: a stored 4 reads as 0 and reads as 4 again
// once a real brush is set.
double StrokePainter::strokeWidth() const
{
    return brush()->painterType() == BrushType::none ? 0.0 : strokeWidth_.peek();
}

double StrokePainter::drawnWidth() const
{
    return std::min(strokeWidth(), kWidestDrawn);
}

// For a drawn width of 4 this gives 2 outside, 0 at the center and -2 inside.
double StrokePainter::adjustSize() const
{
    const double w = drawnWidth();
    switch (strokePosition_.peek()) {
    case StrokePosition::outside:
        return w / 2.0;
    case StrokePosition::center:
        return 0.0;
    case StrokePosition::inside:
        return -w / 2.0;
    }
    return 0.0;
}

Paint* StrokePainter::getPaint(const QSizeF& size)
{
    // Grows the box to the stroke's outer edge. For a width of 4, outside grows each side by 2 + 2
    // = 4, center by 2 + 0 = 2 and inside by 2 - 2 = 0.
    const double grow = drawnWidth() / 2.0 + adjustSize();
    Paint* paint =
        brush()->getPaint(QRectF(0.0, 0.0, size.width(), size.height()).adjusted(-grow, -grow, grow, grow));
    if (paint)
        configurePaint(*paint);
    return paint;
}

void StrokePainter::configurePaint(Paint& paint) const
{
    paint.style = PainterStyleType::stroke;
    paint.strokeWidth = drawnWidth();
    paint.strokeCap = strokeCap_.peek();
    paint.strokeJoin = strokeJoin_.peek();
}

void StrokePainter::writeFields(JsonWriter& out) const
{
    Painter::writeFields(out);
    out.key("stroke_position");
    writeEnum(out, strokePosition_.peek());
    // Writes the effective width, so a painter with a none brush saves 0, not its stored width;
    // clone() copies the same value.
    out.real("stroke_width", strokeWidth());
    out.key("stroke_cap");
    writeEnum(out, strokeCap_.peek());
    out.key("stroke_join");
    writeEnum(out, strokeJoin_.peek());
}

std::shared_ptr<StrokePainter> StrokePainter::clone() const
{
    // The braces follow the field order of StrokeSettings: cap, join, position, width.
    return std::make_shared<StrokePainter>(
        brush()->clone(), StrokeSettings{strokeCap_.peek(), strokeJoin_.peek(), strokePosition_.peek(), strokeWidth()});
}

std::shared_ptr<StrokePainter> StrokePainter::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

StrokeSettings StrokePainter::settingsOf(const JsonRecord& record)
{
    StrokeSettings settings;
    settings.strokePosition = enumField(record, "stroke_position", StrokePosition::inside);
    settings.strokeWidth = record.getDouble("stroke_width", 1.0);
    settings.strokeCap = enumField(record, "stroke_cap", StrokeCap::round);
    settings.strokeJoin = enumField(record, "stroke_join", StrokeJoin::round);
    return settings;
}

void StrokePainter::restore(const JsonRecord& record)
{
    const StrokeSettings settings = settingsOf(record);
    strokePosition_.setValue(settings.strokePosition);
    strokeWidth_.setValue(settings.strokeWidth);
    strokeCap_.setValue(settings.strokeCap);
    strokeJoin_.setValue(settings.strokeJoin);
    // The brush goes last, so the stroke settings already hold the record's values when a brush
    // change is announced.
    Painter::restore(record);
}

std::shared_ptr<StrokePainter> StrokePainter::fromJson(const JsonRecord& map)
{
    return std::make_shared<StrokePainter>(Brush::buildFromJson(map.getMapOrEmpty("brush")), settingsOf(map));
}

} // namespace vandrel
