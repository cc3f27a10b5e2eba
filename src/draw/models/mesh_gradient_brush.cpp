/*
 * Fills a rectangle with a colour blend rendered to a small image and stretched as a texture
 * brush. The image is kept between calls and rendered again only when its pixel size changes,
 * which is enough because the colours are const.
 */
#include "draw/models/mesh_gradient_brush.h"

#include "draw/shaders/mesh_gradient_shader.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// The blend is smooth; a small image scaled up with filtering looks the same as a full one.
constexpr int kMaxSide = 96;

// Pixels along one side: 40.2 gives 41, 300 gives 96 and 0 gives 1. The lower bound keeps the
// divisors in configurePaint above zero.
int sideFor(double extent)
{
    const double e = std::abs(extent);
    if (!std::isfinite(e))
        return kMaxSide;
    return std::clamp(static_cast<int>(std::ceil(e)), 1, kMaxSide);
}

} // namespace

MeshGradientBrush::MeshGradientBrush(ColorList colors) : colors_(std::move(colors)) {}

bool MeshGradientBrush::configurePaint(Paint& paint, const QRectF& rect)
{
    if (colors_.empty()) {
        paint.setColor(Qt::transparent);
        return true;
    }
    const QSize size(sideFor(rect.width()), sideFor(rect.height()));
    if (rendered_.size() != size) {
        std::vector<MeshPoint> points;
        // Colours past the fourth are ignored; with fewer than four, the later corners get no
        // point.
        for (std::size_t i = 0; i < std::min(colors_.size(), meshOffsets.size()); ++i)
            points.push_back({meshOffsets[i], meshStrengths[i], meshSigmas[i], colors_[i]});
        rendered_ = renderMeshGradient(size, points);
    }
    QBrush texture(rendered_);
    // Scales first, then moves: for a box 192 wide at left 10, pixel 96 lands on 202.
    texture.setTransform(QTransform::fromScale(rect.width() / size.width(), rect.height() / size.height()) *
                         QTransform::fromTranslate(rect.left(), rect.top()));
    paint.setShader(texture);
    return true;
}

void MeshGradientBrush::writeFields(JsonWriter& out) const
{
    writeTypeAndColors(out, colors_);
}

std::shared_ptr<MeshGradientBrush> MeshGradientBrush::fromJson(const JsonRecord& record)
{
    return std::make_shared<MeshGradientBrush>(colorsFromJson(record));
}

std::shared_ptr<MeshGradientBrush> MeshGradientBrush::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

} // namespace vandrel
