#include "presentation/widgets/control_support.h"

#include "core/views/inherited_value.h"
#include "presentation/common/app_localization.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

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
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() / 1000;
}

double lerp(double from, double to, double t)
{
    return from + (to - from) * t;
}

Color lerpColor(const Color& from, const Color& to, double t)
{
    return Color{lerp(from.a, to.a, t), lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t)};
}

void paintRoundedBox(QPainter& painter, const QRectF& rect, double radius, const std::optional<Color>& fill,
                     const std::optional<Color>& border, double borderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill) {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        painter.fillPath(path, qcolor(*fill));
    }
    if (border && borderWidth > 0) {
        const double half = borderWidth / 2;
        QPainterPath outline;
        outline.addRoundedRect(rect.adjusted(-half, -half, half, half), radius + half, radius + half);
        painter.strokePath(outline, QPen(qcolor(*border), borderWidth));
    }
    painter.restore();
}

void paintLabelBox(QPainter& painter, const QRectF& rect, double radius, const Color& fill, const Color& border,
                   double borderWidth, const TextStyle& style, const QString& text)
{
    const double w = borderWidth;
    paintRoundedBox(painter, rect.adjusted(w, w, -w, -w), radius, fill, border, w);
    painter.setFont(style.qfont());
    painter.setPen(qcolor(style.color));
    painter.drawText(rect, Qt::AlignCenter, text);
}

void applyTextStyle(QWidget* widget, const TextStyle& style)
{
    widget->setFont(style.qfont());
    QPalette palette = widget->palette();
    const QColor color = qcolor(style.color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace vandrel
