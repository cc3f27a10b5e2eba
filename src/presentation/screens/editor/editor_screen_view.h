#pragma once

#include "core/modules/sviper_widget.h"
#include "core/observable_core.h"
#include "presentation/screens/editor/editor_screen_presenter.h"

#include <QMetaObject>
#include <QPointer>
#include <QSize>

class QLabel;

namespace vandrel {

class BuilderView;
class CanvasPanel;
class EditorBodyBox;
class LayoutStack;
class WindowScaffold;

// The editor's page: the window's frame with the header bar in its title bar and, in its body, a
// bordered box holding the docking layout of the five panels (toolbar, layers, canvas, history and
// tool options) under a line that tells when the drawing could not be saved, with the editing
// shortcuts over the body. The body is built again when the window's theme or language changes
// (the drawing, the tools and the layout live in the state and stay); the frame is repainted.
//
// The canvas is the screen's focus node: the shortcuts answer only while it or nothing holds the
// keyboard focus (never while a field or a list has it), and the focus goes back to it whenever it
// leaves a widget of the screen for none, and when a field's value is committed (Enter, a choice
// from a list) or a panel's header is pressed: the screen is its controls' focus home.
class EditorScreenView : public SviperView<EditorScreenPresenter> {
public:
    ~EditorScreenView() override;

    LayoutStack& layoutStack() const;
    CanvasPanel& canvasPanel() const;
    QWidget& focusNode() const;
    WindowScaffold& scaffold() const;
    EditorBodyBox& body() const;

protected:
    void init() override;

private:
    // Builds the content inside the window's theme and texts: at once when the view has them, else
    // when it is first shown (the router may make the page before it is placed in the window).
    std::unique_ptr<QWidget> buildContent(QWidget* context);
    void showSaveError(const std::optional<QString>& reason);
    // Keeps the window at least as large as the panels' minimums and what lies around the layout
    // (the header bar, the box's border, the save line) need: below that the panels at the far edges
    // would run out of the window.
    void holdRoomForThePanels();
    // Whether the window's keyboard (the widget that has it, or gets it once the window is active)
    // is the editor's to take: it is with the screen, with nothing, or with a frame the screen was put
    // into. A route over the screen (a question asked while the window waited hidden) keeps it.
    bool keyboardIsTheScreens() const;

    BuilderView* content_ = nullptr;
    QPointer<WindowScaffold> scaffold_;
    QPointer<EditorBodyBox> body_;
    QPointer<LayoutStack> stack_;
    QPointer<CanvasPanel> canvasPanel_;
    QPointer<QLabel> saveError_;
    ScopedSubscription saveErrorSubscription_;
    ScopedSubscription pageFollower_;
    QMetaObject::Connection focusFollower_;
    // What the window was last asked to hold, in device pixels.
    QSize heldRoom_;
};

} // namespace vandrel
