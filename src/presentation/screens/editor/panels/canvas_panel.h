#pragma once

#include "core/observable_core.h"
#include "presentation/screens/editor/panels/base_layout_panel.h"

namespace vandrel {

class AppButton;
class AppTheme;
class DrawCanvasWidget;
class DrawController;
class EditorScreenPresenter;
struct Translation;

// The panel of the drawing: a bar with the undo and redo buttons, a divider, and the canvas over
// the editor's draw controller in the rest.
class CanvasPanel : public BaseLayoutPanel {
    Q_OBJECT

public:
    static constexpr int kBarHeight = 50;

    CanvasPanel(DrawController& controller, EditorScreenPresenter& presenter, const AppTheme& theme,
                const Translation& texts, QWidget* parent = nullptr);

    DrawCanvasWidget& canvas() const { return *canvas_; }
    AppButton& undoButton() const { return *undo_; }
    AppButton& redoButton() const { return *redo_; }

private:
    // First: the buttons below subscribe into it as they are made.
    SubscriptionBag follows_;
    DrawCanvasWidget* canvas_;
    AppButton* undo_;
    AppButton* redo_;
};

} // namespace vandrel
