#pragma once

#include "presentation/common/theme_records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vandrel {

// The bubble of a tool tip: the message in the tooltip theme's text style on its background, with
// its border and corner radius. It lives in the target's window, above everything else there.
class TooltipBubble : public QWidget {
public:
    TooltipBubble(const AppTooltipTheme& theme, QString message, QWidget* window);

    const QString& message() const { return message_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppTooltipTheme theme_;
    QString message_;
};

// A part of a widget with a tool tip of its own (a button painted inside a list row), in the
// widget's coordinates.
struct TooltipArea {
    QRect rect;
    QString message;

    bool operator==(const TooltipArea&) const = default;
};
using TooltipAreaAt = std::function<std::optional<TooltipArea>(QPoint)>;

// A tool tip on a widget: after the pointer has rested 2 s over it, the message shows below it
// (above when there is no room below in the window); 200 ms after the pointer leaves it hides. A
// press on the widget hides it at once. Without a message nothing is attached: the widget stays as
// it is. A widget that paints parts of its own gives each part its tool tip through areas: the
// pointer rests over a part, and its message shows below that part.
class AppTooltip : public QObject {
public:
    static constexpr int kWaitMs = 2000;
    static constexpr int kExitMs = 200;

    // Attaches a tool tip to the target (replacing one attached before); none without a message.
    static AppTooltip* attach(QWidget* target, const std::optional<QString>& message);
    // Attaches a tool tip for the parts of the target: `areaAt` tells the part under a point of the
    // target, none where no part has a tool tip. The target must track the mouse.
    static AppTooltip* attachAreas(QWidget* target, TooltipAreaAt areaAt);
    // The tool tip attached to the widget, if any.
    static AppTooltip* of(const QWidget* target);

    const QString& message() const { return message_; }
    void setMessage(QString message);
    bool isShown() const { return bubble_ != nullptr; }
    TooltipBubble* bubble() const { return bubble_; }

    // Shows or hides at once (the timers call these).
    void show();
    void hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppTooltip(QWidget* target, QString message);
    // With areas: the part under the pointer changed.
    void pointerAt(QPoint at);

    QPointer<QWidget> target_;
    QString message_;
    TooltipAreaAt areaAt_;
    // With areas, the part the pointer rests over.
    std::optional<TooltipArea> area_;
    QPointer<TooltipBubble> bubble_;
    QTimer wait_;
    QTimer exit_;
};

} // namespace vandrel
