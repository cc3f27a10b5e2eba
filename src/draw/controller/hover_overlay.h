#pragma once

#include "draw/controller/draw_mode.h"
#include "draw/drawables/drawable.h"

#include <QColor>

#include <memory>

class QPainter;

namespace vandrel {

class DrawController;
class DrawPage;

// The outlines of the selected and the hovered nodes that the select mode shows over the drawing,
// under its selection frame: each node's own hover shape and its children's, at the view's scale,
// as hairlines that stay one pixel wide at any zoom. It repaints whenever the view, the selected or
// hovered lists, or the hover signal of the page's frame changes.
class HoverOverlay {
public:
    static constexpr QRgb kColor = 0xFF149CFE;

    explicit HoverOverlay(DrawController& controller);
    ~HoverOverlay();
    HoverOverlay(const HoverOverlay&) = delete;
    HoverOverlay& operator=(const HoverOverlay&) = delete;

    Notifier& repaintObs() { return repaint_; }
    void paint(QPainter& painter, const CanvasPaintContext& context);

private:
    void onPageChanged();
    void paintOutline(DrawCanvas& canvas, Drawable& node, const CanvasPaintContext& context);

    DrawController& controller_;
    Notifier repaint_;
    std::shared_ptr<DrawPage> page_;
};

} // namespace vandrel
