/*
 * Gives the controls their shared lookups and painting: theme and texts with fallbacks, a
 * millisecond clock, colour mixing and rounded boxes. A label box is painted through the general
 * rounded box, whose fill and border both take their outline from one path helper and so round the
 * same corners.
 */
#include "presentation/widgets/control_support.h"

#include "core/views/inherited_value.h"
#include "presentation/common/app_localization.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace vandrel {

const AppTheme& themeOf(QWidget* widget)
{
    if (widget && InheritedValue<const AppTheme>::of(widget))
        return AppTheme::of(widget);
    return *AppTheme::light();
}

const Translation& textsOf(QWidget* widget)
{
    if (widget && InheritedValue<AppLocalization>::of(widget))
        return tr(widget);
    // An immutable table, loaded once.
    static AppLocalization english;
    return english.translation();
}

qint64 steadyMillis()
{
    using namespace std::chrono;
    // Dividing the whole count cuts off the fraction: 1999 microseconds give 1. The clock's
    // starting point is arbitrary, so only differences between two readings mean anything.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() / 1000;
}

double lerp(double from, double to, double t)
{
    // t is not clamped: from 10 to 20, 0.25 gives 12.5 and 1.5 gives 25.
    return from + (to - from) * t;
}

Color lerpColor(const Color& from, const Color& to, double t)
{
    return Color{lerp(from.a, to.a, t), lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t)};
}

namespace {

// A rectangle with the named corners rounded by the radius and the others square.
QPainterPath roundedPath(const QRectF& rect, double radius, RoundedCorners corners)
{
    QPainterPath path;
    if (corners == RoundedCorners::all() || radius <= 0) {
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    // Half the shorter side is the limit, or neighbouring arcs would overlap: a 40 by 10 box with
    // radius 9 gets 5.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    const double tl = corners.topLeft ? r : 0.0, tr = corners.topRight ? r : 0.0;
    const double bl = corners.bottomLeft ? r : 0.0, br = corners.bottomRight ? r : 0.0;
    // The outline runs clockwise from the top edge. A square corner has radius 0, so its two lines
    // meet in the corner itself and the arc is skipped.
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

void paintRoundedBox(QPainter& painter, const QRectF& rect, double radius, const std::optional<Color>& fill,
                     const std::optional<Color>& border, double borderWidth, RoundedCorners corners)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill)
        painter.fillPath(roundedPath(rect, radius, corners), qcolor(*fill));
    if (border && borderWidth > 0) {
        // The stroke is centred on its path, so the path moves out by half the width to keep the
        // line off the fill. With radius 9 and width 4 it has radius 11, and the line's inner edge
        // falls back on the fill's radius 9.
        const double half = borderWidth / 2;
        painter.strokePath(roundedPath(rect.adjusted(-half, -half, half, half), radius + half, corners),
                           QPen(qcolor(*border), borderWidth));
    }
    painter.restore();
}

void paintLabelBox(QPainter& painter, const QRectF& rect, double radius, const Color& fill, const Color& border,
                   double borderWidth, const TextStyle& style, const QString& text)
{
    const double w = borderWidth;
    // The border is drawn outside the box it is given, so the box shrinks by the full width first:
    // 100 by 30 with width 2 fills 96 by 26, and the border reaches the original edges.
    paintRoundedBox(painter, rect.adjusted(w, w, -w, -w), radius, fill, border, w);
    // Unlike the box's own settings, this font and pen stay on the painter after the return.
    painter.setFont(style.qfont());
    painter.setPen(qcolor(style.color));
    painter.drawText(rect, Qt::AlignCenter, text);
}

void applyTextStyle(QWidget* widget, const TextStyle& style)
{
    widget->setFont(style.qfont());
    QPalette palette = widget->palette();
    const QColor color = qcolor(style.color);
    // Labels, line edits and buttons read their text colour from different roles.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace vandrel
