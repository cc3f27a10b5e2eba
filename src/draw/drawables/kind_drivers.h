#pragma once

#include "draw/drawables/drawable_drivers.h"
#include "draw/extensions/text_align_vertical_extension.h"
#include "draw/models/draw_text.h"
#include "draw/models/line_end_type.h"

#include <cstdint>

namespace vandrel {

class ArrowLineDrawable;
class BulletDrawable;
class PolygonShapeDrawable;
class RectangleShapeDrawable;
class TextDrawable;

// The drivers the drawable kinds add to the inspector. Each refers to the node it edits (its
// owner) weakly and is always active unless said otherwise.

// A stroke painter through its owner's setter (a shape, a line, a bullet's circle). The field
// offers the stroke's position (inside, centre, outside) only for closed outlines.
class StrokePainterDriver final : public PainterDriver<StrokePainter> {
public:
    template <class Owner>
    StrokePainterDriver(const std::shared_ptr<Owner>& owner, bool offersStrokePosition)
        : PainterDriver<StrokePainter>(
              owner, [](Owner& o) { return o.strokePainter(); }, owner->strokePainterObs(),
              [](Owner& o, std::shared_ptr<StrokePainter> p) { o.setStrokePainter(std::move(p)); }),
          offersStrokePosition_(offersStrokePosition)
    {
    }

    bool offersStrokePosition() const { return offersStrokePosition_; }

private:
    bool offersStrokePosition_;
};

// The colour of a text's glyphs: the text node's fill painter.
class TextColorDriver final : public PainterDriver<FillPainter> {
public:
    explicit TextColorDriver(const std::shared_ptr<TextDrawable>& text);
};

// The style of a text, its characters kept.
class TextStyleDriver final : public Driver<DrawTextStyle> {
public:
    explicit TextStyleDriver(const std::shared_ptr<TextDrawable>& text);
    // The text value it edits.
    Observable<DrawText>* textObs() const { return text_; }

private:
    Observable<DrawText>* text_;
};

class TextAlignDriver final : public Driver<TextAlign> {
public:
    explicit TextAlignDriver(const std::shared_ptr<TextDrawable>& text);
};

class TextAlignVerticalDriver final : public Driver<TextAlignVertical> {
public:
    explicit TextAlignVerticalDriver(const std::shared_ptr<TextDrawable>& text);
};

// A bullet's number: its characters read as a decimal number (1 when they are not one); setting
// it writes the number's text, the style kept.
class BulletNumberDriver final : public Driver<std::int64_t> {
public:
    explicit BulletNumberDriver(const std::shared_ptr<BulletDrawable>& bullet);
};

class BorderRadiusDriver final : public Driver<double> {
public:
    explicit BorderRadiusDriver(const std::shared_ptr<RectangleShapeDrawable>& rectangle);
};

// The number of a polygon's vertices.
class PointsDriver final : public Driver<std::int64_t> {
public:
    explicit PointsDriver(const std::shared_ptr<PolygonShapeDrawable>& polygon);
};

// How far a polygon's even vertices reach (a star below 1): set values are held to 0 ... 1, and a
// value that is not a number becomes 1.
class PointsAngleDriver final : public Driver<double> {
public:
    explicit PointsAngleDriver(const std::shared_ptr<PolygonShapeDrawable>& polygon);
    static double clampAngle(double value);
};

// A line's length: the width, stored with the height kept (the size observable directly, then
// aspect and bounds). Active while the line has a parent.
class LengthDriver final : public Driver<double> {
public:
    explicit LengthDriver(const std::shared_ptr<ArrowLineDrawable>& line);
};

class LineEndTypeDriver : public Driver<LineEndType> {
public:
    using Driver<LineEndType>::Driver;
};

class StartLineEndTypeDriver final : public LineEndTypeDriver {
public:
    explicit StartLineEndTypeDriver(const std::shared_ptr<ArrowLineDrawable>& line);
};

class EndLineEndTypeDriver final : public LineEndTypeDriver {
public:
    explicit EndLineEndTypeDriver(const std::shared_ptr<ArrowLineDrawable>& line);
};

} // namespace vandrel
