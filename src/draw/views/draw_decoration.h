#pragma once

#include "core/observable_core.h"
#include "draw/models/draw_theme.h"
#include "draw/views/ruler_painter.h"

#include <QWidget>

namespace vandrel {

class DrawCanvasWidget;
class DrawController;

// One ruler beside the canvas: it repaints when the view, the selection frame or the pointer moves.
class RulerWidget final : public QWidget {
public:
    RulerWidget(DrawController& controller, RulerPainter::Axis axis, const RulerTheme& theme, QWidget* parent);
    ~RulerWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrawController& controller_;
    RulerPainter painter_;
    RulerTheme theme_;
    SubscriptionBag subscriptions_;
};

// The canvas with its rulers: a horizontal ruler along the top and a vertical one down the left,
// both `thickness` thick, a corner square where they meet, and the canvas below and right of them,
// so each ruler's 0 lines up with the canvas's edge.
class DrawDecoration final : public QWidget {
public:
    // Takes the canvas as its child.
    DrawDecoration(DrawCanvasWidget* canvas, const DrawTheme& theme, QWidget* parent = nullptr);

    DrawCanvasWidget* canvas() const { return canvas_; }
    RulerWidget* horizontalRuler() const { return horizontal_; }
    RulerWidget* verticalRuler() const { return vertical_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DrawCanvasWidget* canvas_;
    RulerTheme theme_;
    RulerWidget* horizontal_;
    RulerWidget* vertical_;
};

} // namespace vandrel
