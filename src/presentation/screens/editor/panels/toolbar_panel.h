#pragma once

#include "core/observable_core.h"
#include "presentation/screens/editor/panels/base_layout_panel.h"

#include <vector>

class QBoxLayout;

namespace vandrel {

class AppButton;
class EditorScreenPresenter;
class ToolSet;
struct Translation;

// The panel of the tools: one icon button per tool in toolbar order, the current tool's shown
// selected, running along the panel's item axis (a column in a vertical item, a row in a horizontal
// one) inside a scroll area, aligned by the item's alignment.
class ToolbarPanel : public BaseLayoutPanel {
    Q_OBJECT

public:
    ToolbarPanel(ToolSet& tools, EditorScreenPresenter& presenter, const Translation& texts,
                 std::optional<Color> panelColor, QWidget* parent = nullptr);
    ~ToolbarPanel() override;

    // The buttons in toolbar order.
    const std::vector<AppButton*>& buttons() const { return buttons_; }
    QBoxLayout& run() const { return *run_; }

private:
    void followPlacement();
    void markActive();

    ToolSet& tools_;
    std::vector<AppButton*> buttons_;
    QBoxLayout* run_ = nullptr;
    ScopedSubscription activeTool_;
};

} // namespace vandrel
