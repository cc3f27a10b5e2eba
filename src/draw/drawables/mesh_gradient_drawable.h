#pragma once

#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/shaders/mesh_patch_renderer.h"

namespace vandrel {

// A rectangle filled with a mesh gradient: a grid of coloured points whose colours blend across the
// box, its cells bent where points carry bezier controls. It has the rectangle's size, transform,
// corner radius (which clips the mesh) and keys; its fill and stroke painters are not drawn. The
// mesh is read with the node and never edited; the rendered image is kept per size.
class MeshGradientDrawable : public RectangleShapeDrawable {
public:
    // A document's grid has at most this many points either way, and its lists at most as many
    // entries as the largest grid.
    static constexpr std::int64_t kMaxGridSide = 64;
    static constexpr std::size_t kMaxPoints = kMaxGridSide * kMaxGridSide;

    explicit MeshGradientDrawable(ConstructKey key);

    DrawableType drawableType() const override { return DrawableType::meshGradient; }

    const MeshGrid& grid() const { return grid_; }
    // Replaces the mesh (it repaints).
    void setGrid(MeshGrid grid);

    // The point's record: "x", "y", and for a bezier point "type" "bezier" and its four controls
    // (null where there is none).
    static void writeVertex(JsonWriter& out, const MeshVertex& vertex);
    // "x" and "y" (default 0); "type" "bezier" makes a bezier point whose controls are read the
    // same way. None for a point whose coordinates are not finite.
    static std::optional<MeshVertex> vertexFromJson(const JsonRecord& record);
    static std::optional<MeshVertex> vertexFromJson(const JsonMap& map);

    // The mesh in the box, clipped to the rounded corners when the radius is above 0.
    void draw(DrawCanvas& canvas) override;
    Recto paintBounds() const override { return bounds(); }
    void readJson(const JsonRecord& record) override;

    const MeshPatchCache& cache() const { return cache_; }

protected:
    // "width", "height", "colors", "vertices", "backgroundColor", "fallbackColor", "smoothColors",
    // then the rectangle's keys.
    void writeFields(JsonWriter& out) const override;

private:
    MeshGrid grid_;
    std::uint64_t revision_ = 1;
    MeshPatchCache cache_;
};

} // namespace vandrel
