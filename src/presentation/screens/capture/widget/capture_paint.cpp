/*
 * Gives the capture layers stateless helpers for mixing colours, scaling fonts to screenshot
 * pixels, filling rectangles and drawing colour swatches.
 */
#include "presentation/screens/capture/widget/capture_paint.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

QColor mixColor(const QColor& a, const QColor& b, double t)
{
    // Rounds to the nearest step: from 100 to 201 at t = 0.5 gives 150.5 and so 151. t is not
    // clamped, so callers keep it within 0 to 1.
    const auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

QFont scaledFont(const TextStyle& style, double ratio)
{
    QFont font = style.qfont();
    // Qt rejects pixel sizes of zero or less, hence the minimum of 1. Size 12 at ratio 1.25 gives
    // 15.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.font.fontSize() * ratio))));
    return font;
}

double lineHeight(const TextStyle& style, double ratio)
{
    return scaledFont(style, ratio).pixelSize() * style.font.height();
}

namespace {
// Below Qt's threshold for handing a blend to its thread pool (96 lines).
constexpr int kBandLines = 64;
// From this area on the pool's help outweighs the hand-over.
constexpr qint64 kPooledArea = 1 << 20;
} // namespace

void fillBanded(QPainter& painter, const QRect& rect, const QColor& color)
{
    if (rect.isEmpty())
        return;
    // The product is taken in 64 bits so that it cannot overflow.
    if (static_cast<qint64>(rect.width()) * rect.height() >= kPooledArea) {
        painter.fillRect(rect, color);
        return;
    }
    // QRect::bottom() is the last line inside, hence the + 1. A height of 150 gives bands of 64,
    // 64 and 22 lines.
    for (int top = rect.top(); top <= rect.bottom(); top += kBandLines)
        painter.fillRect(QRect(rect.left(), top, rect.width(), std::min(kBandLines, rect.bottom() + 1 - top)), color);
}

void paintSwatch(QPainter& painter, const QRectF& rect, const Color& fill, const Color& border, double borderWidth,
                 double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.toQColor());
    painter.drawRoundedRect(rect, radius, radius);
    const double half = borderWidth / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border.toQColor(), borderWidth));
    // Insetting by half the pen width keeps the whole stroke inside the square, and the smaller
    // radius keeps the corners concentric.
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.restore();
}

} // namespace vandrel
