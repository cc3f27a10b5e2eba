/*
 * Turns lists of colours into Qt gradients and sets them as the shader of a Paint, in a linear, a
 * radial and a sweep form. Each configurePaint first tries solidFallback, which settles lists of
 * fewer than two colours; after that gradientStops builds the stops, the kind places its geometry
 * in the rectangle, and the finished QBrush goes to the paint. The settings sit in observables
 * that the constructors attach, and both painting and writing read them with peek. The JSON half
 * mirrors itself: the fromJson functions look up the same keys that writeFields puts out.
 */
#include "draw/models/gradient_brushes.h"

#include "draw/models/value_json.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// Decal shares PadSpread with clamp because QGradient has no spread that ends in transparency; the
// linear brush adds the cut-off itself with decalBand.
QGradient::Spread spreadOf(TileMode mode)
{
    switch (mode) {
    case TileMode::clamp:
    case TileMode::decal:
        return QGradient::PadSpread;
    case TileMode::repeated:
        return QGradient::RepeatSpread;
    case TileMode::mirror:
        return QGradient::ReflectSpread;
    }
    // Reached only by a value outside the named modes, which then pads like clamp.
    return QGradient::PadSpread;
}

// Alignment runs from -1 at the left or top edge through 0 at the centre to 1 at the right or
// bottom. With left 10, width 200 and x 0.5 the result is 10 + 1.5 * 200 / 2 = 160. Values beyond
// that range give points outside the rectangle.
QPointF resolve(const Alignment& a, const QRectF& rect)
{
    return {rect.left() + (1.0 + a.x()) * rect.width() / 2.0, rect.top() + (1.0 + a.y()) * rect.height() / 2.0};
}

// The band between the lines through `begin` and `end` square to the gradient: beyond it a decal
// gradient is transparent.
QPainterPath decalBand(const QPointF& begin, const QPointF& end, const QRectF& rect)
{
    const QPointF d = end - begin;
    const double length = std::hypot(d.x(), d.y());
    QPainterPath band;
    // Coinciding points have no direction and would divide by zero below, so the path stays empty.
    // The negated test catches a NaN length too.
    if (!(length > 0.0))
        return band;
    // Unit vector square to the gradient. For begin (0, 0) and end (100, 0) it is (0, 1), so in a
    // 100 by 50 rectangle the band spans x 0 to 100 and y -10600 to 10600.
    const QPointF across(-d.y() / length, d.x() / length);
    // Far enough to cover any stroke around the rectangle.
    const double reach = 4.0 * (std::abs(rect.width()) + std::abs(rect.height())) + 1e4;
    band.moveTo(begin + across * reach);
    band.lineTo(end + across * reach);
    band.lineTo(end - across * reach);
    band.lineTo(begin - across * reach);
    band.closeSubpath();
    return band;
}

} // namespace

QGradientStops GradientBrush::gradientStops(const ColorList& colors, const std::vector<double>* stops)
{
    QGradientStops out;
    const std::size_t n = colors.size();
    if (n == 0)
        return out;
    // Positions are used all together or not at all: three colours with two stops ignore both and
    // land on 0, 0.5 and 1.
    const bool useStops = stops && stops->size() == n;
    double previous = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // A single colour is handled apart because n - 1 would be a zero divisor.
        double t = useStops ? (*stops)[i] : (n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1));
        if (!(t >= previous)) // also NaN
            t = previous;
        // Capped before it is stored in previous, so later stops cannot be lifted past 1, a
        // position QGradient rejects. Given 0.2, 0.1, 1.5 the results are 0.2, 0.2, 1.
        t = std::min(t, 1.0);
        previous = t;
        out.append({t, colors[i].toQColor()});
    }
    return out;
}

bool GradientBrush::solidFallback(Paint& paint, const ColorList& colors)
{
    if (colors.size() >= 2)
        return false;
    paint.setColor(colors.empty() ? QColor(Qt::transparent) : colors.front().toQColor());
    return true;
}

ColorList GradientBrush::colorsFromJson(const JsonRecord& record)
{
    ColorList colors;
    for (const JsonElement entry : record.getListOrEmpty("colors"))
        colors.push_back(readAsMap(entry, [](const JsonRecord& color) { return Color::fromJson(color); }));
    return colors;
}

void GradientBrush::writeColors(JsonWriter& out, const ColorList& colors)
{
    out.beginArray();
    for (const Color& c : colors)
        c.writeJson(out);
    out.endArray();
}

void GradientBrush::writeTypeAndColors(JsonWriter& out, const ColorList& colors) const
{
    Brush::writeFields(out);
    out.key("colors");
    writeColors(out, colors);
}

// --- LinearGradientBrush -------------------------------------------------------------------------

LinearGradientBrush::LinearGradientBrush(Alignment begin, ColorList colors, Alignment end, std::vector<double> stops,
                                         TileMode tileMode)
    : colors_(std::move(colors)), stops_(std::move(stops)), begin_(begin), end_(end), tileMode_(tileMode)
{
    // All five observables are attached here; a setting added to the class belongs in this list as
    // well.
    attachSetting(colors_);
    attachSetting(stops_);
    attachSetting(begin_);
    attachSetting(end_);
    attachSetting(tileMode_);
}

bool LinearGradientBrush::configurePaint(Paint& paint, const QRectF& rect)
{
    if (solidFallback(paint, colors_.peek()))
        return true;
    const QPointF from = resolve(begin_.peek(), rect);
    const QPointF to = resolve(end_.peek(), rect);
    QLinearGradient gradient(from, to);
    gradient.setStops(gradientStops(colors_.peek(), &stops_.peek()));
    gradient.setSpread(spreadOf(tileMode_.peek()));
    // Clamp and decal arrive here with the same spread, so the band is what tells them apart:
    // without it the end colours would run on past both points.
    if (tileMode_.peek() == TileMode::decal)
        paint.setShader(QBrush(gradient), decalBand(from, to, rect));
    else
        paint.setShader(QBrush(gradient));
    return true;
}

void LinearGradientBrush::writeFields(JsonWriter& out) const
{
    writeTypeAndColors(out, colors_.peek());
    out.beginArray("stops");
    for (double s : stops_.peek())
        out.real(s);
    out.endArray();
    out.key("begin");
    writeAlignment(out, begin_.peek());
    out.key("end");
    writeAlignment(out, end_.peek());
    out.key("tileMode");
    writeEnum(out, tileMode_.peek());
}

std::shared_ptr<Brush> LinearGradientBrush::clone() const
{
    // Building through the constructor gives the copy observables of its own, holding the current
    // values.
    return std::make_shared<LinearGradientBrush>(begin_.peek(), colors_.peek(), end_.peek(), stops_.peek(),
                                                 tileMode_.peek());
}

std::shared_ptr<LinearGradientBrush> LinearGradientBrush::fromJson(const JsonMap& map)
{
    // The lambda's argument is a JsonRecord, so this picks the other overload and does not call
    // itself.
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

std::shared_ptr<LinearGradientBrush> LinearGradientBrush::fromJson(const JsonRecord& map)
{
    ColorList colors = colorsFromJson(map);
    std::vector<double> stops;
    // An unreadable entry still takes its place in the list; skipping it would change the count,
    // and gradientStops would then drop all the positions.
    for (const JsonElement entry : map.getListOrEmpty("stops"))
        stops.push_back(entry.isReal() ? entry.real() : 0.0);
    const Alignment begin = alignmentFromJson(map.getMapOrEmpty("begin"));
    const Alignment end = alignmentFromJson(map.getMapOrEmpty("end"));
    const TileMode tileMode = enumField(map, "tileMode", TileMode::clamp);
    return std::make_shared<LinearGradientBrush>(begin, std::move(colors), end, std::move(stops), tileMode);
}

// --- ColorsGradientBrush --------------------------------------------------------------------------

ColorsGradientBrush::ColorsGradientBrush(ColorList colors) : colors_(std::move(colors))
{
    attachSetting(colors_);
}

void ColorsGradientBrush::writeFields(JsonWriter& out) const
{
    writeTypeAndColors(out, colors_.peek());
}

// --- RadialGradientBrush -------------------------------------------------------------------------

bool RadialGradientBrush::configurePaint(Paint& paint, const QRectF& rect)
{
    if (solidFallback(paint, colors_.peek()))
        return true;
    // Sizes are taken as absolute values because a QRectF may have negative width or height. A 200
    // by 80 rectangle gives a radius of 40.
    const double radius = 0.5 * std::min(std::abs(rect.width()), std::abs(rect.height()));
    QRadialGradient gradient(rect.center(), radius);
    gradient.setStops(gradientStops(colors_.peek(), nullptr));
    gradient.setSpread(QGradient::ReflectSpread);
    paint.setShader(QBrush(gradient));
    return true;
}

std::shared_ptr<RadialGradientBrush> RadialGradientBrush::fromJson(const JsonRecord& record)
{
    return std::make_shared<RadialGradientBrush>(colorsFromJson(record));
}

std::shared_ptr<RadialGradientBrush> RadialGradientBrush::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

// --- SweepGradientBrush --------------------------------------------------------------------------

bool SweepGradientBrush::configurePaint(Paint& paint, const QRectF& rect)
{
    if (solidFallback(paint, colors_.peek()))
        return true;
    // Qt's conical gradient runs counter-clockwise on screen; ours runs clockwise from the same
    // start, so every stop t sits at 1 - t.
    QGradientStops stops;
    const QGradientStops forward = gradientStops(colors_.peek(), nullptr);
    // Walking backwards keeps the positions rising after the flip, the order Qt expects. Stops at
    // 0, 0.5 and 1 become 0 with the last colour, 0.5 with the middle one and 1 with the first.
    for (auto it = forward.rbegin(); it != forward.rend(); ++it)
        stops.append({1.0 - it->first, it->second});
    // Angle 0 is the positive x direction. No spread is set, as a conical gradient covers the
    // whole turn and has nothing beyond its ends.
    QConicalGradient gradient(rect.center(), 0.0);
    gradient.setStops(stops);
    paint.setShader(QBrush(gradient));
    return true;
}

std::shared_ptr<SweepGradientBrush> SweepGradientBrush::fromJson(const JsonRecord& record)
{
    return std::make_shared<SweepGradientBrush>(colorsFromJson(record));
}

std::shared_ptr<SweepGradientBrush> SweepGradientBrush::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

} // namespace vandrel
