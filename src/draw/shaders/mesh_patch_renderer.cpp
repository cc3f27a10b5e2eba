#include "draw/shaders/mesh_patch_renderer.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace vandrel {

namespace {

struct Vec {
    double x = 0.0;
    double y = 0.0;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double f)
{
    return {a.x * f, a.y * f};
}

// Premultiplied colour channels, 0..1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

Rgba premultiplied(const Color& c)
{
    const auto clamp = [](double v) { return static_cast<float>(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    const float a = clamp(c.a);
    return {clamp(c.r) * a, clamp(c.g) * a, clamp(c.b) * a, a};
}

Rgba mix(const Rgba& a, const Rgba& b, const Rgba& c, const Rgba& d, float u, float v)
{
    const float w00 = (1 - u) * (1 - v), w10 = u * (1 - v), w01 = (1 - u) * v, w11 = u * v;
    return {a.r * w00 + b.r * w10 + c.r * w01 + d.r * w11, a.g * w00 + b.g * w10 + c.g * w01 + d.g * w11,
            a.b * w00 + b.b * w10 + c.b * w01 + d.b * w11, a.a * w00 + b.a * w10 + c.a * w01 + d.a * w11};
}

// A premultiplied pixel; channels are held to 0..1 and the colour to the alpha.
inline QRgb toPixel(double r, double g, double b, double a)
{
    const auto byte = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    const int alpha = byte(a);
    return qRgba(std::min(byte(r), alpha), std::min(byte(g), alpha), std::min(byte(b), alpha), alpha);
}

// A cubic edge from p0 to p3 through the controls p1, p2.
struct Edge {
    Vec p0, p1, p2, p3;
    Vec at(double t) const
    {
        const double s = 1.0 - t;
        return p0 * (s * s * s) + p1 * (3.0 * s * s * t) + p2 * (3.0 * s * t * t) + p3 * (t * t * t);
    }
};

bool usable(const MeshVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Fills pixels whose centres lie in the triangle with the colours blended by barycentric weights.
//
// Corners are snapped to a grid of 1/256 pixel and the edge functions are evaluated in integers,
// so they are exact: two triangles that share an edge see the same values on it with opposite
// signs, and the top-left rule gives every pixel centre on it to exactly one of them. Each row is
// filled as one span, its ends solved from the three edge functions.
class Rasteriser {
public:
    explicit Rasteriser(QImage& image) : image_(image), w_(image.width()), h_(image.height()) {}

    void triangle(Vec a, Vec b, Vec c, const Rgba& ca, const Rgba& cb, const Rgba& cc)
    {
        const Fixed fa = snap(a), fb = snap(b), fc = snap(c);
        const std::int64_t area = edge(fa, fb, fc);
        if (area > 0)
            fill(fa, fb, fc, ca, cb, cc, area);
        else if (area < 0)
            fill(fa, fc, fb, ca, cc, cb, -area);
    }

private:
    static constexpr int kSubBits = 8;
    static constexpr std::int64_t kSub = std::int64_t{1} << kSubBits;
    // Far enough out for any bent edge that still reaches the image, small enough that every
    // product of two coordinate differences fits 64 bits.
    static constexpr double kLimit = double(std::int64_t{1} << 26);

    struct Fixed {
        std::int64_t x = 0;
        std::int64_t y = 0;
    };

    static Fixed snap(Vec v)
    {
        const auto fixed = [](double c) {
            return static_cast<std::int64_t>(std::llround(std::clamp(c * double(kSub), -kLimit, kLimit)));
        };
        return {fixed(v.x), fixed(v.y)};
    }
    static std::int64_t edge(Fixed a, Fixed b, Fixed p)
    {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }
    // In a triangle wound this way, a top edge runs right and a left edge runs up.
    static bool topLeft(Fixed a, Fixed b) { return (a.y == b.y && b.x > a.x) || b.y < a.y; }
    static std::int64_t floorDiv(std::int64_t n, std::int64_t d)
    {
        return n / d - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0);
    }

    // The first and last pixel of the row whose centres lie on the inner side of one edge:
    // w(x) = w0 + x * dx >= 0 (w0 carries the rule's bias for an edge that does not own its pixels).
    static void clip(std::int64_t w0, std::int64_t dx, std::int64_t& lo, std::int64_t& hi)
    {
        if (dx > 0)
            lo = std::max(lo, -floorDiv(w0, dx));
        else if (dx < 0)
            hi = std::min(hi, floorDiv(w0, -dx));
        else if (w0 < 0)
            hi = lo - 1;
    }

    void fill(Fixed a, Fixed b, Fixed c, const Rgba& ca, const Rgba& cb, const Rgba& cc, std::int64_t area)
    {
        // Rows whose pixel centres (y + 1/2) lie within the triangle's height.
        const std::int64_t half = kSub / 2;
        const std::int64_t top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
        const std::int64_t y0 = std::max<std::int64_t>(0, -floorDiv(half - top, kSub));
        const std::int64_t y1 = std::min<std::int64_t>(h_ - 1, floorDiv(bottom - half, kSub));
        if (y0 > y1)
            return;
        // A non-owning edge wants w > 0, that is w - 1 >= 0 in integers.
        const std::int64_t biasA = topLeft(b, c) ? 0 : -1;
        const std::int64_t biasB = topLeft(c, a) ? 0 : -1;
        const std::int64_t biasC = topLeft(a, b) ? 0 : -1;
        // Each weight is linear in the pixel, w(x + 1, y) = w(x, y) + dw/dx, and so is each colour
        // channel: both are stepped along a span.
        const std::int64_t dAx = -(c.y - b.y) * kSub, dBx = -(a.y - c.y) * kSub, dCx = -(b.y - a.y) * kSub;
        const double inverse = 1.0 / static_cast<double>(area);
        const auto step = [&](float Rgba::*ch) {
            return (ca.*ch * double(dAx) + cb.*ch * double(dBx) + cc.*ch * double(dCx)) * inverse;
        };
        const double stepR = step(&Rgba::r), stepG = step(&Rgba::g), stepB = step(&Rgba::b), stepA = step(&Rgba::a);
        for (std::int64_t y = y0; y <= y1; ++y) {
            const Fixed start{half, y * kSub + half};
            const std::int64_t wa = edge(b, c, start), wb = edge(c, a, start), wc = edge(a, b, start);
            std::int64_t lo = 0, hi = w_ - 1;
            clip(wa + biasA, dAx, lo, hi);
            clip(wb + biasB, dBx, lo, hi);
            clip(wc + biasC, dCx, lo, hi);
            if (lo > hi)
                continue;
            const double fa = double(wa + lo * dAx), fb = double(wb + lo * dBx), fc = double(wc + lo * dCx);
            double r = (ca.r * fa + cb.r * fb + cc.r * fc) * inverse;
            double g = (ca.g * fa + cb.g * fb + cc.g * fc) * inverse;
            double bl = (ca.b * fa + cb.b * fb + cc.b * fc) * inverse;
            double al = (ca.a * fa + cb.a * fb + cc.a * fc) * inverse;
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
            for (std::int64_t x = lo; x <= hi; ++x) {
                line[x] = toPixel(r, g, bl, al);
                r += stepR;
                g += stepG;
                bl += stepB;
                al += stepA;
            }
        }
    }

    QImage& image_;
    int w_;
    int h_;
};

} // namespace

bool MeshVertex::operator==(const MeshVertex& other) const
{
    const auto same = [](const std::shared_ptr<const MeshVertex>& a, const std::shared_ptr<const MeshVertex>& b) {
        return a == b || (a && b && *a == *b);
    };
    return x == other.x && y == other.y && bezier == other.bezier && same(north, other.north) &&
           same(south, other.south) && same(west, other.west) && same(east, other.east);
}

QImage renderMeshGrid(const MeshGrid& grid, const QSize& size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double sw = image.width();
    const double sh = image.height();
    const std::int64_t cols = grid.width;
    const std::int64_t rows = grid.height;

    if (cols < 2 || rows < 2) {
        image.fill(grid.backgroundColor.value_or(grid.fallbackColor).toQColor());
        return image;
    }

    // The grid's points in pixels, their colours and the controls of the edges leaving them.
    const auto index = [cols](std::int64_t i, std::int64_t j) { return static_cast<std::size_t>(j * cols + i); };
    const auto vertexAt = [&](std::int64_t i, std::int64_t j) -> const MeshVertex* {
        const std::size_t k = index(i, j);
        return k < grid.vertices.size() && usable(grid.vertices[k]) ? &grid.vertices[k] : nullptr;
    };
    const auto pointAt = [&](std::int64_t i, std::int64_t j) -> Vec {
        if (const MeshVertex* v = vertexAt(i, j))
            return {v->x * sw, v->y * sh};
        return {static_cast<double>(i) / (cols - 1) * sw, static_cast<double>(j) / (rows - 1) * sh};
    };
    const auto colorAt = [&](std::int64_t i, std::int64_t j) {
        const std::size_t k = index(i, j);
        return premultiplied(k < grid.colors.size() ? grid.colors[k] : grid.fallbackColor);
    };
    using Control = std::shared_ptr<const MeshVertex> MeshVertex::*;
    // The edge from the point (i, j) to (k, l): cubic through the first point's `out` control and
    // the second's `in` control where they are bezier points with such controls, else straight.
    const auto edgeOf = [&](std::int64_t i, std::int64_t j, Control out, std::int64_t k, std::int64_t l, Control in) {
        const Vec p0 = pointAt(i, j);
        const Vec p3 = pointAt(k, l);
        Edge e{p0, p0 + (p3 - p0) * (1.0 / 3.0), p0 + (p3 - p0) * (2.0 / 3.0), p3};
        const MeshVertex* a = vertexAt(i, j);
        if (a && a->bezier && a->*out && usable(*(a->*out)))
            e.p1 = {(a->*out)->x * sw, (a->*out)->y * sh};
        const MeshVertex* b = vertexAt(k, l);
        if (b && b->bezier && b->*in && usable(*(b->*in)))
            e.p2 = {(b->*in)->x * sw, (b->*in)->y * sh};
        return e;
    };

    // Fine enough that a bent edge looks smooth: a step of about 6 pixels across the larger cell.
    const double cellSide = std::max(sw / static_cast<double>(cols - 1), sh / static_cast<double>(rows - 1));
    const int steps = std::clamp(static_cast<int>(std::ceil(cellSide / 6.0)), 2, 64);
    const auto ease = [&](double t) { return grid.smoothColors ? t * t * (3.0 - 2.0 * t) : t; };

    Rasteriser raster(image);
    std::vector<Vec> points(static_cast<std::size_t>((steps + 1) * (steps + 1)));
    std::vector<Rgba> colours(points.size());
    for (std::int64_t j = 0; j + 1 < rows; ++j) {
        for (std::int64_t i = 0; i + 1 < cols; ++i) {
            const Edge top = edgeOf(i, j, &MeshVertex::east, i + 1, j, &MeshVertex::west);
            const Edge bottom = edgeOf(i, j + 1, &MeshVertex::east, i + 1, j + 1, &MeshVertex::west);
            const Edge left = edgeOf(i, j, &MeshVertex::south, i, j + 1, &MeshVertex::north);
            const Edge right = edgeOf(i + 1, j, &MeshVertex::south, i + 1, j + 1, &MeshVertex::north);
            const Vec c00 = top.p0, c10 = top.p3, c01 = bottom.p0, c11 = bottom.p3;
            const Rgba k00 = colorAt(i, j), k10 = colorAt(i + 1, j), k01 = colorAt(i, j + 1),
                       k11 = colorAt(i + 1, j + 1);
            for (int b = 0; b <= steps; ++b) {
                const double v = static_cast<double>(b) / steps;
                const Vec l = left.at(v), r = right.at(v);
                for (int a = 0; a <= steps; ++a) {
                    const double u = static_cast<double>(a) / steps;
                    // The Coons surface: both ruled surfaces less the bilinear one of the corners.
                    const Vec ruledU = top.at(u) * (1.0 - v) + bottom.at(u) * v;
                    const Vec ruledV = l * (1.0 - u) + r * u;
                    const Vec corners = c00 * ((1.0 - u) * (1.0 - v)) + c10 * (u * (1.0 - v)) + c01 * ((1.0 - u) * v) +
                                        c11 * (u * v);
                    const std::size_t k = static_cast<std::size_t>(b * (steps + 1) + a);
                    points[k] = ruledU + ruledV - corners;
                    colours[k] = mix(k00, k10, k01, k11, static_cast<float>(ease(u)), static_cast<float>(ease(v)));
                }
            }
            for (int b = 0; b < steps; ++b) {
                for (int a = 0; a < steps; ++a) {
                    const std::size_t p = static_cast<std::size_t>(b * (steps + 1) + a);
                    const std::size_t q = p + 1, s = p + static_cast<std::size_t>(steps + 1), t = s + 1;
                    raster.triangle(points[p], points[q], points[t], colours[p], colours[q], colours[t]);
                    raster.triangle(points[p], points[t], points[s], colours[p], colours[t], colours[s]);
                }
            }
        }
    }

    if (grid.backgroundColor) {
        QImage composed(image.size(), QImage::Format_ARGB32_Premultiplied);
        composed.fill(grid.backgroundColor->toQColor());
        QPainter painter(&composed);
        painter.drawImage(0, 0, image);
        painter.end();
        return composed;
    }
    return image;
}

const QImage& MeshPatchCache::image(const MeshGrid& grid, std::uint64_t revision, const QSize& size)
{
    const QSize bounded(std::clamp(size.width(), 1, kMaxSide), std::clamp(size.height(), 1, kMaxSide));
    if (image_.isNull() || revision != revision_ || image_.size() != bounded) {
        image_ = renderMeshGrid(grid, bounded);
        revision_ = revision;
        ++renders_;
    }
    return image_;
}

} // namespace vandrel
