/*
 * Draws one colour pick: a ring at the picked point and a label with a swatch, the format's name
 * and the colour as text. Changes of the item or of the shared colour format start the animations
 * needed and are reported to the host, which then asks for bounds and painting. Geometry is not
 * cached but computed from the time passed in, so bounds, hit testing and painting agree when
 * given the same time. Positions are in screenshot pixels.
 */
#include "presentation/screens/capture/widget/color_crop_item_drawer.h"

#include "presentation/screens/capture/widget/capture_paint.h"

#include "entities/screenshot.h"
#include "presentation/common/color_format.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <cmath>

namespace vandrel {

namespace {

constexpr int kSlideMs = 250;
// The insets and the gap are used as they stand, in screenshot pixels; the swatch and the fonts
// are multiplied by the ratio.
constexpr double kContentInsetX = 4.0;
constexpr double kContentInsetY = 5.0;
constexpr double kCellGap = 2.0;
constexpr double kTextInsetX = 2.0;
constexpr double kTextInsetY = 1.0;
const QColor kTextHoverColor(255, 255, 255, 26);


QPointF fractionOf(LabelAlignment alignment)
{
    // Gives the label's top-left corner relative to the point, as a fraction of the label's size.
    // Alignment -1 gives -1, wholly left of or above the point; 0 gives -0.5, centred; 1 gives 0,
    // wholly right or below.
    return QPointF(alignment.x * 0.5 - 0.5, alignment.y * 0.5 - 0.5);
}

} // namespace

ColorCropItemDrawer::ColorCropItemDrawer(CaptureLayerHost& host, std::shared_ptr<ColorCropItem> item,
                                         std::shared_ptr<const Screenshot> screenshot, const ColorCropItemTheme& theme,
                                         Observable<ColorFormatType>& colorFormat)
    : CaptureLayer(host), item_(std::move(item)), screenshot_(std::move(screenshot)), theme_(theme),
      colorFormat_(colorFormat), snap_(theme.snapDurationMs, Curve::easeOutCubic, 1.0),
      active_(theme.activeDurationMs, Curve::easeInOut, 1.0), fade_(theme.removeDurationMs, host.now()),
      slide_(kSlideMs, Curve::easeInOutCubic, 1.0), alignment_(item_->alignment()), slideFrom_(fractionOf(alignment_))
{
    item_->addListener(VoidCallback::bind<&ColorCropItemDrawer::onControlChanged>(this));
    colorFormat_.addListener(VoidCallback::bind<&ColorCropItemDrawer::onFormatChanged>(this));
    // Takes over the item's present state and makes the first report, which the canvas relies on
    // to record and paint this view.
    onControlChanged();
}

ColorCropItemDrawer::~ColorCropItemDrawer()
{
    // The item and the format can outlive this view, and a later notice would reach a destroyed
    // object.
    item_->removeListener(VoidCallback::bind<&ColorCropItemDrawer::onControlChanged>(this));
    colorFormat_.removeListener(VoidCallback::bind<&ColorCropItemDrawer::onFormatChanged>(this));
}

// Compares the item with the state last seen, so a notice that changes none of these flags
// restarts no animation.
void ColorCropItemDrawer::onControlChanged()
{
    const std::int64_t now = host().now();
    const bool active = item_->active();
    if (active != isActive_) {
        isActive_ = active;
        if (active)
            snap_.restart(now);
        else if (!isHover_)
            active_.reverse(now);
    }
    const bool hover = item_->control().hover();
    if (hover != isHover_) {
        isHover_ = hover;
        if (hover)
            active_.forward(now);
        else if (!isActive_)
            active_.reverse(now);
    }
    if (item_->alignment() != alignment_) {
        // Slides from wherever the label is now.
        slideFrom_ = shift(now);
        // Updated only after shift() has used the old alignment and slide. A label caught halfway
        // from -1 to 0 starts again from -0.5 instead of jumping.
        alignment_ = item_->alignment();
        slide_.restart(now);
    }
    fade_.itemChanged(*item_, now);
    // Reported even when no animation started, since the point itself may have moved.
    changed();
}

void ColorCropItemDrawer::onFormatChanged()
{
    // Another format changes the text's width and so the label's size; the host repaints both the
    // old and the new extent.
    changed();
}

bool ColorCropItemDrawer::isAnimating(std::int64_t now) const
{
    return snap_.isAnimating(now) || active_.isAnimating(now) || fade_.isAnimating(now) || slide_.isAnimating(now);
}

Color ColorCropItemDrawer::pickedColor(std::int64_t now) const
{
    // The colour is read where the ring is shown at this time, so it changes along with a moving
    // ring. Flooring maps 12.9 to pixel 12 and -0.5 to -1, where a plain cast would give 0. Where
    // the screenshot has no pixel the colour is transparent.
    const QPointF p = displayedPoint(now);
    return screenshot_->colorAt(static_cast<std::int64_t>(std::floor(p.x())), static_cast<std::int64_t>(std::floor(p.y())))
        .value_or(Color::transparent());
}

QString ColorCropItemDrawer::colorText(std::int64_t now) const
{
    return ColorFormat::of(colorFormat_.peek()).toText(pickedColor(now));
}

QFont ColorCropItemDrawer::font(const TextStyle& style) const
{
    return scaledFont(style, host().ratio());
}

// Measures the texts and places the three cells relative to the label's top-left corner; labelRect
// adds the position.
ColorCropItemDrawer::Layout ColorCropItemDrawer::layout(std::int64_t now) const
{
    const double ratio = host().ratio();
    const QFont captionFont = font(theme_.captionStyle);
    const QFont valueFont = font(theme_.valueStyle);
    const QString name = QString::fromUtf8(shortLabel(colorFormat_.peek()));
    const QSizeF nameText(QFontMetricsF(captionFont).horizontalAdvance(name),
                          lineHeight(theme_.captionStyle, ratio));
    const QSizeF valueText(QFontMetricsF(valueFont).horizontalAdvance(colorText(now)),
                           lineHeight(theme_.valueStyle, ratio));
    const double swatchSide = theme_.swatchSize * ratio;
    const QSizeF swatchCell(swatchSide + 2 * kTextInsetX, swatchSide + 2 * kTextInsetY);
    const QSizeF nameCell(nameText.width() + 2 * kTextInsetX, nameText.height() + 2 * kTextInsetY);
    const QSizeF valueCell(valueText.width() + 2 * kTextInsetX, valueText.height() + 2 * kTextInsetY);
    const double rowHeight = std::max({swatchCell.height(), nameCell.height(), valueCell.height()});
    // The only gap is between the swatch and the texts; the name and value cells touch, parted by
    // their own insets.
    const double rowWidth = swatchCell.width() + kCellGap + nameCell.width() + valueCell.width();

    Layout result;
    result.size = QSizeF(rowWidth + 2 * kContentInsetX, rowHeight + 2 * kContentInsetY);
    const auto centred = [&](double x, const QSizeF& cell) {
        return QRectF(x, kContentInsetY + (rowHeight - cell.height()) / 2, cell.width(), cell.height());
    };
    // Right to left beside and under the point, so the swatch lies at the end away from it.
    const bool rightToLeft = alignment_.x >= 0;
    double x = kContentInsetX;
    // With cells 16, 30 and 60 wide the row is 108 and the label 116. Here the name starts at 4,
    // the value at 34 and the swatch at 96, ending at 112; the other order puts the swatch at 4,
    // the name at 22 and the value at 52, also ending at 112.
    if (rightToLeft) {
        result.name = centred(x, nameCell);
        result.value = centred(x + nameCell.width(), valueCell);
        result.swatch = centred(x + nameCell.width() + valueCell.width() + kCellGap, swatchCell);
    } else {
        result.swatch = centred(x, swatchCell);
        result.name = centred(x + swatchCell.width() + kCellGap, nameCell);
        result.value = centred(x + swatchCell.width() + kCellGap + nameCell.width(), valueCell);
    }
    return result;
}

QPointF ColorCropItemDrawer::shift(std::int64_t now) const
{
    const QPointF to = fractionOf(alignment_);
    // Blends the start and the target by the slide's progress: from 0 to -1 at 0.25 gives -0.25.
    return slideFrom_ + (to - slideFrom_) * slide_.value(now);
}

QRectF ColorCropItemDrawer::labelRect(std::int64_t now) const
{
    const QSizeF size = layout(now).size;
    const QPointF point = displayedPoint(now);
    const QPointF fraction = shift(now);
    // With the point at x = 200 and a label 116 wide, fraction -1 puts the left edge at 84 and the
    // right edge on the point, while 0 puts the left edge on it.
    return QRectF(point.x() + fraction.x() * size.width(), point.y() + fraction.y() * size.height(), size.width(),
                  size.height());
}

QRectF ColorCropItemDrawer::colorTextRect(std::int64_t now) const
{
    const Layout l = layout(now);
    return l.value.translated(labelRect(now).topLeft());
}

ColorCropItemDrawer::Hit ColorCropItemDrawer::hitTest(const QPointF& position, std::int64_t now) const
{
    // A removed item may still be fading out, but it no longer takes the pointer.
    if (item_->isRemoved())
        return Hit::none;
    // Left and top edges inside, right and bottom outside.
    const auto contains = [&position](const QRectF& r) {
        return position.x() >= r.left() && position.x() < r.right() && position.y() >= r.top() && position.y() < r.bottom();
    };
    if (!contains(labelRect(now)))
        return Hit::none;
    return contains(colorTextRect(now)) ? Hit::colorText : Hit::label;
}

void ColorCropItemDrawer::setTextHovered(bool hovered)
{
    // The canvas calls this on every move over the label, so an unchanged state must not cause a
    // repaint.
    if (textHovered_ == hovered)
        return;
    textHovered_ = hovered;
    changed();
}

QRegion ColorCropItemDrawer::bounds(std::int64_t now) const
{
    const QPointF point = displayedPoint(now);
    // Half the ring, half its stroke and 2 spare pixels for smoothed edges: a diameter of 20 with
    // a stroke of 4 reaches 14 from the point. Anything painted outside these bounds would leave
    // traces when the view moves.
    const double reach = ringDiameter(now) / 2 + theme_.ringWidth / 2 + 2;
    QRegion region(QRectF(point.x() - reach, point.y() - reach, 2 * reach, 2 * reach).toAlignedRect());
    region += labelRect(now).adjusted(-1, -1, 1, 1).toAlignedRect();
    return region;
}

void ColorCropItemDrawer::paint(QPainter& painter, const QRegion&, std::int64_t now) const
{
    const double opacity = fade_.opacity(now);
    if (opacity <= 0.0)
        return;
    const double ratio = host().ratio();
    const Color picked = pickedColor(now);
    const Layout l = layout(now);
    const QRectF label = labelRect(now);

    // The opacity, clip and render hints set below must not leak into the layers painted next.
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The label box with its inner border.
    const double border = theme_.labelBorderWidth;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.labelColor.toQColor());
    painter.drawRoundedRect(label, theme_.labelRadius, theme_.labelRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme_.labelBorderColor.toQColor(), border));
    painter.drawRoundedRect(label.adjusted(border / 2, border / 2, -border / 2, -border / 2),
                            theme_.labelRadius - border / 2, theme_.labelRadius - border / 2);

    // Swatch, format name, colour text.
    const double swatchSide = theme_.swatchSize * ratio;
    // The cell includes the insets, so the swatch itself starts that much further in.
    const QRectF swatch(label.left() + l.swatch.left() + kTextInsetX, label.top() + l.swatch.top() + kTextInsetY,
                        swatchSide, swatchSide);
    paintSwatch(painter, swatch, picked, theme_.swatchBorderColor, theme_.swatchBorderWidth, theme_.swatchRadius);

    // The same rectangle as colorTextRect, so the highlight matches the area that reacts to a
    // click.
    const QRectF value = l.value.translated(label.topLeft());
    if (textHovered_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kTextHoverColor);
        painter.drawRoundedRect(value, 4, 4);
    }
    painter.setFont(font(theme_.captionStyle));
    painter.setPen(theme_.captionStyle.color.toQColor());
    painter.drawText(l.name.translated(label.topLeft()).adjusted(kTextInsetX, kTextInsetY, -kTextInsetX, -kTextInsetY),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(shortLabel(colorFormat_.peek())));
    painter.setFont(font(theme_.valueStyle));
    painter.setPen(theme_.valueStyle.color.toQColor());
    painter.drawText(value.adjusted(kTextInsetX, kTextInsetY, -kTextInsetX, -kTextInsetY), Qt::AlignLeft | Qt::AlignVCenter,
                     colorText(now));

    // The ring above the label: its border behind, the undimmed pixels inside.
    const QPointF point = displayedPoint(now);
    const double d = ringDiameter(now);
    const double a = active_.value(now);
    painter.setBrush(Qt::NoBrush);
    // The ring goes from the label's colour at 0 to the picked colour at 1.
    painter.setPen(QPen(mixColor(theme_.labelColor.toQColor(), picked.toQColor(), a), theme_.ringWidth));
    painter.drawEllipse(point, d / 2, d / 2);
    const QRectF box(point.x() - d / 2, point.y() - d / 2, d, d);
    QPainterPath circle;
    circle.addEllipse(box);
    // Intersecting keeps the host's clip to the dirty region; replacing it would paint over areas
    // not being refreshed.
    painter.setClipPath(circle, Qt::IntersectClip);
    // Without smoothing the screenshot's pixels keep their exact colours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source and target are the same box, so the pixels land in their own place at their own size.
    // They also cover the inner half of the stroke: of a ring 4 wide, the outer 2 stay visible.
    painter.drawImage(box, screenshot_->engineImage(), box);
    painter.restore();
}

} // namespace vandrel
