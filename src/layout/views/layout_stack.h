#pragma once

#include "core/observable.h"
#include "layout/layout_configuration.h"
#include "layout/layout_drag_target.h"
#include "layout/layout_stack_math.h"
#include "layout/layout_widget_theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

class LayoutDragOverlay;
class LayoutResizeBand;
class LayoutSeparatorOverlay;
class LayoutWidget;

// Shows a docking layout: lays the tree out in its own area on every resize and change, places
// each panel at its item's rectangle, draws the separator lines, lets the user drag them and move
// panels by their drag handles, and reports every change of the tree to its owner, which stores
// it. The panels become flat children of the stack once and are never reparented; a panel whose
// id no item names is hidden.
class LayoutStack : public QWidget {
public:
    using ChangeCallback = std::function<void(const LayoutConfigurationPtr& configuration)>;

    LayoutStack(LayoutConfigurationPtr configuration, const std::vector<LayoutWidget*>& panels,
                ChangeCallback onChange, LayoutWidgetTheme theme, QWidget* parent = nullptr);
    ~LayoutStack() override;

    // The nearest stack above the widget (or the widget itself).
    static LayoutStack* of(const QWidget* widget);

    const LayoutConfigurationPtr& configuration() const { return configuration_; }
    // Shows another tree (the default one after a reset, say); not reported as a change.
    void setConfiguration(LayoutConfigurationPtr configuration);

    const LayoutWidgetTheme& theme() const { return theme_; }
    void setTheme(const LayoutWidgetTheme& theme);

    LayoutStackMath& math() { return math_; }
    LayoutWidget* panel(const std::string& id) const;

    // The least area that holds every panel at its minimum in the tree as it is now: below it the
    // panels at the far edges run out of the stack.
    QSize minimumLayoutSize() const;
    // Called after every pass (a resize, an edit, another tree), when what the stack needs may have
    // changed.
    std::function<void()> onLaidOut;

    // Runs the edit on the tree, lays it out again and reports the tree. Every separator step and
    // every drop goes through here. An edit that throws is logged and changes nothing further.
    void onConfigurationChange(const std::function<void()>& edit);

    // Panels glide to new places over 200 ms while on; off by default.
    Observable<bool> animate{false};

    // --- moving a panel (its drag handle drives these; positions are in the stack) ---
    bool beginPanelDrag(LayoutWidget* panel, QPoint grabPosition);
    void updatePanelDrag(QPoint position);
    // Drops on the zone under the pointer when it takes the panel; otherwise, or when not
    // dropping, nothing changes.
    void endPanelDrag(bool drop);
    bool isDraggingPanel() const;

    // What the last pass built, for hit tests and tests.
    const std::vector<LayoutDragTarget>& dragTargets() const { return targets_; }
    std::optional<std::size_t> hoveredDragTarget() const;
    const std::vector<LayoutResizeBand*>& resizeBands() const { return bands_; }
    const LayoutSeparatorOverlay& separators() const { return *separators_; }
    LayoutDragOverlay& dragOverlay() const { return *dragOverlay_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    void placePanels();
    void placeSeparators();
    void placeBands();
    void updateBandVisibility();
    void forgetPanel(const QObject* panel);

    LayoutConfigurationPtr configuration_;
    ChangeCallback onChange_;
    // Shown, the stack waits for the layouts above it to give it its place before its first pass.
    bool awaitingPlace_ = false;
    LayoutWidgetTheme theme_;
    struct PanelEntry {
        QPointer<LayoutWidget> widget;
        // The same object, for telling which one ends while it is no longer a LayoutWidget.
        const QObject* object;
    };
    std::map<std::string, PanelEntry, std::less<>> panels_;
    LayoutStackMath math_;
    std::vector<LayoutDragTarget> targets_;

    LayoutSeparatorOverlay* separators_;
    std::vector<LayoutResizeBand*> bands_;
    std::vector<std::size_t> bandTargets_;
    LayoutDragOverlay* dragOverlay_;

    struct PanelDrag {
        QPointer<LayoutWidget> panel;
        LayoutItemPtr item;
        QPoint grabOffset;
    };
    std::optional<PanelDrag> drag_;
};

} // namespace vandrel
