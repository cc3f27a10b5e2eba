#pragma once

#include "draw/common/vector_drawer.h"
#include "draw/drawables/line_drawable.h"
#include "draw/models/line_end_type.h"

namespace vandrel {

struct ArrowLineArgs {
    LineEndType beginArrowType = LineEndType::none;
    LineEndType endArrowType = LineEndType::none;
    QString name = QStringLiteral("Line");
    std::shared_ptr<StrokePainter> strokePainter = nullptr;
};

// A straight line with a mark at each end. The line runs from the node's origin along its x axis:
// its length is the width, its direction the rotation, and its height the stroke's offset from the
// outline at the last move of an end point. Line and marks are recorded once per change, opaque,
// and replayed as one layer at the stroke colour's opacity, so translucent marks do not darken
// where they overlap the line.
class ArrowLineDrawable : public LineDrawable {
public:
    static constexpr std::string_view kBeginArrowTypeKey = "ArrowLineDrawableJsonFields.beginArrowType";
    static constexpr std::string_view kEndArrowTypeKey = "ArrowLineDrawableJsonFields.endArrowType";
    // How far from the line a point still hits it.
    static constexpr double kHitTolerance = 10.0;

    explicit ArrowLineDrawable(ConstructKey key, ArrowLineArgs args = {});

    DrawableType drawableType() const override { return DrawableType::arrowLine; }

    LineEndType beginArrowType() const { return beginArrowType_.peek(); }
    void setBeginArrowType(LineEndType type) { beginArrowType_.setValue(type); }
    Observable<LineEndType>& beginArrowTypeObs() { return beginArrowType_; }
    LineEndType endArrowType() const { return endArrowType_.peek(); }
    void setEndArrowType(LineEndType type) { endArrowType_.setValue(type); }
    Observable<LineEndType>& endArrowTypeObs() { return endArrowType_; }

    // The end point in the node's frame: (width x |horizontal scale|, 0).
    Pt endPosition() const;
    // Moves the end point to a page point, the start staying; with `snapAngle` (Shift held) the
    // direction snaps to steps of 15 degrees about the start.
    void onDragEndPosition(const Pt& point, bool snapAngle = false);
    // Moves the start point to a page point, the end staying where it is in the parent.
    void onDragStartPosition(const Pt& point);

    // The recorded line and marks, and the opacity they are replayed with.
    const VectorDrawer& picture() const { return picture_; }

    void draw(DrawCanvas& canvas) override;
    void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint) override;
    // The arrow in the shadow's colour, blurred by its blur.
    void drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow) override;
    // The line and its marks with the stroke's width.
    Recto paintBounds() const override;
    // Near the line: within 10 of the segment, or within half the stroke of an end point, and
    // never more than 10 from the size frame.
    void hitTest(const Pt& point, DrawableList& results) override;
    void readJson(const JsonRecord& record) override;

protected:
    // The two end codes, then the line's keys.
    void writeFields(JsonWriter& out) const override;
    // Records the picture anew.
    void onRepaint() override;
    // The end types, then the line's keys.
    void restoreArrow(const JsonRecord& record);
    // In place of the base list: position, length, rotation, stroke (without a position), the two
    // end types.
    // The start and end points and the body that moves the whole line (kind_controls.cpp).
    std::vector<std::shared_ptr<Control>> buildControls() override;
    std::vector<std::shared_ptr<DriverBase>> buildDrivers() override;
    // How far the marks reach from an end point (0 without marks).
    double markReach() const;

private:
    Observable<LineEndType> beginArrowType_;
    Observable<LineEndType> endArrowType_;
    VectorDrawer picture_;
};

} // namespace vandrel
