#include "presentation/screens/editor/panels/canvas_panel.h"

#include "core/callback.h"
#include "core/views/simple_divider.h"
#include "draw/views/draw_canvas_widget.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/screens/editor/editor_screen_presenter.h"
#include "presentation/widgets/app_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vandrel {

namespace {

constexpr double kBarButtonSize = 32.0;

// An icon button of the bar that is enabled while the observable holds true.
AppButton* barButton(AppVectorAsset icon, const QString& tooltip, std::function<void()> onPressed,
                     Observable<bool>& enabled, SubscriptionBag& follows)
{
    auto* button = new AppButtonIcon(icon, kBarButtonSize, kBarButtonSize);
    button->setTooltip(tooltip);
    button->setOnPressed(std::move(onPressed));
    button->setEnabled(enabled.peek());
    follows.add(enabled.addListenerValue(Callback<void(const bool&)>([button](const bool& on) { button->setEnabled(on); })));
    return button;
}

} // namespace

CanvasPanel::CanvasPanel(DrawController& controller, EditorScreenPresenter& presenter, const AppTheme& theme,
                         const Translation& texts, QWidget* parent)
    : BaseLayoutPanel(LayoutPanelIds::canvas, LayoutConstraints{350, 640, LayoutConstraints::unbounded, 100, 480,
                                                                LayoutConstraints::unbounded, 10000, 10000},
                      LayoutOrientation::both, {}, std::nullopt, parent),
      canvas_(new DrawCanvasWidget(controller, theme.drawTheme)),
      undo_(barButton(AppVectorAsset::undo, texts.editor.canvas.undoButtonHint, [&presenter] { presenter.undo(); },
                      controller.canUndoObs(), follows_)),
      redo_(barButton(AppVectorAsset::redo, texts.editor.canvas.redoButtonHint, [&presenter] { presenter.redo(); },
                      controller.canRedoObs(), follows_))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    row->addWidget(undo_);
    row->addWidget(redo_);
    row->addStretch(1);
    column->addWidget(bar);
    column->addWidget(new SimpleDivider(theme.layoutTheme.separatorColor.toQColor()));
    column->addWidget(canvas_, 1);
    setContent(content);
}

} // namespace vandrel
