#pragma once

#include "core/except.h"
#include "core/json.h"
#include "core/observable_list.h"
#include "layout/layout_axis.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

class LayoutConfigurationGroup;
class LayoutConfigurationItem;
class LayoutConfiguration;
class ILayoutConfiguration;

using LayoutNodePtr = std::shared_ptr<ILayoutConfiguration>;
using LayoutGroupPtr = std::shared_ptr<LayoutConfigurationGroup>;
using LayoutItemPtr = std::shared_ptr<LayoutConfigurationItem>;
using LayoutConfigurationPtr = std::shared_ptr<LayoutConfiguration>;

// A stored layout text that names a node of no known kind.
class LayoutConfigurationExcept : public AppExcept {
public:
    explicit LayoutConfigurationExcept(const std::string& message) : AppExcept("LayoutConfigurationExcept", message) {}
};

// A node of the docking layout tree. Nodes are shared; a node knows the group whose child list
// holds it through a plain back pointer, which the group clears when it lets the node go (or dies).
class ILayoutConfiguration : public std::enable_shared_from_this<ILayoutConfiguration> {
public:
    virtual ~ILayoutConfiguration() = default;
    ILayoutConfiguration(const ILayoutConfiguration&) = delete;
    ILayoutConfiguration& operator=(const ILayoutConfiguration&) = delete;

    // The group whose child list holds this node; none for the root and for a detached node.
    LayoutConfigurationGroup* parent() const { return parent_; }
    // Leaves the parent's child list, if there is one.
    void detachParent();

    // The group face of the node, or none for an item.
    virtual LayoutConfigurationGroup* asGroup() { return nullptr; }
    virtual const LayoutConfigurationGroup* asGroup() const { return nullptr; }
    virtual LayoutConfigurationItem* asItem() { return nullptr; }
    virtual const LayoutConfigurationItem* asItem() const { return nullptr; }

    virtual JsonValue toJson() const = 0;
    // A node of the class that "type" names; throws for any other type, and for a field the node
    // cannot do without.
    static LayoutNodePtr fromJson(const JsonMap& map);

protected:
    ILayoutConfiguration() = default;

private:
    friend class LayoutConfigurationGroup;
    LayoutConfigurationGroup* parent_ = nullptr;
};

// An inner node: children laid out one after another along the group's axis.
class LayoutConfigurationGroup : public ILayoutConfiguration {
public:
    // A group over the nodes in their order; the caller detaches them from former parents first.
    explicit LayoutConfigurationGroup(std::vector<LayoutNodePtr> children = {});
    ~LayoutConfigurationGroup() override;

    LayoutConfigurationGroup* asGroup() override { return this; }
    const LayoutConfigurationGroup* asGroup() const override { return this; }

    const ObservableList<LayoutNodePtr>& children() const { return children_; }
    std::size_t childCount() const { return children_.peek().size(); }
    const LayoutNodePtr& childAt(std::size_t index) const { return children_.peek().at(index); }

    // The opposite of the parent's axis; the root keeps its own. A detached group has no axis and
    // asking for it is a programming error (std::logic_error).
    virtual Axis axis() const;

    // Takes the node out of its former parent and inserts it at `index` (at most the child count).
    void addItem(const LayoutNodePtr& node, std::size_t index);
    // Appends the nodes in order, each taken out of its former parent first. The list is copied
    // before the first move, as it may be the child list of a group that the moves empty.
    void addItems(std::vector<LayoutNodePtr> nodes);
    // Removes the node; only when it was a child is its parent cleared.
    void removeItem(const ILayoutConfiguration& node);
    std::optional<std::size_t> indexOf(const ILayoutConfiguration& node) const;

    JsonValue toJson() const override;
    static LayoutGroupPtr fromJson(const JsonMap& map);

private:
    ObservableList<LayoutNodePtr> children_;
};

// The root of a layout: it stores its own axis and holds one child, the root's group.
class LayoutConfiguration : public LayoutConfigurationGroup {
public:
    LayoutConfiguration(Axis axis, const LayoutGroupPtr& group);

    Axis axis() const override { return axis_; }

    // {"type", "axis", "group"}; only the first child is written.
    JsonValue toJson() const override;
    std::string toJsonText() const { return toJson().dump(); }
    // Reads "axis" and "group" (with the group reader, whatever its "type" says).
    static LayoutConfigurationPtr fromJson(const JsonMap& map);

    // The editor's tree: one row of a column (tool options over layers), the canvas, the toolbar
    // and the history. A new tree on every call.
    static LayoutConfigurationPtr defaultConfiguration();

private:
    Axis axis_;
};

// The ids of the editor's five panels.
namespace LayoutPanelIds {
inline constexpr const char* toolOptions = "ToolOptionsPanel";
inline constexpr const char* layers = "LayersPanel";
inline constexpr const char* canvas = "CanvasPanel";
inline constexpr const char* toolbar = "ToolbarPanel";
inline constexpr const char* history = "HistoryPanel";
inline constexpr std::array<const char*, 5> all = {toolOptions, layers, canvas, toolbar, history};
} // namespace LayoutPanelIds

// A leaf: the place of one panel.
class LayoutConfigurationItem : public ILayoutConfiguration {
public:
    static constexpr double unset = std::numeric_limits<double>::infinity();

    struct Options {
        bool visible = true;
        double mainAxisSize = unset;
        double crossAxisSize = unset;
        MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    };

    LayoutConfigurationItem(Axis axis, std::string id, Options options);
    LayoutConfigurationItem(Axis axis, std::string id) : LayoutConfigurationItem(axis, std::move(id), Options{}) {}

    LayoutConfigurationItem* asItem() override { return this; }
    const LayoutConfigurationItem* asItem() const override { return this; }

    // Made with the item and never stored: tells items apart when their ids repeat.
    std::uint64_t key() const { return key_; }
    const std::string& id() const { return id_; }

    // Stored and read; the layout shows an item whatever it says.
    bool visible;
    // The extent along the item's own axis and across it; +infinity means unset.
    double mainAxisSize;
    double crossAxisSize;
    MainAxisAlignment mainAxisAlignment;
    // The panel's orientation: which of its constraint triples governs which extent.
    Axis axis;

    // mainAxisSize along the item's axis, else crossAxisSize; none while that one is unset.
    std::optional<double> getAxisSize(Axis along) const;
    void setAxisSize(Axis along, double value);
    void setMainAxisSize(double value) { mainAxisSize = value; }
    void setCrossAxisSize(double value) { crossAxisSize = value; }

    JsonValue toJson() const override;
    static LayoutItemPtr fromJson(const JsonMap& map);

    // A debug text with the id, visibility and both sizes.
    std::string toString() const;

private:
    std::uint64_t key_;
    std::string id_;
};

// Reads a stored layout text: the stored tree when it reads and places each of the editor's five
// panels exactly once, otherwise the default tree (the reason goes to the debug output).
LayoutConfigurationPtr readLayoutConfiguration(const std::optional<std::string>& text);

// The node's shared owner, so an edit that detaches it cannot end it midway; none for no node or a
// node that no shared pointer holds.
LayoutNodePtr sharedNode(const ILayoutConfiguration* node);

// Every item of the subtree, in tree order.
std::vector<LayoutItemPtr> layoutItems(const LayoutNodePtr& node);

} // namespace vandrel
