/*
 * Draws a magnifier panel for the pixels around the pointer and decides which left-hand corner of
 * the primary display it occupies. A pointer change first runs applyCornerRule(), which may start
 * a slide; a zoom change is only passed on. The geometry is chained: panelRect() follows from the
 * corner and the slide, squareRect() from the panel and swatchRect() from the square, so bounds()
 * and paint() agree for the same time. The magnified pixels come from sourceRect(), built from the
 * pointer and the controller's zoom level.
 */
#include "presentation/screens/capture/widget/lens_drawer.h"

#include "presentation/screens/capture/widget/capture_paint.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vandrel {

namespace {

constexpr double kLensGap = 8.0;
constexpr double kValueColumnMin = 24.0;
constexpr int kLensBandLines = 64;

// Position along the slide: 0 is the top of the available area, 1 its bottom.
double cornerValue(LensDrawer::Corner corner)
{
    return corner == LensDrawer::Corner::topLeft ? 0.0 : 1.0;
}

} // namespace

// Display positions may be negative while screenshot pixels count from 0, so the smallest left and
// top over all displays are subtracted. With displays at x -1920 and 0, the second one primary,
// the result starts at x 1920. If several are marked primary, the first in the list wins.
QRect primaryDisplayRect(const Screenshot& screenshot)
{
    const std::vector<DisplayInfo>& displays = screenshot.displays();
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    for (const DisplayInfo& d : displays) {
        left = std::min(left, d.position.x);
        top = std::min(top, d.position.y);
    }
    for (const DisplayInfo& d : displays) {
        if (d.isPrimary)
            return QRect(static_cast<int>(d.position.x - left), static_cast<int>(d.position.y - top),
                         static_cast<int>(std::max<std::int64_t>(d.size.width, 0)),
                         static_cast<int>(std::max<std::int64_t>(d.size.height, 0)));
    }
    // Also reached with an empty display list, where left and top still hold their huge start
    // values and go unused.
    return QRect(0, 0, static_cast<int>(screenshot.width()), static_cast<int>(screenshot.height()));
}

// displayRect_ is read through the member screenshot_, since the parameter has been moved from;
// this needs screenshot_ declared before displayRect_ in the class. Theme, controller and pointer
// are kept by reference and must outlive the lens, whose destructor still uses the last two.
LensDrawer::LensDrawer(CaptureLayerHost& host, const LensDrawerTheme& theme, LensDrawerController& controller,
                       std::shared_ptr<const Screenshot> screenshot, PointInt& pointer)
    : CaptureLayer(host), theme_(theme), controller_(controller), screenshot_(std::move(screenshot)), pointer_(pointer),
      displayRect_(primaryDisplayRect(*screenshot_)), snap_(theme.snapDurationMs, Curve::easeInOutCubic, 1.0)
{
    pointer_.addListener(VoidCallback::bind<&LensDrawer::onPointerChanged>(this));
    controller_.addListener(VoidCallback::bind<&LensDrawer::onZoomChanged>(this));
    applyCornerRule();
}

LensDrawer::~LensDrawer()
{
    pointer_.removeListener(VoidCallback::bind<&LensDrawer::onPointerChanged>(this));
    controller_.removeListener(VoidCallback::bind<&LensDrawer::onZoomChanged>(this));
}

void LensDrawer::onPointerChanged()
{
    applyCornerRule();
    changed();
}

void LensDrawer::applyCornerRule()
{
    const double reach = 2 * theme_.boxSize * host().ratio();
    const double x = static_cast<double>(pointer_.x()), y = static_cast<double>(pointer_.y());
    const double left = displayRect_.left();
    const double top = displayRect_.top();
    const double bottom = displayRect_.top() + displayRect_.height();
    // Away from both corners the target stays the current one, so the lens does not slide back
    // when the pointer merely moves off.
    Corner target = corner_;
    if (std::hypot(x - left, y - bottom) < reach)
        target = Corner::topLeft;
    if (std::hypot(x - left, y - top) < reach)
        target = Corner::bottomLeft;
    if (target == corner_)
        return;
    // The old corner is where panelRect() starts the slide, so it has to be saved before corner_
    // is overwritten.
    previous_ = corner_;
    corner_ = target;
    snap_.restart(host().now());
}

QFont LensDrawer::font(const TextStyle& style) const
{
    return scaledFont(style, host().ratio());
}

double LensDrawer::infoHeight() const
{
    const double lines = 2 * lineHeight(theme_.captionStyle, host().ratio());
    return std::max(theme_.swatchSize, lines);
}

QRectF LensDrawer::panelRect(std::int64_t now) const
{
    const double box = theme_.boxSize * host().ratio();
    const double padding = theme_.panelPadding;
    const QSizeF size(box + 2 * padding, padding + box + kLensGap + infoHeight() + padding);
    const QRectF area = QRectF(displayRect_).adjusted(theme_.margin, theme_.margin, -theme_.margin, -theme_.margin);
    const double from = cornerValue(previous_), to = cornerValue(corner_);
    // Blends the two ends by the slide's progress. Going down at progress 0.25, a panel 180 high
    // in an area 1000 high lies 820 * 0.25 = 205 below the area's top.
    const double at = from + (to - from) * snap_.value(now);
    return QRectF(QPointF(area.left(), area.top() + (area.height() - size.height()) * at), size);
}

QRectF LensDrawer::squareRect(std::int64_t now) const
{
    const double box = theme_.boxSize * host().ratio();
    const QRectF panel = panelRect(now);
    return QRectF(panel.left() + theme_.panelPadding, panel.top() + theme_.panelPadding, box, box);
}

QRectF LensDrawer::swatchRect(std::int64_t now) const
{
    const QRectF square = squareRect(now);
    return QRectF(square.left(), square.bottom() + kLensGap, theme_.swatchSize, theme_.swatchSize);
}

QRect LensDrawer::sourceRect() const
{
    // Whole pixels: the middle cell is exactly the pointer pixel.
    const int level = controller_.level();
    // At level 15 and pointer x 100 this covers 85 to 115, 31 pixels. Near an edge the rectangle
    // reaches beyond the screenshot and is not clamped, which keeps the pointer pixel in the
    // middle.
    const int n = controller_.pixelCount();
    return QRect(static_cast<int>(pointer_.x()) - level, static_cast<int>(pointer_.y()) - level, n, n);
}

QRegion LensDrawer::bounds(std::int64_t now) const
{
    // Rounded outwards, because the slide yields fractional positions.
    return QRegion(panelRect(now).toAlignedRect());
}

void LensDrawer::paint(QPainter& painter, const QRegion&, std::int64_t now) const
{
    const QRectF panel = panelRect(now);
    const QRectF square = squareRect(now);
    const double box = square.width();
    const int n = controller_.pixelCount();
    const double cell = box / n;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.panelColor.toQColor());
    painter.drawRoundedRect(panel, theme_.panelRadius, theme_.panelRadius);

    // The magnifier square, clipped round; outside the screenshot it stays black.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(square, theme_.panelRadius, theme_.panelRadius);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.translate(square.topLeft());
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Without smoothing each screenshot pixel stays a hard-edged square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double extent = n * cell + 1;
    // Band by band, below the height at which Qt hands the scaled blend to its thread pool (see
    // fillBanded): the square is small, and the hand-over would cost more than the blend.
    const QRect source = sourceRect();
    // Every band draws the full target rectangle and only the clip moves, so the scale is the same
    // in all of them: an extent of 156 gives bands of 64, 64 and 28.
    for (double top = 0; top < extent; top += kLensBandLines) {
        painter.save();
        painter.setClipRect(QRectF(0, top, extent, std::min<double>(kLensBandLines, extent - top)), Qt::IntersectClip);
        painter.fillRect(QRectF(0, 0, extent, extent), Qt::black);
        painter.drawImage(QRectF(0, 0, extent, extent), screenshot_->engineImage(), QRectF(source));
        painter.restore();
    }
    // The middle cell: a white frame on its border, a black one just outside.
    const double c = extent / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawRect(QRectF(c - cell / 2, c - cell / 2, cell, cell));
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawRect(QRectF(c - cell / 2 - 1, c - cell / 2 - 1, cell + 2, cell + 2));
    // Drops the round clip and the shift to the square's corner; what follows uses panel
    // coordinates again, with antialiasing on.
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme_.frameColor.toQColor(), 1.0));
    painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), theme_.panelRadius, theme_.panelRadius);

    // The pointer pixel's colour and its coordinates counted from 1.
    const QRectF swatch = swatchRect(now);
    const std::optional<Color> picked = screenshot_->colorAt(pointer_.x(), pointer_.y());
    paintSwatch(painter, swatch, picked.value_or(Color::transparent()), theme_.swatchBorderColor,
                theme_.swatchBorderWidth, theme_.swatchRadius);

    const QFont caption = font(theme_.captionStyle);
    const QFont value = font(theme_.valueStyle);
    // Both rows use the caption's line height, the one infoHeight() reserves room for, even for
    // text in the value font.
    const double line = lineHeight(theme_.captionStyle, host().ratio());
    const QString xText = QString::number(pointer_.x() + 1);
    const QString yText = QString::number(pointer_.y() + 1);
    const QFontMetricsF captionMetrics(caption), valueMetrics(value);
    const double captionWidth = std::max(captionMetrics.horizontalAdvance(QStringLiteral("X:")),
                                         captionMetrics.horizontalAdvance(QStringLiteral("Y:")));
    // The minimum keeps the column from shrinking with short numbers, and right alignment lines up
    // the last digits.
    const double valueWidth = std::max({kValueColumnMin, valueMetrics.horizontalAdvance(xText),
                                        valueMetrics.horizontalAdvance(yText)});
    const double captionLeft = swatch.right() + kLensGap;
    const double valueLeft = captionLeft + captionWidth;
    const double top = swatch.top();
    painter.setFont(caption);
    painter.setPen(theme_.captionStyle.color.toQColor());
    painter.drawText(QRectF(captionLeft, top, captionWidth, line), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("X:"));
    painter.drawText(QRectF(captionLeft, top + line, captionWidth, line), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Y:"));
    painter.setFont(value);
    painter.setPen(theme_.valueStyle.color.toQColor());
    painter.drawText(QRectF(valueLeft, top, valueWidth, line), Qt::AlignRight | Qt::AlignVCenter, xText);
    painter.drawText(QRectF(valueLeft, top + line, valueWidth, line), Qt::AlignRight | Qt::AlignVCenter, yText);
    painter.restore();
}

} // namespace vandrel
