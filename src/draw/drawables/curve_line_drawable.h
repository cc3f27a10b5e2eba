#pragma once

#include "draw/common/bezier.h"
#include "draw/drawables/line_drawable.h"

#include <QPainterPath>

namespace vandrel {

// An open curve of cubic segments, stroked and never filled, kept in the node's frame with its
// bounding box starting at (0, 0): the node's size is the box's and its position is where the box's
// corner lies in the parent. The bezier and the pen lines differ in how they follow their segments.
class CurveLineDrawable : public LineDrawable {
public:
    // A document's curve keeps at most this many segments.
    static constexpr std::size_t kMaxSegments = 100000;
    // How far from the curve a point still hits it, whatever the stroke's width.
    static constexpr double kHitTolerance = 10.0;

    CurveLineDrawable(ConstructKey key, QString name, std::shared_ptr<StrokePainter> strokePainter);

    Bezier& bezier() { return bezier_; }
    const Bezier& bezier() const { return bezier_; }
    const std::vector<CubicBezierSegment>& segments() const { return bezier_.segments().peek(); }
    // The path as of the last rebuild.
    const QPainterPath& path() const { return path_; }

    void draw(DrawCanvas& canvas) override;
    void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint) override;
    // The curve in the shadow's colour as the thinnest line, blurred by the shadow's blur.
    void drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow) override;
    // The curve and the frame, grown by the stroke.
    Recto paintBounds() const override;
    // Within 10 of a segment's curve (and of the frame).
    void hitTest(const Pt& point, DrawableList& results) override;

    // The "segments" list: at most kMaxSegments of them, those with a point that is not finite
    // left out.
    static std::vector<CubicBezierSegment> segmentsFromJson(const JsonRecord& record);

protected:
    // "segments", then the line's keys.
    void writeFields(JsonWriter& out) const override;
    // Builds the path from the segments: cubic pieces, or straight ones for segments whose
    // controls sit on their end points when `straightWhenFlat`.
    void rebuildPath(bool straightWhenFlat);
    // Rebuilds the path, then moves the segments so its box starts at (0, 0), keeping the curve where it is in the
    // parent (the corner is carried through the matrix's turn, scale and mirror), and takes the
    // box's size without scaling anything. Nothing for a box that is not finite.
    void reanchor(bool straightWhenFlat);

private:
    Bezier bezier_;
    QPainterPath path_;
};

} // namespace vandrel
