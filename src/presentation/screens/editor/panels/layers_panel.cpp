/*
 * Puts a layers list component, built over the caller's draw controller, into a layout panel and
 * passes on the component's tree of rows.
 */
#include "presentation/screens/editor/panels/layers_panel.h"

#include "presentation/common/app_localization.h"
#include "presentation/screens/editor/layers/layers_list_component.h"

namespace vandrel {

LayersPanel::LayersPanel(DrawController& controller, QWidget* parent)
    : BaseLayoutPanel(LayoutPanelIds::layers,
                      LayoutConstraints{100, 200, LayoutConstraints::unbounded, 200, 400, LayoutConstraints::unbounded, 1, 1},
                      LayoutOrientation::vertical,
                      [](QWidget* context) { return vandrel::tr(context).editor.layers.title; }, std::nullopt, parent),
      component_(new LayersListComponent(controller))
{
    setContent(component_);
}

LayersPanel::~LayersPanel() = default;

LayersListView* LayersPanel::list() const
{
    // Asked of the component on each call and not stored here, so a caller that came too early
    // gets the tree by asking again.
    return component_->list();
}

} // namespace vandrel
