#pragma once

#include "draw/views/draw_canvas_widget.h"

namespace vandrel {

class CanvasViewerController;

// A grid of hairlines over the canvas in the theme's grid colour, its spacing a power-of-two
// multiple of 10 document units that keeps the lines at least 12 pixels apart at any zoom. The
// editor adds it to a canvas as a decoration when the grid is switched on.
class GridDecoration final : public ICanvasDecoration {
public:
    explicit GridDecoration(CanvasViewerController& viewer) : viewer_(viewer) {}

    // The spacing in document units at a zoom.
    static double spacing(double zoom);

    void paint(QPainter& painter, const CanvasPaintContext& context) override;
    IObservableBase* repaintSource() override;

private:
    CanvasViewerController& viewer_;
};

} // namespace vandrel
