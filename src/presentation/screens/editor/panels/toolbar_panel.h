#pragma once

#include "core/observable_core.h"
#include "presentation/screens/editor/panels/base_layout_panel.h"

#include <QPointer>

#include <optional>
#include <vector>

class QBoxLayout;
class QPropertyAnimation;
class QScrollArea;

namespace vandrel {

class AnimatedSwitcher;
class AppButton;
class EditorScreenPresenter;
class ToolSet;
class ToolbarRunHolder;
struct Translation;

// The panel of the tools: one icon button per tool in toolbar order, the current tool's shown
// selected, running along the panel's item axis (a column in a vertical item, a row in a horizontal
// one) inside a scroll area along the same axis, aligned by the item's alignment. A new alignment
// moves the run there over 200 ms; a new axis cross-fades to a run along it over 200 ms.
class ToolbarPanel : public BaseLayoutPanel {
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 200;

    ToolbarPanel(ToolSet& tools, EditorScreenPresenter& presenter, const Translation& texts,
                 std::optional<Color> panelColor, QWidget* parent = nullptr);
    ~ToolbarPanel() override;

    // The buttons of the current run, in toolbar order.
    const std::vector<AppButton*>& buttons() const { return buttons_; }
    QBoxLayout& run() const { return *run_; }
    // The widget holding the current run's buttons, and the scroll area around it.
    QWidget& runWidget() const;
    QScrollArea& scrollArea() const { return *scroll_; }
    AnimatedSwitcher& switcher() const { return *switcher_; }
    // The run's move to its alignment; stopped when it is where it belongs.
    QPropertyAnimation& runMove() const;

private:
    void followPlacement();
    void buildRun(Axis axis);
    void markActive();

    ToolSet& tools_;
    EditorScreenPresenter& presenter_;
    const Translation& texts_;
    AnimatedSwitcher* switcher_;
    std::optional<Axis> runAxis_;
    std::vector<AppButton*> buttons_;
    QBoxLayout* run_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ToolbarRunHolder* holder_ = nullptr;
    ScopedSubscription activeTool_;
};

} // namespace vandrel
