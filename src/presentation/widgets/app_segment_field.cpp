/*
 * Lays out, paints and hit-tests a row of segments from the measured widths of their labels. The
 * field's width decides whether labels sit beside or under their icons; that choice sets the
 * field's height and feeds the segment edges, from which the icon and label positions follow.
 * Painting and the mouse handlers use the same edges, so what is drawn is what reacts. The derived
 * class says which segments are selected and receives the taps; it passes its segments through
 * setSegments(), which keeps views and icons index for index.
 */
#include "presentation/widgets/app_segment_field.h"

#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace vandrel {

namespace {
constexpr int kHeight = 40;
constexpr double kSegmentIcon = 24.0;
constexpr double kIconGap = 2.0;
constexpr double kPadding = 8.0;
// The least space kept between a segment's content and the lines around it.
constexpr double kEdgeGap = 1.0;
// Above the icon and below the label when the label goes under its icon.
constexpr double kStackedMargin = 4.0;

QFont labelFont(QWidget* field)
{
    return themeOf(field).fieldTheme.textStyle.base.value_or(TextStyle()).qfont();
}
} // namespace

SegmentFieldBase::SegmentFieldBase(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
}

void SegmentFieldBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

void SegmentFieldBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Placed under a theme, the labels take its font.
    if (event->type() == QEvent::ParentChange)
        fitHeight();
}

void SegmentFieldBase::fitHeight()
{
    int needed = kHeight;
    if (stacksLabels()) {
        const double line = std::ceil(QFontMetricsF(labelFont(this)).height());
        // With a text line of 17 the stacked height is 2 * 4 + 24 + 2 + 17 = 51; a smaller sum is
        // raised to the normal height.
        needed = std::max(kHeight, static_cast<int>(std::ceil(2 * kStackedMargin + kSegmentIcon + kIconGap + line)));
    }
    // Setting the height causes another resizeEvent, which calls back here. The stacking choice
    // depends on the width and not on the height, so the second pass finds the height right and
    // the recursion ends.
    if (height() != needed)
        setFixedHeight(needed);
}

bool SegmentFieldBase::stacksLabels() const
{
    if (views_.empty() || width() <= 0)
        return false;
    auto* self = const_cast<SegmentFieldBase*>(this);
    const QFontMetricsF metrics(labelFont(self));
    const double frame = 2 * (themeOf(self).segmentFieldTheme.sideWidth + kEdgeGap);
    double needed = 0;
    // Measured side by side whatever the present arrangement, so the answer does not depend on
    // itself. With lines of 1 the frame is 4: three segments of 70 need 222 and stack in a field
    // 210 wide.
    for (int i = 0; i < segmentCount(); ++i)
        needed += contentWidth(i, metrics, false) + frame;
    return needed > width();
}

// Defined here because destroying the icons needs the complete QSvgRenderer, which the header only
// declares.
SegmentFieldBase::~SegmentFieldBase() = default;

void SegmentFieldBase::setSegments(std::vector<SegmentView> views)
{
    views_ = std::move(views);
    icons_.clear();
    // A segment without an icon still gets a null entry, so that an index means the same segment
    // in both lists.
    for (const SegmentView& view : views_)
        icons_.push_back(view.icon ? vectorRenderer(*view.icon) : nullptr);
    // The old index may lie beyond the new segments.
    hovered_.reset();
    fitHeight();
    updateGeometry();
    update();
}

// The label must already be measured in the font it is painted with. A label of 30 with an icon
// takes 30 + 24 + 2 = 56 side by side, and max(30, 24) = 30 stacked.
double SegmentFieldBase::contentWidth(int index, const QFontMetricsF& metrics, bool stacked) const
{
    const SegmentView& view = views_[static_cast<std::size_t>(index)];
    const double label = metrics.horizontalAdvance(view.label);
    if (stacked)
        return std::max(label, view.icon ? kSegmentIcon : 0.0);
    return label + (view.icon ? kSegmentIcon + kIconGap : 0.0);
}

QSize SegmentFieldBase::sizeHint() const
{
    const QFontMetricsF metrics(labelFont(const_cast<SegmentFieldBase*>(this)));
    double widest = 0;
    for (int i = 0; i < segmentCount(); ++i)
        widest = std::max(widest, contentWidth(i, metrics, false));
    // Every segment is given the widest one's room, so that equal shares fit them all: three
    // segments with a widest content of 56 ask for (56 + 16) * 3 = 216.
    return QSize(static_cast<int>(std::ceil((widest + 2 * kPadding) * static_cast<double>(views_.size()))), kHeight);
}

// Returns one more edge than there are segments, so segment i spans edges i to i + 1; without
// segments there is just the 0.
std::vector<int> SegmentFieldBase::segmentEdges() const
{
    const int n = segmentCount();
    std::vector<int> edges{0};
    if (n == 0)
        return edges;
    auto* self = const_cast<SegmentFieldBase*>(this);
    const QFontMetricsF metrics(labelFont(self));
    const bool stacked = stacksLabels();
    std::vector<double> contents;
    for (int i = 0; i < n; ++i)
        contents.push_back(contentWidth(i, metrics, stacked));
    const double share = static_cast<double>(width()) / n;
    std::vector<double> widths(static_cast<std::size_t>(n), share);
    if (!std::all_of(contents.begin(), contents.end(), [&](double c) { return c + 2 * kPadding <= share; })) {
        // Each segment its content and the lines and gaps around it, the smallest first; what is
        // left is shared by those that need more, and what remains over by all.
        const double frame = 2 * (themeOf(self).segmentFieldTheme.sideWidth + kEdgeGap);
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return contents[a] < contents[b]; });
        double remaining = width();
        // Going from the smallest up lets what a small segment leaves unused raise the fair share
        // of the larger ones. For a width of 300, a frame of 4 and contents 20, 60 and 180, the
        // fair shares are 100, 138 and 212, so the widths are 24, 64 and 184. The 28 left over
        // adds 9.33 to each, which gives the edges 0, 33, 107 and 300.
        for (std::size_t k = 0; k < order.size(); ++k) {
            const double fair = remaining / static_cast<double>(order.size() - k);
            widths[static_cast<std::size_t>(order[k])] = std::min(fair, contents[order[k]] + frame);
            remaining -= widths[static_cast<std::size_t>(order[k])];
        }
        for (double& w : widths)
            w += remaining / n;
    }
    double left = 0;
    for (int i = 0; i < n; ++i) {
        left += widths[static_cast<std::size_t>(i)];
        // The running sum is rounded, not each width, so rounding errors do not add up; the last
        // edge is the field's width exactly, leaving no gap at the right.
        edges.push_back(i + 1 == n ? width() : static_cast<int>(std::round(left)));
    }
    return edges;
}

QRect SegmentFieldBase::segmentRect(int index) const
{
    const std::vector<int> edges = segmentEdges();
    // An index out of range gives an empty rectangle, which placement() turns into an empty
    // placement before it indexes any list.
    if (index < 0 || index + 1 >= static_cast<int>(edges.size()))
        return QRect();
    return QRect(edges[index], 0, edges[index + 1] - edges[index], height());
}

SegmentFieldBase::Placement SegmentFieldBase::placement(int index) const
{
    Placement placed;
    const QRect r = segmentRect(index);
    if (r.isEmpty())
        return placed;
    auto* self = const_cast<SegmentFieldBase*>(this);
    const double side = themeOf(self).segmentFieldTheme.sideWidth;
    const QFontMetricsF metrics(labelFont(self));
    const SegmentView& view = views_[static_cast<std::size_t>(index)];
    const bool icon = icons_[static_cast<std::size_t>(index)] != nullptr;
    // Inside the lines on either side; a label that does not fit even so is cut short.
    const QRectF room = QRectF(r).adjusted(side + kEdgeGap, 0, -side - kEdgeGap, 0);
    if (stacksLabels()) {
        // The icon centred above the label.
        placed.label = metrics.elidedText(view.label, Qt::ElideRight, std::max(0.0, room.width()));
        const double labelWidth = metrics.horizontalAdvance(placed.label);
        const double line = std::ceil(metrics.height());
        // Centres icon, gap and label as one block. In a field 51 high with a text line of 17, the
        // icon starts at (51 - 26 - 17) / 2 = 4.
        double y = (height() - (icon ? kSegmentIcon + kIconGap : 0.0) - line) / 2;
        if (icon) {
            placed.iconRect = QRectF(room.center().x() - kSegmentIcon / 2, y, kSegmentIcon, kSegmentIcon);
            y += kSegmentIcon + kIconGap;
        }
        placed.labelRect =
            QRectF(std::max(room.left(), room.center().x() - labelWidth / 2), y, std::min(labelWidth, room.width()), line);
        return placed;
    }
    const double iconWidth = icon ? kSegmentIcon + kIconGap : 0.0;
    // Only the label gives way: the icon keeps its full width and the ellipsis falls in what
    // remains.
    placed.label = metrics.elidedText(view.label, Qt::ElideRight, std::max(0.0, room.width() - iconWidth));
    const double labelWidth = metrics.horizontalAdvance(placed.label);
    // Icon and label are centred together, but never start left of the room, so any excess falls
    // on the right.
    double x = std::max(room.left(), room.center().x() - (iconWidth + labelWidth) / 2);
    if (icon) {
        placed.iconRect = QRectF(x, (height() - kSegmentIcon) / 2, kSegmentIcon, kSegmentIcon);
        x += iconWidth;
    }
    placed.labelRect = QRectF(x, 0, labelWidth, height()) & room;
    return placed;
}

std::optional<int> SegmentFieldBase::segmentAt(QPoint position) const
{
    // A QRect's right edge is exclusive here, so the pixel on a shared edge belongs to the
    // right-hand segment and no position matches two.
    for (int i = 0; i < segmentCount(); ++i)
        if (segmentRect(i).contains(position))
            return i;
    return std::nullopt;
}

void SegmentFieldBase::paintEvent(QPaintEvent*)
{
    const AppTheme& app = themeOf(this);
    const AppSegmentFieldTheme& theme = app.segmentFieldTheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = theme.sideWidth;
    // A stroke lies half on each side of its path; moved in by half its width, the outline stays
    // wholly inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(side / 2, side / 2, -side / 2, -side / 2);
    QPainterPath shape;
    shape.addRoundedRect(outer, theme.radius, theme.radius);
    painter.save();
    painter.setClipPath(shape);
    const TextStyle text = app.fieldTheme.textStyle.base.value_or(TextStyle());
    painter.setFont(text.qfont());
    const std::vector<int> edges = segmentEdges();
    for (int i = 0; i < segmentCount(); ++i) {
        WidgetStates states;
        if (isSegmentSelected(i))
            states.add(WidgetState::selected);
        if (hovered_ == i)
            states.add(WidgetState::hovered);
        if (pressed_ == i)
            states.add(WidgetState::pressed);
        const int left = edges[static_cast<std::size_t>(i)];
        const QRect r(left, 0, edges[static_cast<std::size_t>(i) + 1] - left, height());
        if (std::optional<Color> fill = theme.backgroundColor.resolve(states))
            painter.fillRect(r, qcolor(*fill));
        if (hovered_ == i && !states.has(WidgetState::selected))
            painter.fillRect(r, qcolor(theme.overlayColor));
        const Color ink = theme.iconColor.resolve(states).value_or(text.color);
        QSvgRenderer* icon = icons_[static_cast<std::size_t>(i)].get();
        const Placement placed = placement(i);
        painter.save();
        // Narrows the rounded clip to this segment, keeping its content off the dividing lines. It
        // is undone before the divider is drawn, which lies outside it.
        painter.setClipRect(QRectF(r).adjusted(side + kEdgeGap, 0, -side - kEdgeGap, 0), Qt::IntersectClip);
        if (icon)
            paintVector(painter, *icon, placed.iconRect, ink);
        painter.setPen(qcolor(ink));
        painter.drawText(placed.labelRect.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, placed.label);
        painter.restore();
        // Centred on the shared edge and drawn with the right-hand segment, when the fills on both
        // sides are down; drawn any earlier, the next fill would cover half of it.
        if (i > 0)
            painter.fillRect(QRectF(r.left() - side / 2, 0, side, height()), qcolor(theme.sideColor));
    }
    painter.restore();
    // Drawn after the clip is lifted, since the clip follows the same path and would cut off the
    // outer half of the line.
    painter.strokePath(shape, QPen(qcolor(theme.sideColor), side));
}

void SegmentFieldBase::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> at = segmentAt(event->position().toPoint());
    // Moves within one segment change nothing, so they cause no repaint. An empty tool tip clears
    // that of the segment just left.
    if (at != hovered_) {
        hovered_ = at;
        const std::optional<QString> tip =
            at ? views_[static_cast<std::size_t>(*at)].tooltip : std::optional<QString>();
        setToolTip(tip.value_or(QString()));
        update();
    }
}

void SegmentFieldBase::leaveEvent(QEvent*)
{
    hovered_.reset();
    update();
}

void SegmentFieldBase::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Stays empty when the press falls on no segment, and the release then reports nothing.
        pressed_ = segmentAt(event->position().toPoint());
        update();
    }
}

void SegmentFieldBase::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> pressed = pressed_;
    // Cleared before the tap is reported, with the index kept in a local, so the handler may call
    // setSegments(): nothing here reads the segments afterwards. Releasing over another segment
    // cancels the tap.
    pressed_.reset();
    update();
    if (event->button() == Qt::LeftButton && pressed && pressed == segmentAt(event->position().toPoint()))
        segmentTapped(*pressed);
}

} // namespace vandrel
