/*
 * Adds a length label to an arrow line. A recalculation of the aspect rewrites the label's
 * characters and, if the stroke's brush has changed, its fill. Drawing and paint bounds both place
 * the label through labelFrame(), so the two agree. The label is not a child node, so its
 * repaints, drawing, disposal and record are all passed on by hand here.
 */
#include "draw/drawables/measure_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/painter.h"

#include <cmath>
#include <numbers>

namespace vandrel {

MeasureDrawable::MeasureDrawable(ConstructKey key, MeasureArgs args)
    : ArrowLineDrawable(key, ArrowLineArgs{LineEndType::edge, LineEndType::edge, QStringLiteral("Measure"),
                                           std::move(args.strokePainter)}),
      label_(make<TextDrawable>(TextArgs{.text = DrawText(QStringLiteral("0px"), args.textStyle)}))
{
    repaintObs().attachObservable(label_->repaintObs());
}

double MeasureDrawable::length() const
{
    const Pt end = endPosition();
    return std::hypot(end.x(), end.y());
}

QString MeasureDrawable::lengthText(double length)
{
    const double rounded = std::round(length);
    // Tested after rounding: 149.5 gives "150px", while an infinite or NaN length gives "0px".
    return (std::isfinite(rounded) ? QString::number(rounded, 'f', 0) : QStringLiteral("0")) + QStringLiteral("px");
}

std::string MeasureDrawable::strokeBrushText() const
{
    JsonWriter out;
    strokePainter()->brush()->writeJson(out);
    return out.take();
}

void MeasureDrawable::recalculateAspect()
{
    ArrowLineDrawable::recalculateAspect();
    label_->setText(label_->text().withText(lengthText(length())));
    std::string source = strokeBrushText();
    // Brushes are compared by their written record, so an edit inside the same brush object counts
    // too. The label gets a clone, not the stroke's own brush.
    if (source != labelBrushSource_) {
        label_->setFillPainter(std::make_shared<FillPainter>(strokePainter()->brush()->clone()));
        labelBrushSource_ = std::move(source);
    }
}

QTransform MeasureDrawable::labelFrame() const
{
    const Pts s = scale();
    QTransform frame;
    frame.translate(endPosition().x() / 2.0, 0.0);
    // A mirrored node would mirror its text; a second flip on the same axis cancels that.
    frame.scale(s.x() < 0.0 ? -1.0 : 1.0, s.y() < 0.0 ? -1.0 : 1.0);
    // Past a quarter turn the text would stand on its head, so it gets another half turn, which
    // also moves it to the side that is then above the line.
    if (std::abs(rotation()) > std::numbers::pi / 2.0)
        frame.rotateRadians(std::numbers::pi);
    const QSizeF labelSize = label_->size();
    // Applied to the label's points first, before the turn and flips. A 40 by 12 label on a stroke
    // of width 2 moves by (-20, -14): it spans y -14 to -2, one unit clear of the stroke's edge at
    // -1.
    frame.translate(-labelSize.width() / 2.0, -strokePainter()->drawnWidth() / 2.0 - labelSize.height() - 1.0);
    return frame;
}

QRectF MeasureDrawable::labelRect() const
{
    return labelFrame().mapRect(QRectF(QPointF(), label_->size()));
}

void MeasureDrawable::draw(DrawCanvas& canvas)
{
    ArrowLineDrawable::draw(canvas);
    canvas.save();
    canvas.concat(labelFrame());
    label_->draw(canvas);
    canvas.restore();
}

Recto MeasureDrawable::paintBounds() const
{
    const QRectF labelInk = labelFrame().mapRect(label_->paintBounds().toQRectF());
    return Recto::fromRect(ArrowLineDrawable::paintBounds().toQRectF().united(labelInk));
}

void MeasureDrawable::dispose()
{
    label_->dispose();
    ArrowLineDrawable::dispose();
}

std::vector<std::shared_ptr<DriverBase>> MeasureDrawable::buildDrivers()
{
    auto list = ArrowLineDrawable::buildDrivers();
    list.push_back(std::make_shared<TextColorDriver>(label_));
    list.push_back(std::make_shared<TextStyleDriver>(label_));
    return list;
}

void MeasureDrawable::writeFields(JsonWriter& out) const
{
    out.key("text");
    label_->writeJson(out);
    ArrowLineDrawable::writeFields(out);
}

void MeasureDrawable::readJson(const JsonRecord& record)
{
    label_->readJson(record.getMapOrEmpty("text"));
    // Must come before the brush record is taken below: otherwise a brush changed by this restore
    // would look new to the next recalculateAspect(), which would replace the label's loaded fill.
    restoreArrow(record);
    // The label's stored fill is the user's until the stroke's brush changes.
    labelBrushSource_ = strokeBrushText();
}

} // namespace vandrel
