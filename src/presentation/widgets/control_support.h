#pragma once

#include "entities/color.h"
#include "presentation/common/app_theme.h"
#include "presentation/common/translation.h"

#include <QColor>
#include <QEasingCurve>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QString;
class QRectF;
class QWidget;

namespace vandrel {

// What the controls of the UI kit share: the theme in force, a clock, colour helpers.

// The theme provided above the widget. A widget that is not (yet) placed under a provider paints
// with the light theme rather than failing: painting must never throw into the event loop. With a
// provider, the nearest rebuildable view around the widget rebuilds when the theme is replaced.
const AppTheme& themeOf(QWidget* widget);

// The texts of the window's language (English for a widget under no provider, so that building a
// panel never throws into the event loop).
const Translation& textsOf(QWidget* widget);

// The accent colour of the interface; it marks the current row of a drop-down menu.
inline constexpr Color kAccentColor = Color::fromArgb32(0xFF3E63DD);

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

// The widgets of a type below the widget (dynamic_cast: the controls carry no meta-object of their
// own, so findChildren cannot tell them apart).
template <class T>
std::vector<T*> descendants(const QWidget* widget)
{
    std::vector<T*> found;
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (T* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    return found;
}

// A rounded rectangle: filled, then a border line of the width drawn on the outside of the shape
// (as a stroke of the rectangle grown by half the width).
// Which corners of a box are rounded: all by default; a button joined to others in a bar rounds
// only its outer ones.
struct RoundedCorners {
    bool topLeft = true;
    bool topRight = true;
    bool bottomLeft = true;
    bool bottomRight = true;

    static RoundedCorners all() { return {}; }
    static RoundedCorners none() { return {false, false, false, false}; }
    static RoundedCorners left() { return {true, false, true, false}; }
    static RoundedCorners right() { return {false, true, false, true}; }
    bool operator==(const RoundedCorners&) const = default;
};

void paintRoundedBox(QPainter& painter, const QRectF& rect, double radius, const std::optional<Color>& fill,
                     const std::optional<Color>& border, double borderWidth,
                     RoundedCorners corners = RoundedCorners::all());

// A bordered rounded box filling the rectangle (the border inside it) with the text centred in it.
void paintLabelBox(QPainter& painter, const QRectF& rect, double radius, const Color& fill, const Color& border,
                   double borderWidth, const TextStyle& style, const QString& text);

// Sets the font and the text colours of the widget's palette from a text style, so that the plain
// Qt widgets inside (labels, line edits) show it.
void applyTextStyle(QWidget* widget, const TextStyle& style);

} // namespace vandrel
