#pragma once

#include "layout/layout_configuration.h"
#include "layout/layout_constraints.h"
#include "layout/layout_stack_math.h"

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vandrel::test {

// A panel with fixed constraints; a titled one adds its 26-pixel title strip to the extent that can
// hold one (more than 120 at most), as the editor's panels do.
class FixedPanel : public ILayoutPanel {
public:
    FixedPanel(std::string id, LayoutConstraints declared, bool titled)
        : id_(std::move(id)), declared_(declared), titled_(titled)
    {
    }
    std::string id() const override { return id_; }
    LayoutConstraints getConstraints(Axis axis) const override
    {
        const LayoutConstraints c = axis == Axis::vertical ? declared_ : declared_.invert();
        return titled_ ? c.withStrip(axis, 26, 120) : c;
    }

private:
    std::string id_;
    LayoutConstraints declared_;
    bool titled_;
};

inline constexpr double inf = LayoutConstraints::unbounded;

// The editor's five panels.
inline std::vector<std::shared_ptr<FixedPanel>> editorPanels()
{
    return {
        std::make_shared<FixedPanel>("ToolbarPanel", LayoutConstraints{52, 52, 52, 312, 312, inf, 1, 1}, false),
        std::make_shared<FixedPanel>("LayersPanel", LayoutConstraints{100, 200, inf, 200, 400, inf, 1, 1}, true),
        std::make_shared<FixedPanel>("CanvasPanel", LayoutConstraints{350, 640, inf, 100, 480, inf, 10000, 10000},
                                     false),
        std::make_shared<FixedPanel>("HistoryPanel", LayoutConstraints{100, 200, inf, 200, 400, inf, 1, 1}, true),
        std::make_shared<FixedPanel>("ToolOptionsPanel", LayoutConstraints{250, 250, inf, 200, 400, inf, 1, 1}, true),
    };
}

// The shape of a subtree: ids for items, brackets around groups.
inline std::string shape(const LayoutNodePtr& node)
{
    if (const LayoutConfigurationItem* item = node->asItem())
        return item->id();
    std::string out = "[";
    const auto& children = node->asGroup()->children().peek();
    for (std::size_t k = 0; k < children.size(); ++k) {
        if (k > 0)
            out += ' ';
        out += shape(children[k]);
    }
    out += ']';
    return out;
}

// The arithmetic over the editor's panels and the default tree.
struct EditorLayout {
    std::vector<std::shared_ptr<FixedPanel>> panels = editorPanels();
    LayoutStackMath math{panelMap(panels)};
    LayoutConfigurationPtr root = LayoutConfiguration::defaultConfiguration();

    static LayoutStackMath::Panels panelMap(const std::vector<std::shared_ptr<FixedPanel>>& panels)
    {
        LayoutStackMath::Panels map;
        for (const auto& panel : panels)
            map[panel->id()] = panel.get();
        return map;
    }

    void layout(std::int64_t width, std::int64_t height) { math.calcPositions(root, LayoutRect(0, 0, width, height)); }

    LayoutItemPtr item(const std::string& id) const
    {
        for (const LayoutItemPtr& item : layoutItems(root))
            if (item->id() == id)
                return item;
        return nullptr;
    }
    LayoutRect place(const ILayoutConfiguration& node) const { return math.positionOf(node).value_or(LayoutRect(-1, -1, 0, 0)); }
    LayoutRect place(const std::string& id) const { return place(*item(id)); }

    // The levels of the default tree: the root's group, the main row, the column.
    LayoutConfigurationGroup& top() const { return *root->childAt(0)->asGroup(); }
    LayoutConfigurationGroup& row() const { return *top().childAt(0)->asGroup(); }
    LayoutConfigurationGroup& column() const { return *row().childAt(0)->asGroup(); }
};

} // namespace vandrel::test

namespace vandrel {
inline std::ostream& operator<<(std::ostream& os, const LayoutRect& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}
} // namespace vandrel
