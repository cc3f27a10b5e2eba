#include "presentation/screens/editor/editor_screen_view.h"

#include "core/views/focus_home.h"
#include "core/views/inherited_value.h"
#include "core/views/rebuildable_view.h"
#include "core/views/report_failures.h"
#include "draw/controller/drawable_controller.h"
#include "draw/views/draw_canvas_widget.h"
#include "layout/views/layout_stack.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/common/translation.h"
#include "presentation/common/shortcuts.h"
#include "presentation/components/header_bar/header_bar_component.h"
#include "presentation/screens/editor/editor_body_box.h"
#include "presentation/screens/editor/panels/canvas_panel.h"
#include "presentation/screens/editor/panels/history_panel.h"
#include "presentation/screens/editor/panels/layers_panel.h"
#include "presentation/screens/editor/panels/tool_options_panel.h"
#include "presentation/screens/editor/panels/toolbar_panel.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/window_scaffold.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace vandrel {

namespace {

// Actions by the intent they answer, each running a presenter operation.
template <class I>
std::pair<const std::type_index, std::shared_ptr<Action>> runs(EditorScreenPresenter& presenter,
                                                               void (EditorScreenPresenter::*operation)())
{
    return actionFor<I>(std::function<void(const I&)>([&presenter, operation](const I&) { (presenter.*operation)(); }));
}

// A builder view that builds when it is first shown, inside the window's theme and texts, and not at
// its first polish: a window waiting hidden is polished too, and the frame's own set-up shows its
// children before the frame is in the window.
class ShownBuilderView : public BuilderView {
public:
    using BuilderView::BuilderView;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Polish && !isBuilt())
            return SingleChildView::event(event);
        if (event->type() == QEvent::Show && !isBuilt())
            reportFailures([this] { ensureBuilt(); });
        return BuilderView::event(event);
    }
};

// The window's frame: made once, with the header bar, which keeps its own state across changes of
// theme and language (its theme switch slides); such a change repaints the frame in place, and the
// body inside builds itself again.
class EditorFrameView : public ShownBuilderView {
public:
    using ShownBuilderView::ShownBuilderView;

protected:
    bool updateChild() override
    {
        if (child())
            child()->update();
        return true;
    }
};

ShortcutMap editorShortcuts(QWidget* focusNode)
{
    const auto entry = [focusNode](int key, bool control, std::shared_ptr<const Intent> intent) {
        return ShortcutEntry{std::make_shared<IntentActivator>(key, focusNode, control), std::move(intent)};
    };
    return {
        entry(Qt::Key_Z, true, std::make_shared<UndoIntent>()),
        entry(Qt::Key_Y, true, std::make_shared<RedoIntent>()),
        entry(Qt::Key_A, true, std::make_shared<SelectAllIntent>()),
        entry(Qt::Key_C, true, std::make_shared<CopyIntent>()),
        entry(Qt::Key_X, true, std::make_shared<CutIntent>()),
        entry(Qt::Key_V, true, std::make_shared<PasteIntent>()),
        entry(Qt::Key_Escape, false, std::make_shared<CancelIntent>()),
        entry(Qt::Key_Delete, false, std::make_shared<DeleteIntent>()),
    };
}

} // namespace

EditorScreenView::~EditorScreenView()
{
    if (stack_)
        stack_->onLaidOut = nullptr;
    QObject::disconnect(focusFollower_);
    // A body never placed in its frame (the page never showed) has no parent to take it.
    if (content_ && !content_->parent())
        delete content_;
    // The panels go before the base disposes the presenter, whose state owns the draw controller
    // that the canvas works on.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

LayoutStack& EditorScreenView::layoutStack() const
{
    return *stack_;
}

CanvasPanel& EditorScreenView::canvasPanel() const
{
    return *canvasPanel_;
}

QWidget& EditorScreenView::focusNode() const
{
    return canvasPanel_->canvas();
}

WindowScaffold& EditorScreenView::scaffold() const
{
    return *scaffold_;
}

EditorBodyBox& EditorScreenView::body() const
{
    return *body_;
}

void EditorScreenView::init()
{
    // The keyboard a field or a panel's header is done with comes back here, and so to the canvas
    // (the focus proxy).
    setFocusHome(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_ = new ShownBuilderView([this](QWidget* context) { return buildContent(context); });
    auto* frame = new EditorFrameView([this](QWidget*) {
        auto scaffold = std::make_unique<WindowScaffold>(new HeaderBarComponent, content_);
        scaffold_ = scaffold.get();
        return scaffold;
    });
    layout->addWidget(frame);
    // A window waiting hidden in the notification area builds nothing: the frame, the panels, their
    // fonts and icons come when the page is first on screen.
    if (isVisible() && InheritedValue<const AppTheme>::of(this)) {
        frame->ensureBuilt();
        content_->ensureBuilt();
    }
    // A floating panel edits the drawing it was opened over: another drawing on the canvas (another
    // record, or the same one opened again) closes it.
    pageFollower_ = ScopedSubscription(presenter().state->drawController->drawableController().currentPage().addListener(
        VoidCallback([this] {
            if (scaffold_)
                scaffold_->hideFloatingPanels();
        })));
    focusFollower_ = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!now && old && isAncestorOf(old) && canvasPanel_)
            focusNode().setFocus();
    });
}

std::unique_ptr<QWidget> EditorScreenView::buildContent(QWidget* context)
{
    EditorScreenPresenter& presenter = this->presenter();
    EditorScreenState& state = *presenter.state;
    // Both are followed: a change of either builds the content again.
    const AppTheme& theme = AppTheme::of(context);
    const Translation& texts = vandrel::tr(context);
    // Whether the content being replaced held the keyboard (or nothing did): the new canvas takes it.
    const bool takesKeyboard = keyboardIsTheScreens();

    // The panels in the order the layout stack takes them.
    canvasPanel_ = new CanvasPanel(*state.drawController, presenter, theme, texts);
    // The keyboard given to the screen goes to the canvas: a dialog that closes after this content
    // replaced the one it was opened over gives it back so.
    setFocusProxy(&focusNode());
    std::vector<LayoutWidget*> panels{
        // The toolbar alone has a colour of its own: white in the light theme.
        new ToolbarPanel(state.tools, presenter, texts,
                         theme.isDark() ? theme.layoutTheme.panelColor : Color::fromQColor(Qt::white)),
        new LayersPanel(*state.drawController),
        canvasPanel_,
        new HistoryPanel(presenter),
        new ToolOptionsPanel(state.tools, *state.drawController, texts),
    };
    auto stack = std::make_unique<LayoutStack>(
        state.layoutConfiguration, panels,
        [&presenter](const LayoutConfigurationPtr& configuration) { presenter.onConfigurationChanged(configuration); },
        theme.layoutTheme);
    stack_ = stack.get();
    stack_->onLaidOut = [this] { holdRoomForThePanels(); };

    ActionMap actions{
        runs<UndoIntent>(presenter, &EditorScreenPresenter::undo),
        runs<RedoIntent>(presenter, &EditorScreenPresenter::redo),
        runs<SelectAllIntent>(presenter, &EditorScreenPresenter::onSelectAll),
        runs<CopyIntent>(presenter, &EditorScreenPresenter::onCopy),
        runs<CutIntent>(presenter, &EditorScreenPresenter::onCut),
        runs<PasteIntent>(presenter, &EditorScreenPresenter::onPaste),
        runs<CancelIntent>(presenter, &EditorScreenPresenter::onCancel),
        runs<DeleteIntent>(presenter, &EditorScreenPresenter::onDelete),
    };
    // The body: the line about a failed save over the panels, in the bordered box.
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A line of its own above the panels, shown while the last store failed.
    saveError_ = new QLabel;
    saveError_->setObjectName(QStringLiteral("editorSaveError"));
    saveError_->setWordWrap(true);
    saveError_->setContentsMargins(8, 4, 8, 4);
    applyTextStyle(saveError_, theme.textTheme.body);
    column->addWidget(saveError_);
    column->addWidget(stack.release(), 1);
    showSaveError(state.saveError.peek());
    saveErrorSubscription_ = ScopedSubscription(state.saveError.addListenerValue(
        [this](const std::optional<QString>& reason) { showSaveError(reason); }));
    body_ = new EditorBodyBox(inner, theme.layoutTheme.separatorColor.toQColor(),
                              theme.windowTheme.backgroundColor.toQColor());

    auto scoped = std::make_unique<Actions>(std::move(actions), std::unique_ptr<QWidget>(body_.data()));
    auto shortcuts = std::make_unique<Shortcuts>(editorShortcuts(&focusNode()), std::move(scoped));

    if (takesKeyboard) {
        focusNode().setFocus();
        // Once it shows (the first body may be built while hidden; a new one replaces one that had
        // it), unless a route opened over the screen meanwhile.
        QMetaObject::invokeMethod(
            &focusNode(),
            [this] {
                if (keyboardIsTheScreens())
                    focusNode().setFocus();
            },
            Qt::QueuedConnection);
    }
    return shortcuts;
}

bool EditorScreenView::keyboardIsTheScreens() const
{
    // The window's own focus widget, not the application's: the window may not be active yet (shown
    // from the notification area, its activation follows), and a route pushed over the screen while
    // the window was hidden holds the window's keyboard already.
    const QWidget* focus = window()->focusWidget();
    // A window shown and given the keyboard before its screens were put into it keeps it in its
    // frame, where no key is answered.
    return !focus || isAncestorOf(focus) || focus->isAncestorOf(this);
}

void EditorScreenView::holdRoomForThePanels()
{
    const QWidget* frame = window();
    if (!stack_ || !frame)
        return;
    // What lies around the layout is whatever of the window the stack does not get.
    const QSize needed = stack_->minimumLayoutSize() + (frame->size() - stack_->size());
    const qreal ratio = devicePixelRatioF();
    const QSize room(static_cast<int>(std::ceil(needed.width() * ratio)), static_cast<int>(std::ceil(needed.height() * ratio)));
    if (room == heldRoom_)
        return;
    heldRoom_ = room;
    presenter().holdWindowMinimumSize(room);
}

void EditorScreenView::showSaveError(const std::optional<QString>& reason)
{
    if (!saveError_)
        return;
    saveError_->setVisible(reason.has_value());
    if (!reason)
        return;
    saveError_->setText(AppLocalization::of(this).translation().editor.canvas.saveFailed);
    saveError_->setToolTip(*reason);
}

} // namespace vandrel
