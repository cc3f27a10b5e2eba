#pragma once

#include "core/modules/sviper_widget.h"
#include "core/observable_core.h"
#include "presentation/screens/editor/editor_screen_presenter.h"

#include <QMetaObject>

class QLabel;

namespace vandrel {

class CanvasPanel;
class LayoutStack;

// The editor's page: the docking layout of its five panels (toolbar, layers, canvas, history and
// tool options) under a line that tells when the drawing could not be saved, with the editing
// shortcuts over all of it.
//
// The canvas is the screen's focus node: the shortcuts answer only while it or nothing holds the
// keyboard focus (never while a field or a list has it), and the focus goes back to it whenever it
// leaves a widget of the screen for none.
class EditorScreenView : public SviperView<EditorScreenPresenter> {
public:
    ~EditorScreenView() override;

    LayoutStack& layoutStack() const { return *stack_; }
    CanvasPanel& canvasPanel() const { return *canvasPanel_; }
    QWidget& focusNode() const;

protected:
    void init() override;
    void showEvent(QShowEvent* event) override;

private:
    // Builds the panels, once, when the view is first on screen inside the window's theme and texts
    // (the router may make the page before it is placed in the window, and the window may wait
    // hidden for long).
    void buildContent();
    void showSaveError(const std::optional<QString>& reason);

    LayoutStack* stack_ = nullptr;
    CanvasPanel* canvasPanel_ = nullptr;
    QLabel* saveError_ = nullptr;
    ScopedSubscription saveErrorSubscription_;
    QMetaObject::Connection focusFollower_;
};

} // namespace vandrel
