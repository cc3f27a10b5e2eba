#include "presentation/screens/editor/panels/canvas_panel.h"

#include "draw/views/draw_canvas_widget.h"

namespace vandrel {

CanvasPanel::CanvasPanel(DrawController& controller, const DrawTheme& theme, QWidget* parent)
    : BaseLayoutPanel(LayoutPanelIds::canvas, LayoutConstraints{350, 640, LayoutConstraints::unbounded, 100, 480,
                                             LayoutConstraints::unbounded, 10000, 10000},
                      LayoutOrientation::both, {}, std::nullopt, parent),
      canvas_(new DrawCanvasWidget(controller, theme))
{
    setContent(canvas_);
}

} // namespace vandrel
