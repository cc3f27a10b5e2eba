#pragma once

#include "entities/color.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

// One point of a mesh gradient's grid, in the unit square of the painted box ((0, 0) top-left).
// A bezier point may carry control points that bend the edges leaving it: north (up), south
// (down), west (left) and east (right); each is itself a point (its own controls play no part in
// the drawing).
struct MeshVertex {
    MeshVertex() = default;
    MeshVertex(double px, double py) : x(px), y(py) {}

    double x = 0.0;
    double y = 0.0;
    bool bezier = false;
    std::shared_ptr<const MeshVertex> north;
    std::shared_ptr<const MeshVertex> south;
    std::shared_ptr<const MeshVertex> west;
    std::shared_ptr<const MeshVertex> east;

    bool operator==(const MeshVertex& other) const;
};

// A grid of width x height coloured points, row by row from the top-left. A point without a
// vertex sits at its place in an even lattice; one without a colour takes the fallback colour.
struct MeshGrid {
    std::int64_t width = 2;
    std::int64_t height = 2;
    std::vector<MeshVertex> vertices;
    std::vector<Color> colors;
    std::optional<Color> backgroundColor;
    Color fallbackColor = Color::black();
    // Colours eased across each cell (smoothstep) instead of blended straight (bilinear).
    bool smoothColors = true;
};

// Renders the grid into an ARGB32-premultiplied image of `size` pixels that covers the unit
// square: each cell is a Coons patch over its four edges (straight, or cubic where a bezier point
// gives controls), tessellated into triangles that are filled with their corners' colours
// blended by barycentric weights, over the background colour when there is one. A grid of fewer
// than two points either way has no cells: it shows the background (or the fallback colour).
QImage renderMeshGrid(const MeshGrid& grid, const QSize& size);

// The grid's image at the size a paint asks for, kept until the size or the grid's revision
// changes.
class MeshPatchCache {
public:
    // Sides past this are rendered at this size and scaled up: the colours are smooth, and the
    // rounded corners are cut at the device's resolution anyway.
    static constexpr int kMaxSide = 1024;

    const QImage& image(const MeshGrid& grid, std::uint64_t revision, const QSize& size);
    // How often a new image was rendered (for tests and benchmarks).
    int renderCount() const { return renders_; }

private:
    QImage image_;
    std::uint64_t revision_ = 0;
    int renders_ = 0;
};

} // namespace vandrel
