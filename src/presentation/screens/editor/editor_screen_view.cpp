#include "presentation/screens/editor/editor_screen_view.h"

#include "core/views/inherited_value.h"
#include "draw/views/draw_canvas_widget.h"
#include "layout/views/layout_stack.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/common/shortcuts.h"
#include "presentation/screens/editor/panels/canvas_panel.h"
#include "presentation/screens/editor/panels/history_panel.h"
#include "presentation/screens/editor/panels/layers_panel.h"
#include "presentation/screens/editor/panels/tool_options_panel.h"
#include "presentation/screens/editor/panels/toolbar_panel.h"
#include "presentation/widgets/control_support.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace vandrel {

namespace {

// Actions by the intent they answer, each running a presenter operation.
template <class I>
std::pair<const std::type_index, std::shared_ptr<Action>> runs(EditorScreenPresenter& presenter,
                                                               void (EditorScreenPresenter::*operation)())
{
    return actionFor<I>(std::function<void(const I&)>([&presenter, operation](const I&) { (presenter.*operation)(); }));
}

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
    QObject::disconnect(focusFollower_);
    // The panels go before the base disposes the presenter, whose state owns the draw controller
    // that the canvas works on.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QWidget& EditorScreenView::focusNode() const
{
    return canvasPanel_->canvas();
}

void EditorScreenView::init()
{
    // A window waiting hidden in the notification area builds nothing: the panels, their fonts and
    // icons come when the page is first on screen.
    if (isVisible() && InheritedValue<const AppTheme>::of(this))
        buildContent();
}

void EditorScreenView::showEvent(QShowEvent* event)
{
    SviperView::showEvent(event);
    if (!stack_ && presenterBase())
        buildContent();
}

void EditorScreenView::buildContent()
{
    EditorScreenPresenter& presenter = this->presenter();
    EditorScreenState& state = *presenter.state;
    const AppTheme& theme = AppTheme::of(this);

    // The panels in the order the layout stack takes them.
    canvasPanel_ = new CanvasPanel(*state.drawController, presenter, theme, vandrel::tr(this));
    std::vector<LayoutWidget*> panels{
        // The toolbar alone has a colour of its own: white in the light theme.
        new ToolbarPanel(state.tools, presenter, vandrel::tr(this),
                         theme.isDark() ? theme.layoutTheme.panelColor : Color::fromQColor(Qt::white)),
        new LayersPanel(*state.drawController),
        canvasPanel_,
        new HistoryPanel(presenter),
        new ToolOptionsPanel(state.tools, *state.drawController, vandrel::tr(this)),
    };
    auto stack = std::make_unique<LayoutStack>(
        state.layoutConfiguration, panels,
        [&presenter](const LayoutConfigurationPtr& configuration) { presenter.onConfigurationChanged(configuration); },
        theme.layoutTheme);
    stack_ = stack.get();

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
    auto scoped = std::make_unique<Actions>(std::move(actions), std::move(stack));
    auto shortcuts = std::make_unique<Shortcuts>(editorShortcuts(&focusNode()), std::move(scoped));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    saveError_ = new QLabel;
    saveError_->setObjectName(QStringLiteral("editorSaveError"));
    saveError_->setWordWrap(true);
    saveError_->setContentsMargins(8, 4, 8, 4);
    applyTextStyle(saveError_, theme.textTheme.body);
    column->addWidget(saveError_);
    column->addWidget(shortcuts.release(), 1);
    showSaveError(state.saveError.peek());
    saveErrorSubscription_ = ScopedSubscription(state.saveError.addListenerValue(
        [this](const std::optional<QString>& reason) { showSaveError(reason); }));

    focusNode().setFocus();
    focusFollower_ = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!now && old && isAncestorOf(old))
            focusNode().setFocus();
    });
}

void EditorScreenView::showSaveError(const std::optional<QString>& reason)
{
    saveError_->setVisible(reason.has_value());
    if (!reason)
        return;
    saveError_->setText(vandrel::tr(this).editor.canvas.saveFailed);
    saveError_->setToolTip(*reason);
}

} // namespace vandrel
