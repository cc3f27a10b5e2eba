/*
 * Colours each pixel independently with two walks over the points: the first finds the logarithm
 * of every weight and the largest of them, the second sums the colours with weights relative to
 * that largest.
 */
#include "draw/shaders/mesh_gradient_shader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vandrel {

namespace {

int channel(double v)
{
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

} // namespace

QImage renderMeshGradient(const QSize& size, const std::vector<MeshPoint>& points)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (points.empty())
        return image;
    const int w = image.width();
    const int h = image.height();
    // Allocated once and overwritten for each pixel.
    std::vector<double> exponents(points.size());
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = (y + 0.5) / h;
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w;
            // Weights in the log domain, relative to the largest, so that none underflows to 0.
            double top = -std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const MeshPoint& p = points[i];
                const double dx = u - p.position.x();
                const double dy = v - p.position.y();
                // Keeps a zero or negative spread from dividing by zero; the strength gets a tiny
                // floor for its logarithm in the same way.
                const double sigma = p.sigma > 0.0 ? p.sigma : 1e-6;
                exponents[i] = std::log(std::max(p.strength, 1e-300)) - (dx * dx + dy * dy) / (2.0 * sigma * sigma);
                top = std::max(top, exponents[i]);
            }
            double sum = 0.0, a = 0.0, r = 0.0, g = 0.0, b = 0.0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // The strongest point weighs exactly 1, so the sum cannot be 0. Exponents -1000
                // and -1001 give 1 and about 0.37, where direct exponentials would both be 0.
                const double weight = std::exp(exponents[i] - top);
                const Color& c = points[i].color;
                sum += weight;
                a += weight * c.a;
                r += weight * c.r;
                g += weight * c.g;
                b += weight * c.b;
            }
            // Colours are averaged unpremultiplied, then premultiplied to match the image format.
            line[x] = qPremultiply(qRgba(channel(r / sum), channel(g / sum), channel(b / sum), channel(a / sum)));
        }
    }
    return image;
}

} // namespace vandrel
