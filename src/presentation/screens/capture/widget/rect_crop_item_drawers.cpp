/*
 * Draws one capture region as two layers over the same shared item: its pixels, and the border
 * band with its handles and size label. An item notification starts or reverses time-based
 * animations; bounds, isAnimating and paint then work out the picture for the time they are given.
 * Both layers get their rectangle from the item through a snap value that is replayed when the
 * item becomes active, and ItemFade gives each its opacity. The handles depend on the item listing
 * its controls in the order of kHandleAlignments.
 */
#include "presentation/screens/capture/widget/rect_crop_item_drawers.h"

#include "presentation/screens/capture/widget/capture_paint.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <cmath>

namespace vandrel {

namespace {

constexpr int kActiveFadeMs = 300;
// Handle sizes before scaling: handleRect multiplies them by the host's ratio, so at 1.5 a corner
// square is 15 and a side square 22.5.
constexpr double kCornerHandle = 10.0;
constexpr double kSideHandle = 15.0;
const QColor kHandleColor(255, 255, 255);
const QColor kHandleHoverColor(0xEA, 0xEA, 0x00);

// Where each handle sits, in the item's control order: (x, y) each -1, 0 or 1.
constexpr std::array<std::array<int, 2>, 8> kHandleAlignments = {{
    {-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1},
}};


} // namespace

ItemFade::ItemFade(int durationMs, std::int64_t now) : controller_(durationMs, Curve::easeInOutCubic, 1.0)
{
    // The controller holds transparency, so it starts at 1.0 and runs back to 0 while the opacity,
    // 1 minus its value, climbs from 0 to 1.
    controller_.reverse(now);
}

void ItemFade::itemChanged(const CropItemBase& item, std::int64_t now)
{
    // Once the fade-out has started the target is 1.0, so later notifications from a removed item
    // do not start it again.
    if (item.isRemoved() && !controller_.isAnimating(now) && controller_.target() != 1.0)
        controller_.forward(now);
}

// --- image ----------------------------------------------------------------------------------------

RectCropItemImageDrawer::RectCropItemImageDrawer(CaptureLayerHost& host, std::shared_ptr<RectCropItem> item,
                                                 QImage image, const RectCropItemTheme& theme)
    : CaptureLayer(host), item_(std::move(item)), image_(std::move(image)),
      snap_(theme.snapDurationMs, Curve::easeOutCubic, 1.0), fade_(theme.removeDurationMs, host.now())
{
    // The item is shared and may outlive this layer, so the destructor has to take out this same
    // callback.
    item_->addListener(VoidCallback::bind<&RectCropItemImageDrawer::onCropItemChanged>(this));
    // isActive_ starts false, so an item that is already active starts its snap here instead of
    // waiting for its next notification.
    onCropItemChanged();
}

RectCropItemImageDrawer::~RectCropItemImageDrawer()
{
    item_->removeListener(VoidCallback::bind<&RectCropItemImageDrawer::onCropItemChanged>(this));
}

void RectCropItemImageDrawer::onCropItemChanged()
{
    const std::int64_t now = host().now();
    // Only a change of state counts: notifications while the item stays active leave a running
    // snap alone.
    if (item_->active() != isActive_) {
        isActive_ = item_->active();
        if (isActive_)
            snap_.restart(now);
    }
    fade_.itemChanged(*item_, now);
    changed();
}

QRect RectCropItemImageDrawer::displayedRect(std::int64_t now) const
{
    // If the item's rectangle has a negative width or height, normalized() swaps its edges, so
    // that bounds and paint work with a positive size.
    return item_->displayed(snap_.value(now)).toQRect().normalized();
}

QRegion RectCropItemImageDrawer::bounds(std::int64_t now) const
{
    // Cut to the image because paint uses each part as both source and target, and there are no
    // pixels beyond the image's edges.
    return QRegion(displayedRect(now) & image_.rect());
}

bool RectCropItemImageDrawer::isAnimating(std::int64_t now) const
{
    return snap_.isAnimating(now) || fade_.isAnimating(now);
}

// The image's pixels keep their screen positions whatever the rectangle, so at equal opacity
// nothing changes where before and after overlap: a region growing from 100 to 120 wide at the
// same height damages only the 20 wide strip. During a fade the overlap changes too, hence the
// union. The initial -1.0 is no real opacity, so the first call also returns the union.
QRegion RectCropItemImageDrawer::damage(const QRegion& before, const QRegion& after) const
{
    const double opacity = fade_.opacity(host().now());
    if (opacity == damagedOpacity_)
        return before ^ after;
    damagedOpacity_ = opacity;
    return before | after;
}

void RectCropItemImageDrawer::paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const
{
    const double opacity = fade_.opacity(now);
    if (opacity <= 0.0)
        return;
    const QRegion visible = dirty & bounds(now);
    painter.save();
    // Exactly the visible parts are drawn: a straight copy each, without the clip region (see the
    // frozen image's layer).
    painter.setClipping(false);
    painter.setOpacity(opacity);
    for (const QRect& part : visible)
        painter.drawImage(part, image_, part);
    painter.restore();
}

// --- border, handles and label --------------------------------------------------------------------

RectCropItemBorderDrawer::RectCropItemBorderDrawer(CaptureLayerHost& host, std::shared_ptr<RectCropItem> item,
                                                   int screenshotHeight, const RectCropItemTheme& theme)
    : CaptureLayer(host), item_(std::move(item)), screenshotHeight_(screenshotHeight), theme_(theme),
      snap_(theme.snapDurationMs, Curve::easeOutCubic, 1.0),
      activeFade_(kActiveFadeMs, Curve::easeInOut, item_->active() ? 1.0 : 0.0),
      fade_(theme.removeDurationMs, host.now())
{
    // activeFade_ is initialised from item_, as the item parameter has been moved from by then;
    // item_ must therefore stay declared before activeFade_. With an active item it starts at 1.0,
    // which keeps the handles hidden from the first frame.
    item_->addListener(VoidCallback::bind<&RectCropItemBorderDrawer::onCropItemChanged>(this));
}

RectCropItemBorderDrawer::~RectCropItemBorderDrawer()
{
    item_->removeListener(VoidCallback::bind<&RectCropItemBorderDrawer::onCropItemChanged>(this));
}

void RectCropItemBorderDrawer::onCropItemChanged()
{
    const std::int64_t now = host().now();
    // Becoming active replays the snap and fades the handles out; becoming inactive fades them
    // back in and leaves the snap alone.
    if (item_->active() != isActive_) {
        isActive_ = item_->active();
        if (isActive_) {
            snap_.restart(now);
            activeFade_.forward(now);
        } else {
            activeFade_.reverse(now);
        }
    }
    const auto& controls = item_->controls();
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        // Control i belongs to handle i, so the item must have at least eight controls. The stored
        // flag lets an animation start only when the hover state flips.
        const bool hovered = controls[i]->hover();
        if (hovered != handles_[i].isActive) {
            handles_[i].isActive = hovered;
            if (hovered)
                handles_[i].hover.forward(now);
            else
                handles_[i].hover.reverse(now);
        }
    }
    fade_.itemChanged(*item_, now);
    changed();
}

QRect RectCropItemBorderDrawer::displayedRect(std::int64_t now) const
{
    return item_->displayed(snap_.value(now)).toQRect().normalized();
}

bool RectCropItemBorderDrawer::isAnimating(std::int64_t now) const
{
    if (snap_.isAnimating(now) || activeFade_.isAnimating(now) || fade_.isAnimating(now))
        return true;
    for (const Handle& handle : handles_)
        if (handle.hover.isAnimating(now))
            return true;
    return false;
}

QFont RectCropItemBorderDrawer::labelFont() const
{
    return scaledFont(theme_.labelStyle, host().ratio());
}

QString RectCropItemBorderDrawer::labelText(std::int64_t now) const
{
    const QRect r = displayedRect(now);
    return QString::number(r.width()) + QStringLiteral(" x ") + QString::number(r.height());
}

// The box includes margin and padding; paint takes them off again, margin first, to get the
// background and then the text area. The width is measured with the font paint uses, so the two
// must change together.
QRectF RectCropItemBorderDrawer::labelRect(std::int64_t now) const
{
    const QRect r = displayedRect(now);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(labelText(now));
    const double textHeight = lineHeight(theme_.labelStyle, host().ratio());
    const QMarginsF& padding = theme_.labelPadding;
    const QMarginsF& margin = theme_.labelMargin;
    const double width = textWidth + padding.left() + padding.right() + margin.left() + margin.right();
    const double height = textHeight + padding.top() + padding.bottom() + margin.top() + margin.bottom();
    const double left = r.left() + r.width() / 2.0 - width / 2.0;
    // top() + height() is the first row below the region, one more than QRect::bottom(). With a
    // screenshot 1080 high, a border of 2 and a region 179 high from 900, the anchor is 1081, so
    // the label goes above and its box ends at 898.
    const double bottomAnchor = r.top() + r.height() + theme_.borderWidth;
    const double top = bottomAnchor > screenshotHeight_ ? r.top() - theme_.borderWidth - height : bottomAnchor;
    return QRectF(left, top, width, height);
}

// The squares are aligned to a box through the middle of the band. For a region at (100, 100) of
// 200 x 150 with a border of 2 and ratio 1, the box is (99, 99) with 202 x 152; handle 0 starts at
// (99, 99), handle 3 at (291, 241) and handle 6 at (192.5, 99).
QRectF RectCropItemBorderDrawer::handleRect(std::size_t index, const QRect& displayed) const
{
    const double inset = theme_.borderWidth / 2.0;
    const QRectF box(displayed.left() - inset, displayed.top() - inset, displayed.width() + 2 * inset,
                     displayed.height() + 2 * inset);
    const auto [ax, ay] = kHandleAlignments[index];
    // The index alone picks the size, so the first four alignments must stay the corners.
    const double size = (index < 4 ? kCornerHandle : kSideHandle) * host().ratio();
    return QRectF(box.left() + (box.width() - size) * (ax + 1) / 2.0, box.top() + (box.height() - size) * (ay + 1) / 2.0,
                  size, size);
}

QRegion RectCropItemBorderDrawer::bounds(std::int64_t now) const
{
    const QRect r = displayedRect(now);
    // QRect holds whole pixels, so a border of 1.5 reserves 2; rounding down would leave painted
    // pixels outside the bounds.
    const int band = static_cast<int>(std::ceil(theme_.borderWidth));
    const QRect outer = r.adjusted(-band, -band, band, band);
    QRegion region;
    // The band: four strips around the region, never its inside.
    region += QRect(outer.left(), outer.top(), outer.width(), band);
    region += QRect(outer.left(), r.top() + r.height(), outer.width(), band);
    region += QRect(outer.left(), r.top(), band, r.height());
    region += QRect(r.left() + r.width(), r.top(), band, r.height());
    for (std::size_t i = 0; i < handles_.size(); ++i)
        region += handleRect(i, r).adjusted(-3, -3, 3, 3).toAlignedRect();
    region += labelRect(now).toAlignedRect();
    return region;
}

// Ignores the dirty region and draws the whole border, unlike the image layer, which draws just
// the dirty parts.
void RectCropItemBorderDrawer::paint(QPainter& painter, const QRegion&, std::int64_t now) const
{
    const double opacity = fade_.opacity(now);
    if (opacity <= 0.0)
        return;
    const QRect r = displayedRect(now);
    painter.save();
    painter.setOpacity(opacity);

    // The band lies just outside the region.
    const double band = theme_.borderWidth;
    const QColor bandColor = theme_.borderColor.toQColor();
    const QRectF outer(r.left() - band, r.top() - band, r.width() + 2 * band, r.height() + 2 * band);
    // The upper and lower strips take the corners and the side strips only the region's height, so
    // nothing is filled twice; an overlap would show through during a fade.
    painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), band), bandColor);
    painter.fillRect(QRectF(outer.left(), r.top() + r.height(), outer.width(), band), bandColor);
    painter.fillRect(QRectF(outer.left(), r.top(), band, r.height()), bandColor);
    painter.fillRect(QRectF(r.left() + r.width(), r.top(), band, r.height()), bandColor);

    const double handles = handleOpacity(now);
    if (handles > 0.0) {
        painter.save();
        // setOpacity replaces the current value, so the two fades are multiplied here: 0.5 and 0.5
        // give 0.25. The inner restore keeps the handles' fade off the label.
        painter.setOpacity(opacity * handles);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (std::size_t i = 0; i < handles_.size(); ++i) {
            const double t = handles_[i].hover.value(now);
            // 1 wide at rest, 2 halfway and 3 when hovered. Half of it falls outside the square,
            // which the 3 pixels added in bounds must cover.
            QPen pen(mixColor(kHandleColor, kHandleHoverColor, t), 1.0 + 2.0 * t);
            // A corner's two sides are separate lines without a join; the round caps fill the
            // point where they meet.
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            const QRectF square = handleRect(i, r);
            const auto [ax, ay] = kHandleAlignments[i];
            QPainterPath path;
            // The square's outward sides: a bracket at a corner, a line on a side.
            if (ay < 0) {
                path.moveTo(square.topLeft());
                path.lineTo(square.topRight());
            }
            if (ay > 0) {
                path.moveTo(square.bottomLeft());
                path.lineTo(square.bottomRight());
            }
            if (ax < 0) {
                path.moveTo(square.topLeft());
                path.lineTo(square.bottomLeft());
            }
            if (ax > 0) {
                path.moveTo(square.topRight());
                path.lineTo(square.bottomRight());
            }
            painter.drawPath(path);
        }
        painter.restore();
    }

    // The size label.
    const QRectF label = labelRect(now).marginsRemoved(theme_.labelMargin);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.labelColor.toQColor());
    painter.drawRoundedRect(label, theme_.labelRadius, theme_.labelRadius);
    painter.setFont(labelFont());
    painter.setPen(theme_.labelStyle.color.toQColor());
    painter.drawText(label.marginsRemoved(theme_.labelPadding), Qt::AlignLeft | Qt::AlignVCenter, labelText(now));
    painter.restore();
}

} // namespace vandrel
