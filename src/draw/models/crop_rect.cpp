/*
 * Converts a crop between fractions of an image, pixel edges, JSON and text. Pixel edges are
 * divided by the image size on the way in and multiplied by it on the way out, where nearly whole
 * results are rounded. The conversions neither clamp nor reorder the edges, so reversed and
 * oversized crops pass through.
 */
#include "draw/models/crop_rect.h"

#include "draw/common/real_text.h"

#include <cmath>

namespace vandrel {

CropRect CropRect::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

CropRect CropRect::fromJson(const JsonRecord& record)
{
    const double left = record.getDouble("left", 0.0);
    const double top = record.getDouble("top", 0.0);
    const double width = record.getDouble("width", 0.0);
    const double height = record.getDouble("height", 0.0);
    const double rotation = record.getDouble("rotation", 0.0);
    return fromLTWH(left, top, width, height, rotation);
}

CropRect CropRect::fromPixels(const PlainRect& pixels, const QSize& size, double rotation)
{
    // Both sides of the size must be non-zero: dividing by 0 gives infinite or NaN edges.
    const double w = size.width();
    const double h = size.height();
    return CropRect(PlainRect(pixels.left() / w, pixels.top() / h, pixels.right() / w, pixels.bottom() / h), rotation);
}

PlainRect CropRect::toPixels(const QSize& size) const
{
    const auto edge = [](double fraction, int pixels) {
        const double at = fraction * pixels;
        const double whole = std::round(at);
        // In doubles 0.29 * 100 comes out just below 29 and is put back on 29, while 28.5 stays as
        // it is.
        return std::abs(at - whole) < 1e-6 ? whole : at;
    };
    return {edge(left(), size.width()), edge(top(), size.height()), edge(right(), size.width()),
            edge(bottom(), size.height())};
}

bool CropRect::isEmpty() const
{
    const double w = width();
    const double h = height();
    // A negative side is not empty, so a reversed crop still counts as having an area.
    return w == 0.0 || h == 0.0 || !std::isfinite(w) || !std::isfinite(h);
}

JsonValue CropRect::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

void CropRect::writeJson(JsonWriter& out) const
{
    out.beginObject();
    out.real("left", left());
    out.real("top", top());
    // Width and height are stored, not right and bottom; fromJson reads these same keys, so the
    // two must change together.
    out.real("width", width());
    out.real("height", height());
    out.real("rotation", rotation_);
    out.endObject();
}

std::string CropRect::toString() const
{
    return "CropRect(rect: Rect.fromLTRB(" + realText(left()) + ", " + realText(top()) + ", " + realText(right()) +
           ", " + realText(bottom()) + "), rotation: " + realText(rotation_) + ")";
}

std::ostream& operator<<(std::ostream& os, const CropRect& c)
{
    return os << c.toString();
}

} // namespace vandrel
