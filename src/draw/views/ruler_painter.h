#pragma once

#include "draw/models/draw_theme.h"

#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;
class QPointF;

namespace vandrel {

class CanvasViewerController;

// One ruler along the canvas: ticks every step (a round number of document units chosen so that
// a step is about 76 screen pixels), labelled with their document coordinate, a marker at the
// pointer, and fades at both ends. Both rulers are drawn as a horizontal strip; the vertical one is
// turned into place.
class RulerPainter {
public:
    enum class Axis { horizontal, vertical };

    // A tick: its document coordinate and where it is drawn along the strip (pixel centres).
    struct Tick {
        double value;
        double x;
        bool operator==(const Tick&) const = default;
    };

    RulerPainter(const CanvasViewerController& viewer, Axis axis, const RulerTheme& theme)
        : viewer_(viewer), axis_(axis), theme_(theme)
    {
    }

    // The step in whole document units for a zoom: the entry of 1, 2, 5, 10, 25, ... 10000000
    // nearest to 7600 / 2.01^log2(100 zoom) (of two equally near, the smaller); 7600 for a zoom of 0
    // or less.
    static double calculateInterval(double zoom);
    // The ticks of a strip `length` pixels long whose start shows document coordinate `start`, at
    // `zoom` (the first one is the step multiple at or before the start: floored modulo).
    static std::vector<Tick> ticks(double start, double zoom, double length, Axis axis);

    // Paints the ruler into (0, 0, size); `pointer` is the pointer in canvas view pixels, if any.
    void paint(QPainter& painter, const QSizeF& size, const std::optional<QPointF>& pointer) const;

private:
    const CanvasViewerController& viewer_;
    Axis axis_;
    RulerTheme theme_;
};

} // namespace vandrel
