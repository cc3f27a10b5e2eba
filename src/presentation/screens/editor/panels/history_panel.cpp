/*
 * Wraps the screenshot list in a layout panel and passes a pressed record on to the editor's
 * presenter.
 */
#include "presentation/screens/editor/panels/history_panel.h"

#include "presentation/common/app_localization.h"
#include "presentation/components/screenshot_list/screenshot_list_component.h"
#include "presentation/screens/editor/editor_screen_presenter.h"

namespace vandrel {

HistoryPanel::HistoryPanel(EditorScreenPresenter& presenter, QWidget* parent)
    : BaseLayoutPanel(LayoutPanelIds::history, LayoutConstraints{100, 200, LayoutConstraints::unbounded, 200, 400,
                                                                 LayoutConstraints::unbounded, 1, 1},
                      LayoutOrientation::both,
                      [](QWidget* context) { return vandrel::tr(context).editor.history.title; }, std::nullopt, parent)
{
    // The callback keeps the constructor's reference to the presenter, not a copy, so the
    // presenter has to outlive every press the list can still report.
    list_ = new ScreenshotListComponent([&presenter](const ScreenshotItemPtr& item) { presenter.onHistoryItemPressed(item); });
    setContent(list_);
}

HistoryPanel::~HistoryPanel() = default;

} // namespace vandrel
