#include "draw/models/painter.h"

#include "draw/models/value_json.h"

namespace vandrel {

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
    detachObservable(*brush_.peek());
    brush_.setValue(std::move(brush));
    attachObservable(*brush_.peek());
}

JsonValue Painter::toJson() const
{
    JsonValue out = JsonValue::object();
    out["type"] = enumName(styleType());
    out["brush"] = brush_.peek()->toJson();
    return out;
}

// --- FillPainter ---------------------------------------------------------------------------------

FillPainter::FillPainter(std::shared_ptr<Brush> brush) : Painter(std::move(brush)) {}

FillPainter::FillPainter() : Painter(std::make_shared<NoneBrush>()) {}

Paint* FillPainter::getPaint(const QSizeF& size)
{
    Paint* paint = brush()->getPaint(QRectF(0.0, 0.0, size.width(), size.height()));
    if (paint)
        paint->style = PainterStyleType::fill;
    return paint;
}

std::shared_ptr<FillPainter> FillPainter::clone() const
{
    return std::make_shared<FillPainter>(brush()->clone());
}

std::shared_ptr<FillPainter> FillPainter::fromJson(const JsonMap& map)
{
    return std::make_shared<FillPainter>(Brush::buildFromJson(map.getMap("brush", JsonValue::object())));
}

// --- StrokePainter -------------------------------------------------------------------------------

StrokePainter::StrokePainter(std::shared_ptr<Brush> brush, StrokeSettings settings)
    : Painter(std::move(brush)), strokePosition_(settings.strokePosition), strokeWidth_(settings.strokeWidth),
      strokeCap_(settings.strokeCap), strokeJoin_(settings.strokeJoin)
{
    attachSetting(strokePosition_);
    attachSetting(strokeWidth_);
    attachSetting(strokeCap_);
    attachSetting(strokeJoin_);
}

StrokePainter::StrokePainter() : StrokePainter(std::make_shared<NoneBrush>()) {}

double StrokePainter::strokeWidth() const
{
    return brush()->painterType() == BrushType::none ? 0.0 : strokeWidth_.peek();
}

double StrokePainter::adjustSize() const
{
    const double w = strokeWidth();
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
    const double grow = strokeWidth() / 2.0 + adjustSize();
    Paint* paint =
        brush()->getPaint(QRectF(0.0, 0.0, size.width(), size.height()).adjusted(-grow, -grow, grow, grow));
    if (paint)
        configurePaint(*paint);
    return paint;
}

void StrokePainter::configurePaint(Paint& paint) const
{
    paint.style = PainterStyleType::stroke;
    paint.strokeWidth = strokeWidth();
    paint.strokeCap = strokeCap_.peek();
    paint.strokeJoin = strokeJoin_.peek();
}

JsonValue StrokePainter::toJson() const
{
    JsonValue out = Painter::toJson();
    out["stroke_position"] = enumToJson(strokePosition_.peek());
    putReal(out, "stroke_width", strokeWidth());
    out["stroke_cap"] = enumToJson(strokeCap_.peek());
    out["stroke_join"] = enumToJson(strokeJoin_.peek());
    return out;
}

std::shared_ptr<StrokePainter> StrokePainter::clone() const
{
    return std::make_shared<StrokePainter>(
        brush()->clone(), StrokeSettings{strokeCap_.peek(), strokeJoin_.peek(), strokePosition_.peek(), strokeWidth()});
}

std::shared_ptr<StrokePainter> StrokePainter::fromJson(const JsonMap& map)
{
    StrokeSettings settings;
    settings.strokePosition = enumField(map, "stroke_position", StrokePosition::inside);
    settings.strokeWidth = map.getDouble("stroke_width", 1.0);
    settings.strokeCap = enumField(map, "stroke_cap", StrokeCap::round);
    settings.strokeJoin = enumField(map, "stroke_join", StrokeJoin::round);
    return std::make_shared<StrokePainter>(Brush::buildFromJson(map.getMap("brush", JsonValue::object())), settings);
}

} // namespace vandrel
