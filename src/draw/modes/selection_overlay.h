#pragma once

#include "draw/controller/draw_mode.h"
#include "draw/drawables/transform_rect.h"

#include <QRgb>

class QPainter;

namespace vandrel {

class DrawController;

// The selection frame and the rubber band, painted over the drawing in view pixels: the frame's
// rectangle as a hairline (unless the frame hides it, a line's), its enabled handles at a fixed size
// on screen, and the rubber band filled with translucent blue.
class SelectRectPainter {
public:
    static constexpr QRgb kBorderColor = 0xFF149CFE;
    static constexpr QRgb kFillColor = 0x33149CFE;

    explicit SelectRectPainter(DrawController& controller) : controller_(controller) {}
    void paint(QPainter& painter, const CanvasPaintContext& context);
    // The frame's rectangle in the painter's frame after placing it: the frame's bounds scaled by
    // the view-and-frame matrix's scale (signs kept), edges normalised.
    static Recto frameRect(const Recto& bounds, const Matrix2D& viewAndFrame);

private:
    DrawController& controller_;
};

// A box outlined with the selection's hairline: the text box being edited.
void paintSelectionOutline(QPainter& painter, const QSizeF& size);

} // namespace vandrel
