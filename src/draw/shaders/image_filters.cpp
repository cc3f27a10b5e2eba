/*
 * Blurs by running sums, so the cost per pixel does not grow with the radius. The pixels are
 * copied into a tightly packed buffer, averaged along the rows and then down the columns while two
 * buffers trade places, and copied back.
 */
#include "draw/shaders/image_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vandrel {

namespace {

constexpr int kPasses = 3;

// Box widths whose three passes together have the variance of the Gaussian.
std::array<int, kPasses> boxRadii(double sigma)
{
    // For sigma 2 the ideal width is sqrt(17), about 4.12, so the odd widths around it are 3 and
    // 5. The count m rounds from 1.5 to 2, giving widths 3, 3, 5 and radii 1, 1, 2.
    const double n = kPasses;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // An odd width keeps the box centred on its pixel and makes the radius a whole number.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) /
                                (-4.0 * lower - 4.0));
    std::array<int, kPasses> radii{};
    for (int i = 0; i < kPasses; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// Sums of the four bytes of a pixel under a sliding box. They are unsigned, so only a pixel added
// earlier may be subtracted.
struct Channels {
    std::uint64_t c[4] = {0, 0, 0, 0};
    void add(std::uint32_t p)
    {
        c[0] += p & 0xFF;
        c[1] += (p >> 8) & 0xFF;
        c[2] += (p >> 16) & 0xFF;
        c[3] += p >> 24;
    }
    void sub(std::uint32_t p)
    {
        c[0] -= p & 0xFF;
        c[1] -= (p >> 8) & 0xFF;
        c[2] -= (p >> 16) & 0xFF;
        c[3] -= p >> 24;
    }
};

// Fixed-point division by the box width, rounded: (value * mul + half) >> 24.
inline std::uint32_t divide(std::uint64_t value, std::uint64_t mul)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>((value * mul + (std::uint64_t(1) << 23)) >> 24, 255));
}

inline std::uint32_t pack(const std::uint64_t* c, std::uint64_t mul)
{
    return divide(c[0], mul) | divide(c[1], mul) << 8 | divide(c[2], mul) << 16 | divide(c[3], mul) << 24;
}

// For r = 1 the width is 3 and the factor 5592405; a full sum of 765 then comes back as 255.
inline std::uint64_t reciprocal(int r)
{
    const auto d = static_cast<std::uint64_t>(2 * r + 1);
    return ((std::uint64_t(1) << 24) + d / 2) / d;
}

// One box pass along each row, from src into dst (both w x h, tightly packed).
void boxRows(const std::uint32_t* src, std::uint32_t* dst, int w, int h, int r)
{
    // The divisor stays the full width at the borders too, which is how the outside counts as
    // transparent: with r = 1, an edge pixel of an opaque row gets 510 / 3 = 170.
    const std::uint64_t mul = reciprocal(r);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = src + static_cast<std::ptrdiff_t>(y) * w;
        std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * w;
        Channels acc;
        for (int x = 0; x <= std::min(r, w - 1); ++x)
            acc.add(in[x]);
        for (int x = 0; x < w; ++x) {
            out[x] = pack(acc.c, mul);
            // The pixel is written before the box moves on. For x + 1, the pixel at x + r + 1
            // enters and the one at x - r leaves, each only if inside the row.
            if (x + r + 1 < w)
                acc.add(in[x + r + 1]);
            if (x - r >= 0)
                acc.sub(in[x - r]);
        }
    }
}

// One box pass down the columns, a whole row of running sums at a time (cache friendly).
void boxColumns(const std::uint32_t* src, std::uint32_t* dst, int w, int h, int r, std::vector<Channels>& acc)
{
    const std::uint64_t mul = reciprocal(r);
    // Resets the sums for this pass while letting the passes share one allocation.
    acc.assign(static_cast<std::size_t>(w), Channels{});
    auto row = [&](int y) { return src + static_cast<std::ptrdiff_t>(y) * w; };
    for (int y = 0; y <= std::min(r, h - 1); ++y) {
        const std::uint32_t* in = row(y);
        for (int x = 0; x < w; ++x)
            acc[x].add(in[x]);
    }
    for (int y = 0; y < h; ++y) {
        std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = pack(acc[x].c, mul);
        if (y + r + 1 < h) {
            const std::uint32_t* in = row(y + r + 1);
            for (int x = 0; x < w; ++x)
                acc[x].add(in[x]);
        }
        if (y - r >= 0) {
            const std::uint32_t* in = row(y - r);
            for (int x = 0; x < w; ++x)
                acc[x].sub(in[x]);
        }
    }
}

} // namespace

int blurReach(double sigma)
{
    // Written as a negation so that NaN is caught as well. A sigma of 2.5 reaches 8 pixels.
    if (!(sigma > 0.0) || !std::isfinite(sigma))
        return 0;
    return static_cast<int>(std::ceil(3.0 * sigma));
}

void gaussianBlur(QImage& image, double sigma)
{
    if (!(sigma > 0.0) || !std::isfinite(sigma) || image.isNull())
        return;
    // Averaging needs premultiplied channels, or the colour of transparent pixels would bleed into
    // their neighbours.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const auto radii = boxRadii(sigma);

    std::vector<std::uint32_t> a(static_cast<std::size_t>(w) * h);
    std::vector<std::uint32_t> b(a.size());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(line, line + w, a.begin() + static_cast<std::ptrdiff_t>(y) * w);
    }
    for (int r : radii) {
        // A small sigma gives radii of 0, as 0.3 gives 0, 0, 1; such a pass would only copy the
        // pixels.
        if (r <= 0)
            continue;
        boxRows(a.data(), b.data(), w, h, r);
        // After each swap a holds the latest result, so the next pass and the final copy can read
        // from it.
        a.swap(b);
    }
    std::vector<Channels> acc;
    for (int r : radii) {
        if (r <= 0)
            continue;
        boxColumns(a.data(), b.data(), w, h, r, acc);
        a.swap(b);
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::copy(a.begin() + static_cast<std::ptrdiff_t>(y) * w, a.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                  line);
    }
}

} // namespace vandrel
