/*
 * Paints a measured segment with a bar across each end, arrowheads when there is room, and its
 * length on a label turned along it. Item changes arrive in onCropItemChanged(), which drives the
 * snap, hover and fade animations; the drawing methods read those at the time they are given.
 * displayedLine() is the shared base: text, arrows, bars and the label's place all follow from it.
 * bounds() repeats the geometry of paint(), so a change to the label's offsets or the bars' extent
 * must be made in both.
 */
#include "presentation/screens/capture/widget/measure_crop_item_drawer.h"

#include "presentation/screens/capture/widget/capture_paint.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace vandrel {

namespace {

// theme sizes: end bar length, end bar width, end bar hover width, arrow length, arrow width;
// durations: hover, snap, remove.
double endBarLength(const MeasureCropItemTheme& t) { return t.sizes[0]; }
double endBarWidth(const MeasureCropItemTheme& t) { return t.sizes[1]; }
double endBarHoverWidth(const MeasureCropItemTheme& t) { return t.sizes[2]; }
double arrowLength(const MeasureCropItemTheme& t) { return t.sizes[3]; }
double arrowWidth(const MeasureCropItemTheme& t) { return t.sizes[4]; }

constexpr double kArrowHalfAngle = std::numbers::pi / 5;
constexpr double kLabelSpacing = 8.0;


// The line with its length grown by delta, half at each end; a line of length 0 stays.
QLineF extended(const QLineF& line, double delta)
{
    const double length = line.length();
    if (length == 0.0)
        return line;
    const QPointF middle = (line.p1() + line.p2()) / 2.0;
    // Length 10 and delta 4 give the factor 1.4, so each end moves out by 2; a negative delta
    // shortens the line. Length 0 had to be sorted out before this division.
    const QPointF half = (line.p2() - line.p1()) / 2.0 * ((length + delta) / length);
    return QLineF(middle - half, middle + half);
}

// The two strokes of an arrowhead at `tip` of a segment heading `angle`.
void strokeArrow(QPainter& painter, const QPointF& tip, double angle, double halfAngle, double side)
{
    // Both strokes run back from the tip, the half angle to either side of the shaft. With a half
    // angle of 90 degrees they form one straight bar across the line, which paintEndBar() relies
    // on.
    painter.drawLine(tip, tip - side * QPointF(std::cos(angle - halfAngle), std::sin(angle - halfAngle)));
    painter.drawLine(tip, tip - side * QPointF(std::cos(angle + halfAngle), std::sin(angle + halfAngle)));
}

double headingOf(const QLineF& line)
{
    return std::atan2(line.dy(), line.dx());
}

} // namespace

QString measureText(double length)
{
    // Rounding comes first, so 11.96 becomes 12.0 and then 12, while 12.34 becomes 12.3.
    // QString::number writes a point in every locale, so the suffix test holds.
    QString text = QString::number(length, 'f', 1);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text;
}

MeasureCropItemDrawer::MeasureCropItemDrawer(CaptureLayerHost& host, std::shared_ptr<MeasureCropItem> item,
                                             const MeasureCropItemTheme& theme)
    : CaptureLayer(host), item_(std::move(item)), theme_(theme),
      snap_(theme.durationsMs[1], Curve::easeOutCubic, 1.0), fade_(theme.durationsMs[2], host.now()),
      ends_{End{AnimationController(theme.durationsMs[0], Curve::easeInOut)},
            End{AnimationController(theme.durationsMs[0], Curve::easeInOut)}}
{
    // Puts the bars in their final state without animating, so an end already hovered starts
    // highlighted. paint() draws ends_[0] at the line's first point and ends_[1] at its second, so
    // the controls must come in that order.
    for (std::size_t i = 0; i < ends_.size(); ++i) {
        const CropItemControl& end = *item_->controls()[i];
        ends_[i].isHovered = end.hover() && !end.active();
        ends_[i].hover.set(ends_[i].isHovered ? 1.0 : 0.0);
    }
    item_->addListener(VoidCallback::bind<&MeasureCropItemDrawer::onCropItemChanged>(this));
    onCropItemChanged();
}

MeasureCropItemDrawer::~MeasureCropItemDrawer()
{
    item_->removeListener(VoidCallback::bind<&MeasureCropItemDrawer::onCropItemChanged>(this));
}

void MeasureCropItemDrawer::onCropItemChanged()
{
    const std::int64_t now = host().now();
    if (item_->active() != isActive_) {
        isActive_ = item_->active();
        if (isActive_)
            snap_.restart(now);
    }
    for (std::size_t i = 0; i < ends_.size(); ++i) {
        const CropItemControl& end = *item_->controls()[i];
        // An active end counts as not hovered, so its highlight fades even with the pointer on it.
        // Comparing with the stored flag lets unrelated notifications leave a running hover
        // animation alone.
        const bool hovered = end.hover() && !end.active();
        if (hovered != ends_[i].isHovered) {
            ends_[i].isHovered = hovered;
            if (hovered)
                ends_[i].hover.forward(now);
            else
                ends_[i].hover.reverse(now);
        }
    }
    fade_.itemChanged(*item_, now);
    changed();
}

QLineF MeasureCropItemDrawer::displayedLine(std::int64_t now) const
{
    const LineReal line = item_->displayed(snap_.value(now));
    return QLineF(line.a().x(), line.a().y(), line.b().x(), line.b().y());
}

bool MeasureCropItemDrawer::isAnimating(std::int64_t now) const
{
    return snap_.isAnimating(now) || fade_.isAnimating(now) || ends_[0].hover.isAnimating(now) ||
           ends_[1].hover.isAnimating(now);
}

QFont MeasureCropItemDrawer::labelFont() const
{
    return scaledFont(theme_.labelStyle, host().ratio());
}

QSizeF MeasureCropItemDrawer::labelTextSize(const QString& text) const
{
    return QSizeF(QFontMetricsF(labelFont()).horizontalAdvance(text), lineHeight(theme_.labelStyle, host().ratio()));
}

bool MeasureCropItemDrawer::hasArrows(std::int64_t now) const
{
    const QLineF line = displayedLine(now);
    // paint() repeats this test before it draws the arrows, so keep both alike. Text 30 wide needs
    // a line of at least 38.
    return line.length() >= labelTextSize(measureText(line.length())).width() + kLabelSpacing;
}

QRegion MeasureCropItemDrawer::bounds(std::int64_t now) const
{
    const QLineF line = displayedLine(now);
    // Takes the hover width even at rest, so the region also covers a bar at its widest.
    const double reach = endBarLength(theme_) + endBarHoverWidth(theme_) + 2.0;
    QRectF box = QRectF(line.p1(), line.p2()).normalized().adjusted(-reach, -reach, reach, reach);
    // The label's box, turned with the line.
    const QSizeF text = labelTextSize(measureText(line.length()));
    double angle = headingOf(line);
    // Turns a heading in the left half by 180 degrees so that the text is not upside down: 135
    // degrees becomes 315, the same as -45. paint() does likewise.
    if (angle > std::numbers::pi / 2 || angle < -std::numbers::pi / 2)
        angle += std::numbers::pi;
    QTransform turn;
    turn.translate(line.center().x(), line.center().y());
    turn.rotateRadians(angle);
    // The same box as paint() fills: for text 40 by 16 it spans x -24 to 24 and y 4 to 26.
    const QRectF label(-text.width() / 2 - 4, 4, text.width() + 8, text.height() + 6);
    box |= turn.mapRect(label).adjusted(-2, -2, 2, 2);
    return QRegion(box.toAlignedRect());
}

void MeasureCropItemDrawer::paintEndBar(QPainter& painter, const QPointF& other, const QPointF& own, double t) const
{
    const double width = endBarWidth(theme_) + (endBarHoverWidth(theme_) - endBarWidth(theme_)) * t;
    QPen pen(mixColor(theme_.lineColor.toQColor(), theme_.highlightColor.toQColor(), t), width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Moves the bar out by half its width, so the inner edge of the stroke meets the measured
    // point however thick the hover makes it.
    const QLineF longer = extended(QLineF(other, own), width);
    strokeArrow(painter, longer.p2(), headingOf(longer), std::numbers::pi / 2, endBarLength(theme_));
}

void MeasureCropItemDrawer::paint(QPainter& painter, const QRegion&, std::int64_t now) const
{
    const double opacity = fade_.opacity(now);
    if (opacity <= 0.0)
        return;
    const QLineF line = displayedLine(now);
    const QString text = measureText(line.length());
    const QSizeF size = labelTextSize(text);
    const QColor lineColor = theme_.lineColor.toQColor();

    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen linePen(lineColor, theme_.lineWidth);
    linePen.setCapStyle(Qt::FlatCap);
    painter.setPen(linePen);
    painter.drawLine(line);

    if (line.length() >= size.width() + kLabelSpacing) {
        // Pulls each tip in by 1. The test above guarantees a length of at least 8, so the
        // shortened line cannot flip over.
        const QLineF inner = extended(line, -2.0);
        QPen arrowPen(lineColor, arrowWidth(theme_));
        arrowPen.setCapStyle(Qt::RoundCap);
        painter.setPen(arrowPen);
        const double side = arrowLength(theme_) * host().ratio();
        const double heading = headingOf(inner);
        strokeArrow(painter, inner.p2(), heading, kArrowHalfAngle, side);
        strokeArrow(painter, inner.p1(), heading + std::numbers::pi, kArrowHalfAngle, side);
    }

    paintEndBar(painter, line.p2(), line.p1(), ends_[0].hover.value(now));
    paintEndBar(painter, line.p1(), line.p2(), ends_[1].hover.value(now));

    double angle = headingOf(line);
    if (angle > std::numbers::pi / 2 || angle < -std::numbers::pi / 2)
        angle += std::numbers::pi;
    // The origin moves to the line's centre before the turn, so the label rotates about that point
    // and its y offsets count away from the line.
    painter.translate(line.center());
    painter.rotate(angle * 180.0 / std::numbers::pi);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.labelBackgroundColor.toQColor());
    painter.drawRoundedRect(QRectF(QPointF(-size.width() / 2 - 4, 4), QPointF(size.width() / 2 + 4, size.height() + 10)), 4, 4);
    painter.setFont(labelFont());
    painter.setPen(theme_.labelStyle.color.toQColor());
    painter.drawText(QRectF(-size.width() / 2, kLabelSpacing, size.width() + 1, size.height()), Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

} // namespace vandrel
