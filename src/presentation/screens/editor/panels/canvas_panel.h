#pragma once

#include "presentation/screens/editor/panels/base_layout_panel.h"

namespace vandrel {

class DrawCanvasWidget;
class DrawController;
struct DrawTheme;

// The panel of the drawing: the canvas over the editor's draw controller, filling the panel.
class CanvasPanel : public BaseLayoutPanel {
    Q_OBJECT

public:
    CanvasPanel(DrawController& controller, const DrawTheme& theme, QWidget* parent = nullptr);

    DrawCanvasWidget& canvas() const { return *canvas_; }

private:
    DrawCanvasWidget* canvas_;
};

} // namespace vandrel
