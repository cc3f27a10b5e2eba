/*
 * Connects single properties of the drawable kinds to inspector values. Each constructor hands its
 * base a getter, the observable that reports changes and a setter, and most setters simply call
 * the node's own. The length driver instead writes the size observable itself and adds a test for
 * the values it accepts. The constructors dereference the node to reach its observable, so the
 * pointer must not be null.
 */
#include "draw/drawables/kind_drivers.h"

#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/drawables/text_drawable.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

TextColorDriver::TextColorDriver(const std::shared_ptr<TextDrawable>& text)
    : PainterDriver<FillPainter>(
          text, [](TextDrawable& t) { return t.fillPainter(); }, text->fillPainterObs(),
          [](TextDrawable& t, std::shared_ptr<FillPainter> p) { t.setFillPainter(std::move(p)); })
{
}

// The setter takes the text as it is at that moment and replaces only its style, so characters
// edited since the driver was made are kept. text_ points at the node's observable and does not
// keep the node alive.
TextStyleDriver::TextStyleDriver(const std::shared_ptr<TextDrawable>& text)
    : Driver<DrawTextStyle>(
          text, [](TextDrawable& t) { return t.text().style(); }, text->textObs(),
          [](TextDrawable& t, DrawTextStyle style) { t.setText(t.text().withStyle(std::move(style))); }),
      text_(&text->textObs())
{
}

TextAlignDriver::TextAlignDriver(const std::shared_ptr<TextDrawable>& text)
    : Driver<TextAlign>(
          text, [](TextDrawable& t) { return t.textAlign(); }, text->textAlignObs(),
          [](TextDrawable& t, TextAlign align) { t.setTextAlign(align); })
{
}

TextAlignVerticalDriver::TextAlignVerticalDriver(const std::shared_ptr<TextDrawable>& text)
    : Driver<TextAlignVertical>(
          text, [](TextDrawable& t) { return t.verticalAlignment(); }, text->verticalAlignmentObs(),
          [](TextDrawable& t, TextAlignVertical align) { t.setVerticalAlignment(align); })
{
}

// The number is read from the label's characters, so the label's text observable is the one that
// reports its changes.
BulletNumberDriver::BulletNumberDriver(const std::shared_ptr<BulletDrawable>& bullet)
    : Driver<std::int64_t>(
          bullet, [](BulletDrawable& b) { return b.number(); }, bullet->label()->textObs(),
          [](BulletDrawable& b, std::int64_t number) { b.setNumber(number); })
{
}

BorderRadiusDriver::BorderRadiusDriver(const std::shared_ptr<RectangleShapeDrawable>& rectangle)
    : Driver<double>(
          rectangle, [](RectangleShapeDrawable& r) { return r.borderRadius(); }, rectangle->borderRadiusObs(),
          [](RectangleShapeDrawable& r, double radius) { r.setBorderRadius(radius); })
{
}

// The count goes to the node as given, unlike the angle below, which is clamped first.
PointsDriver::PointsDriver(const std::shared_ptr<PolygonShapeDrawable>& polygon)
    : Driver<std::int64_t>(
          polygon, [](PolygonShapeDrawable& p) { return p.pointCount(); }, polygon->pointCountObs(),
          [](PolygonShapeDrawable& p, std::int64_t count) { p.setPointCount(count); })
{
}

double PointsAngleDriver::clampAngle(double value)
{
    // This test must come before the clamp: comparisons with NaN are false, so std::clamp would
    // hand it back unchanged. Otherwise 1.4 becomes 1.0 and -0.2 becomes 0.0.
    if (std::isnan(value))
        return 1.0;
    return std::clamp(value, 0.0, 1.0);
}

// Only set values are clamped; the getter returns what the node holds.
PointsAngleDriver::PointsAngleDriver(const std::shared_ptr<PolygonShapeDrawable>& polygon)
    : Driver<double>(
          polygon, [](PolygonShapeDrawable& p) { return p.pointAngle(); }, polygon->pointAngleObs(),
          [](PolygonShapeDrawable& p, double angle) { p.setPointAngle(clampAngle(angle)); })
{
}

LengthDriver::LengthDriver(const std::shared_ptr<ArrowLineDrawable>& line)
    : Driver<double>(
          line, [](ArrowLineDrawable& l) { return l.size().width(); }, line->sizeObs(),
          [](ArrowLineDrawable& l, double length) {
              // Setting 250 on a 100 x 8 line stores 250 x 8. The aspect and the bounds depend on
              // the size, so they are recomputed after it is stored.
              l.sizeObs().setValue(QSizeF(length, l.sizeObs().peek().height()));
              l.recalculateAspect();
              l.recalculateBounds();
          },
          whileParented(*line))
{
    // The test builds the same size as the setter, with the height kept, so what is checked is
    // what would be stored; a change to one needs the same change in the other.
    acceptOnly(line, [](ArrowLineDrawable& l, double length) {
        return l.placementFinite(l.matrix(), QSizeF(length, l.sizeObs().peek().height()));
    });
}

// Both ends share one value type, so the two final classes are what tells a start driver from an
// end driver by type.
StartLineEndTypeDriver::StartLineEndTypeDriver(const std::shared_ptr<ArrowLineDrawable>& line)
    : LineEndTypeDriver(
          line, [](ArrowLineDrawable& l) { return l.beginArrowType(); }, line->beginArrowTypeObs(),
          [](ArrowLineDrawable& l, LineEndType type) { l.setBeginArrowType(type); })
{
}

EndLineEndTypeDriver::EndLineEndTypeDriver(const std::shared_ptr<ArrowLineDrawable>& line)
    : LineEndTypeDriver(
          line, [](ArrowLineDrawable& l) { return l.endArrowType(); }, line->endArrowTypeObs(),
          [](ArrowLineDrawable& l, LineEndType type) { l.setEndArrowType(type); })
{
}

} // namespace vandrel
