#pragma once

#include "presentation/screens/editor/panels/base_layout_panel.h"

namespace vandrel {

class DrawController;
class LayersListComponent;
class LayersListView;

// The panel of the layers: the layers list component of the current page over the editor's draw
// controller, under the "Layers" title.
class LayersPanel : public BaseLayoutPanel {
    Q_OBJECT

public:
    explicit LayersPanel(DrawController& controller, QWidget* parent = nullptr);
    ~LayersPanel() override;

    LayersListComponent& component() const { return *component_; }
    // The tree of rows, none before the component is attached (when the panel is first shown).
    LayersListView* list() const;

private:
    LayersListComponent* component_;
};

} // namespace vandrel
