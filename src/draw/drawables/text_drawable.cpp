/*
 * Lays text out as a block of lines and paints it. A repaint goes through onRepaint to layOut,
 * which builds the lines from the text, the alignment and the fill's paint; drawing, hover lines,
 * shadow and hit testing then use that block, shifted by placement. Size and layout depend on each
 * other: a box positive both ways sets the reported size, otherwise the last layout does.
 */
#include "draw/drawables/text_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/color_brush.h"
#include "draw/models/draw_effect.h"
#include "draw/models/off_thread_read.h"
#include "draw/models/painter.h"
#include "draw/models/value_json.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// Applied before the base class gets the arguments, so Drawable is not handed a null painter from
// here.
std::shared_ptr<FillPainter> blackUnlessGiven(std::shared_ptr<FillPainter> painter)
{
    return painter ? std::move(painter) : std::make_shared<FillPainter>(std::make_shared<ColorBrush>());
}

} // namespace

TextDrawable::TextDrawable(ConstructKey key, TextArgs args)
    : Drawable(key, DrawableArgs{.fillPainter = blackUnlessGiven(std::move(args.fillPainter)),
                                 .name = QStringLiteral("Text"),
                                 .position = args.position,
                                 .size = args.size}),
      text_(args.text.value_or(DrawText())), verticalAlignment_(args.alignment), textAlign_(args.textAlign)
{
    repaintObs().attachObservable(text_);
    repaintObs().attachObservable(verticalAlignment_);
    repaintObs().attachObservable(textAlign_);
    // The hover underlines are drawn from the laid-out lines, so whatever moves those lines has to
    // refresh the hover as well.
    hoverRepaintObs().attachObservable(text_);
    hoverRepaintObs().attachObservable(verticalAlignment_);
    hoverRepaintObs().attachObservable(textAlign_);
}

bool TextDrawable::sizedByItsBox() const
{
    const QSizeF stored = storedSize();
    return stored.width() > 0.0 && stored.height() > 0.0;
}

QSizeF TextDrawable::size() const
{
    return sizedByItsBox() ? storedSize() : textRect_.size();
}

void TextDrawable::onRepaint()
{
    Drawable::onRepaint();
    // Read away from the windows' thread: laid out once shown on it, since fonts and text layouts
    // belong to the thread that makes them. Until then the text has no lines (and a box sized by
    // them no size).
    if (OffThreadRead* read = OffThreadRead::current(); read && read->awayFromWindows()) {
        // One hold is enough for a read: later repaints find the flag set, and the single held
        // layout uses the values current when it runs.
        if (!layoutHeld_) {
            layoutHeld_ = true;
            read->hold(
                lifeToken(),
                [this] {
                    // A layout that has run in the meantime has cleared the flag, so the held one
                    // has nothing left to do.
                    if (layoutHeld_)
                        layOut();
                },
                [this] { return !sizedByItsBox(); });
        }
        return;
    }
    layOut();
}

void TextDrawable::layOut()
{
    layoutHeld_ = false;
    const QSizeF stored = storedSize();
    const QSizeF reported = size();
    const Paint* foreground = fillPainter()->getPaint(reported);
    const bool wraps = stored.width() != 0.0;
    block_.layout(text_.peek(), textAlign_.peek(), wraps ? std::optional<double>(reported.width()) : std::nullopt,
                  foreground);
    const QSizeF laid = block_.size();
    // Each axis comes from the reported size where the stored one is not 0, else from the laid-out
    // text. A stored 200 x 50 gives 200 x 50 whatever the text measures; a stored 0 x 0 with a
    // block of 120 x 18 gives 120 x 18.
    textRect_ = Recto::fromLTWH(0.0, 0.0, wraps ? reported.width() : laid.width(),
                                stored.height() != 0.0 ? reported.height() : laid.height());
    // A box positive both ways hides textRect_ from size(), so a new layout changes the reported
    // size just in the other case.
    if (!sizedByItsBox())
        recalculateBounds();
}

QPointF TextDrawable::placement() const
{
    const double boxHeight = size().height();
    const double y = verticalAlignment_.peek().y();
    // Maps y from -1 (top) to 1 (bottom) onto the free height. A box 100 high with a block 40 high
    // gives 0 for y = -1, 30 for 0 and 60 for 1. A block taller than its box gives a negative
    // offset unless aligned to the top.
    return {0.0, (boxHeight - block_.size().height()) * (y + 1.0) / 2.0};
}

void TextDrawable::draw(DrawCanvas& canvas)
{
    block_.draw(canvas.painter(), placement());
}

void TextDrawable::drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint)
{
    const QPointF at = placement();
    const double sx = scale.x();
    const double sy = scale.y();
    QPainterPath underlines;
    for (const TextLineMetrics& line : block_.lines()) {
        // Half the stroke width moves the line's centre below the baseline. With an offset of 10,
        // a baseline of 12, a stroke width of 2 and a vertical scale of 2, y is 20 + 26 = 46.
        const double y = at.y() * sy + (line.baseline + paint.strokeWidth / 2.0) * sy;
        underlines.moveTo(at.x() * sx + line.left * sx, y);
        underlines.lineTo(at.x() * sx + (line.left + line.width) * sx, y);
    }
    canvas.drawPath(underlines, paint);
}

void TextDrawable::drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow)
{
    // The glyphs go into a layer with their usual fill and take the shadow's colour there. The
    // tint must come before restore, which ends the layer.
    canvas.saveLayer({1.0, QPainter::CompositionMode_SourceOver, shadow.blur()}, paintBounds().toQRectF());
    block_.draw(canvas.painter(), placement());
    canvas.tintLayer(shadow.color().toQColor());
    canvas.restore();
}

Recto TextDrawable::paintBounds() const
{
    const QSizeF laid = block_.size();
    const QRectF block(placement(), laid);
    // Glyphs may rise above and sink below their line boxes (a line height under the font's own),
    // and italics and overlines lean out of them.
    const double fontSize = text_.peek().style().fontSize();
    // A font size of 20 gives a margin of 32. A size that is not finite falls back to 2, and the
    // absolute value keeps a negative size from shrinking the bounds.
    const double margin = std::isfinite(fontSize) ? std::abs(fontSize) * 1.5 + 2.0 : 2.0;
    return Recto::fromRect(bounds().toQRectF().united(block).adjusted(-margin, -margin, margin, margin));
}

void TextDrawable::hitTest(const Pt& point, DrawableList& results)
{
    if (!visible() || locked())
        return;
    const Pt local = matrix().invertTransformPoint(point) + anchorOffset();
    const auto& kids = children().peek();
    // Children are tested from last to first and before the node itself, so their hits come ahead
    // of it in the results.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        (*it)->hitTest(local, results);
    if (!parent())
        return;
    const QPointF at = placement();
    for (const TextLineMetrics& line : block_.lines()) {
        const double left = at.x() + line.left;
        const double top = at.y() + line.baseline - line.ascent;
        // The descent is left out, and the bottom edge itself does not hit: an offset of 0, a
        // baseline of 16 and an ascent of 12 accept y from 4 up to, but not including, 16.
        const double bottom = at.y() + line.baseline;
        if (local.x() >= left && local.x() < left + line.width && local.y() >= top && local.y() < bottom) {
            results.push_back(shared_from_this());
            // Stops at the first line hit, so the node adds itself once at most.
            return;
        }
    }
}

std::vector<std::shared_ptr<DriverBase>> TextDrawable::buildDrivers()
{
    auto list = Drawable::buildDrivers();
    std::erase_if(list, [](const std::shared_ptr<DriverBase>& d) { return dynamic_cast<FillPainterDriver*>(d.get()); });
    const auto text = self<TextDrawable>();
    list.push_back(std::make_shared<TextColorDriver>(text));
    list.push_back(std::make_shared<TextStyleDriver>(text));
    list.push_back(std::make_shared<TextAlignDriver>(text));
    list.push_back(std::make_shared<TextAlignVerticalDriver>(text));
    return list;
}

void TextDrawable::writeFields(JsonWriter& out) const
{
    out.key("text");
    text_.peek().writeJson(out);
    out.key("textAlign");
    writeEnum(out, textAlign_.peek());
    out.key("textVAlign");
    writeTextAlignVertical(out, verticalAlignment_.peek());
    Drawable::writeFields(out);
}

void TextDrawable::readJson(const JsonRecord& record)
{
    text_.setValue(DrawText::fromJson(record.getMapOrEmpty("text")));
    textAlign_.setValue(enumField(record, "textAlign", TextAlign::left));
    verticalAlignment_.setValue(textAlignVerticalFromJson(record.getMapOrEmpty("textVAlign")));
    Drawable::readJson(record);
}

} // namespace vandrel
