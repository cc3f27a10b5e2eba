#pragma once

#include "entities/color.h"
#include "presentation/common/app_theme.h"

#include <QColor>
#include <QEasingCurve>
#include <QtGlobal>

#include <functional>
#include <optional>

class QPainter;
class QRectF;
class QWidget;

namespace vandrel {

// What the controls of the UI kit share: the theme in force, a clock, colour helpers.

// The theme provided above the widget. A widget that is not (yet) placed under a provider paints
// with the light theme rather than failing: painting must never throw into the event loop. With a
// provider, the nearest rebuildable view around the widget rebuilds when the theme is replaced.
const AppTheme& themeOf(QWidget* widget);

// Milliseconds of a steady clock. Controls that time gestures (double taps) take one of these so
// that tests can set the time.
using MillisClock = std::function<qint64()>;
qint64 steadyMillis();

inline QColor qcolor(const Color& color)
{
    return color.toQColor();
}

// The control's own value when it has one, else the default theme's.
template <class T>
std::optional<T> either(const std::optional<T>& own, const std::optional<T>& fallback)
{
    return own ? own : fallback;
}

// Colours mixed channel by channel (t = 0 gives `from`).
Color lerpColor(const Color& from, const Color& to, double t);
double lerp(double from, double to, double t);

// A rounded rectangle: filled, then a border line of the width drawn on the outside of the shape
// (as a stroke of the rectangle grown by half the width).
void paintRoundedBox(QPainter& painter, const QRectF& rect, double radius, const std::optional<Color>& fill,
                     const std::optional<Color>& border, double borderWidth);

// A bordered rounded box filling the rectangle (the border inside it) with the text centred in it.
void paintLabelBox(QPainter& painter, const QRectF& rect, double radius, const Color& fill, const Color& border,
                   double borderWidth, const TextStyle& style, const QString& text);

// Sets the font and the text colours of the widget's palette from a text style, so that the plain
// Qt widgets inside (labels, line edits) show it.
void applyTextStyle(QWidget* widget, const TextStyle& style);

} // namespace vandrel
