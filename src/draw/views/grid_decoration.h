#pragma once

#include "draw/views/draw_canvas_widget.h"

namespace vandrel {

class CanvasViewerController;

// A pixel grid over the canvas in the theme's grid colour: once one document unit is at least
// kMinimumZoom screen pixels wide, a one-pixel line runs along the top and the left edge of every
// document pixel, so the rest of each pixel still shows the picture under it. At smaller zooms it
// draws nothing: lines there would replace whole rows and columns of the picture. The editor adds it
// to a canvas as a decoration.
class GridDecoration final : public ICanvasDecoration {
public:
    static constexpr double kMinimumZoom = 8.0;

    explicit GridDecoration(CanvasViewerController& viewer) : viewer_(viewer) {}

    // Whether the grid shows at a zoom.
    static bool showsAt(double zoom);

    void paint(QPainter& painter, const CanvasPaintContext& context) override;
    IObservableBase* repaintSource() override;

private:
    CanvasViewerController& viewer_;
};

} // namespace vandrel
