#pragma once

#include "core/views/inherited_value.h"
#include "platform/microtask_queue.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "resources/asset_bundle.h"
#include "support/test_support.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vandrel::test {

// A top-level window that provides a theme (light unless given) and the English texts to
// everything in it, for widget tests. Controls under test go into it directly.
class ThemedWindow : public InheritedValue<const AppTheme> {
public:
    explicit ThemedWindow(QSize size = QSize(400, 300),
                          std::shared_ptr<const AppTheme> theme = AppTheme::light())
        : InheritedValue<const AppTheme>(std::move(theme))
    {
        static const bool assets = loadAppAssets();
        (void)assets;
        resize(size);
    }

    // Replaces the theme as the program's theme scope does: the views read the new one, and Qt's own
    // controls take its palette.
    void setTheme(std::shared_ptr<const AppTheme> theme)
    {
        const QPalette palette = theme->palette();
        setValue(std::move(theme));
        setPalette(palette);
        settle();
    }

    // Shows the window and waits until it can take input.
    void showExposed()
    {
        show();
        activateWindow();
        (void)QTest::qWaitForWindowExposed(this);
        settle();
    }
};

// A clock the test moves.
struct FakeClock {
    qint64 now = 1'000'000;
    std::function<qint64()> fn()
    {
        return [this] { return now; };
    }
};

inline bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Channel by channel, the largest difference.
inline int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The pixel of the area farthest from the background: the core of what is drawn there (the text
// of a field, say).
inline QRgb inkOf(const QImage& image, const QRect& area, QRgb background)
{
    QRgb ink = background;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (distance(image.pixel(x, y), background) > distance(ink, background))
                ink = image.pixel(x, y);
    return ink;
}

// How far apart two colours read, as the Web Content Accessibility Guidelines measure it: from 1
// (the same) to 21 (black on white). Text wants 4.5 or more.
inline double contrastRatio(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline QImage grabImage(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A mouse event sent straight to a widget (position in its coordinates).
inline void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons held = Qt::NoButton)
{
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        held |= button;
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Mouse input through the window system with timestamps of its own, so that two quick clicks
// arrive as Qt makes them from a real mouse: press, release, double click, release.
class RealMouse {
public:
    // A click at the widget's point, `gapMs` after the previous event.
    void click(QWidget* widget, QPoint local, int gapMs = 1000);
    void press(QWidget* widget, QPoint local, int gapMs = 1);
    void release(QWidget* widget, QPoint local, int gapMs = 1);
    // A move, with the button held when it was pressed and not released.
    void move(QWidget* widget, QPoint local, int gapMs = 1);

private:
    void send(QWidget* widget, QPoint local, QEvent::Type type, Qt::MouseButtons state, Qt::MouseButton button,
              int gapMs);
    int timestamp_ = 100'000;
    Qt::MouseButtons held_ = Qt::NoButton;
};

// A text that painting a widget drew: the text as drawn (an elided one ends in "…"), where it lies
// and the area of the widget that drew it, both in the coordinates of the widget painted.
struct DrawnText {
    QString text;
    QRectF rect;
    QRect area;
};

// Every text the widget and the widgets in it draw when painted.
std::vector<DrawnText> drawnTexts(QWidget* widget);

// Saves a picture when VANDREL_WIDGET_SAMPLES names a folder (to look at it once by eye).
void keepSample(const QImage& image, const QString& name);

} // namespace vandrel::test
