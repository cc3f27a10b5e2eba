/*
 * Holds the docking layout as a tree of shared nodes and converts it to and from JSON. Groups own
 * their children, while a child points back without owning, so edits go through addItem and
 * removeItem, which keep both sides in step. The root stores its axis and deeper groups derive
 * theirs from it. Stored text enters through readLayoutConfiguration, which builds the tree by
 * recursing over the "type" of each child and falls back to the default tree when the text is
 * absent, unreadable or misplaces a panel.
 */
#include "layout/layout_configuration.h"

#include "core/logger.h"
#include "core/number_text.h"
#include "entities/enum_names.h"

#include <atomic>
#include <cmath>
#include <map>
#include <stdexcept>

namespace vandrel {

namespace {

const char* const kRootType = "LayoutConfiguration";
const char* const kGroupType = "LayoutConfigurationGroup";
const char* const kItemType = "LayoutConfigurationItem";

std::uint64_t nextItemKey()
{
    // Keys start at 1; the counter is atomic, so items made on different threads still get
    // different keys.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// JSON has no infinity: an unset size is written as null, which reads back as unset.
JsonValue sizeJson(double value)
{
    return std::isfinite(value) ? JsonValue(value) : JsonValue(nullptr);
}

// A missing key reads as the fallback's own name, and an unknown name yields no value, so both end
// in the fallback: a root with the axis "diagonal" becomes horizontal.
template <class E, std::size_t N>
E readEnum(const JsonMap& map, const std::string& key, const std::array<E, N>& values, E fallback)
{
    return enumFromName(values, map.getString(key, name(fallback))).value_or(fallback);
}

} // namespace

// --- node ------------------------------------------------------------------------------------

void ILayoutConfiguration::detachParent()
{
    // The parent's list may hold the last reference, and then the node ends within this call; a
    // caller that goes on using it must hold its own pointer.
    if (parent_)
        parent_->removeItem(*this);
}

LayoutNodePtr ILayoutConfiguration::fromJson(const JsonMap& map)
{
    const std::optional<std::string> type = map.getStringOr("type");
    if (type == kRootType)
        return LayoutConfiguration::fromJson(map);
    if (type == kGroupType)
        return LayoutConfigurationGroup::fromJson(map);
    if (type == kItemType)
        return LayoutConfigurationItem::fromJson(map);
    // An empty optional equals none of the three names, so a node without a type ends here as
    // "Unknown type: null".
    throw LayoutConfigurationExcept("Unknown type: " + type.value_or("null"));
}

// --- group -----------------------------------------------------------------------------------

LayoutConfigurationGroup::LayoutConfigurationGroup(std::vector<LayoutNodePtr> children)
{
    // Children must not be null. The back pointers are set first because the list is moved away
    // right after.
    for (const LayoutNodePtr& child : children)
        child->parent_ = this;
    children_.setValue(std::move(children));
}

// A child that another group has taken over meanwhile points there, and that pointer is left
// alone.
LayoutConfigurationGroup::~LayoutConfigurationGroup()
{
    // Children that outlive their group (held elsewhere) must not point at it.
    for (const LayoutNodePtr& child : children_.peek())
        if (child->parent_ == this)
            child->parent_ = nullptr;
}

// Found by climbing to the root on each call, so moving a subtree by one level flips the axis of
// every group in it.
Axis LayoutConfigurationGroup::axis() const
{
    if (!parent())
        throw std::logic_error("A detached layout group has no axis");
    return opposite(parent()->axis());
}

void LayoutConfigurationGroup::addItem(const LayoutNodePtr& node, std::size_t index)
{
    // The argument may be a reference to the very entry in the former parent's list that the
    // detach removes; this copy keeps both the pointer and the node alive.
    const LayoutNodePtr keep = node;
    keep->detachParent();
    // The index counts after the detach. To move a to the end of its own group [a, b, c], pass 2,
    // since the list is [b, c] by now.
    children_.insert(index, keep);
    keep->parent_ = this;
}

void LayoutConfigurationGroup::addItems(std::vector<LayoutNodePtr> nodes)
{
    for (const LayoutNodePtr& node : nodes)
        addItem(node, childCount());
}

void LayoutConfigurationGroup::removeItem(const ILayoutConfiguration& node)
{
    const std::optional<std::size_t> index = indexOf(node);
    if (!index)
        return;
    // Holds the node past its removal, so that its parent can still be cleared when the list had
    // the last reference.
    const LayoutNodePtr removed = childAt(*index);
    children_.removeRange(*index, *index + 1);
    removed->parent_ = nullptr;
}

std::optional<std::size_t> LayoutConfigurationGroup::indexOf(const ILayoutConfiguration& node) const
{
    const auto& list = children_.peek();
    // Compares addresses, not ids, so two items with the same id remain distinct.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &node)
            return i;
    return std::nullopt;
}

JsonValue LayoutConfigurationGroup::toJson() const
{
    JsonValue children = JsonValue::array();
    for (const LayoutNodePtr& child : children_.peek())
        children.push_back(child->toJson());
    JsonValue json = JsonValue::object();
    json["type"] = kGroupType;
    json["children"] = std::move(children);
    return json;
}

LayoutGroupPtr LayoutConfigurationGroup::fromJson(const JsonMap& map)
{
    const JsonList list = map.getJsonList("children", JsonValue::array());
    std::vector<LayoutNodePtr> children;
    children.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        children.push_back(ILayoutConfiguration::fromJson(list.at(i).asMap()));
    return std::make_shared<LayoutConfigurationGroup>(std::move(children));
}

// --- root ------------------------------------------------------------------------------------

LayoutConfiguration::LayoutConfiguration(Axis axis, const LayoutGroupPtr& group)
    : LayoutConfigurationGroup({group}), axis_(axis)
{
}

JsonValue LayoutConfiguration::toJson() const
{
    JsonValue json = JsonValue::object();
    json["type"] = kRootType;
    json["axis"] = name(axis_);
    // A root always holds its group; an emptied one is written with an empty group, which a reader
    // refuses, rather than as text without one.
    json["group"] = childCount() > 0 ? childAt(0)->toJson() : LayoutConfigurationGroup().toJson();
    return json;
}

LayoutConfigurationPtr LayoutConfiguration::fromJson(const JsonMap& map)
{
    const Axis axis = readEnum(map, "axis", allAxes, Axis::horizontal);
    return std::make_shared<LayoutConfiguration>(axis, LayoutConfigurationGroup::fromJson(map.getMap("group")));
}

LayoutConfigurationPtr LayoutConfiguration::defaultConfiguration()
{
    using Item = LayoutConfigurationItem;
    // The items' own axis is vertical, so the main size is a height and the cross size a width:
    // history is 100 high and 200 wide, the toolbar 52 wide.
    const auto item = [](const char* id, double mainSize, double crossSize) {
        return std::make_shared<Item>(Axis::vertical, id, Item::Options{true, mainSize, crossSize});
    };
    auto column = std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{
        item(LayoutPanelIds::toolOptions, Item::unset, 150.0), item(LayoutPanelIds::layers, Item::unset, 150.0)});
    auto row = std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{
        column, item(LayoutPanelIds::canvas, Item::unset, Item::unset), item(LayoutPanelIds::toolbar, Item::unset, 52.0),
        item(LayoutPanelIds::history, 100.0, 200.0)});
    // This extra level is needed for the axes, which alternate downwards: root horizontal, top
    // vertical, row horizontal, column vertical. Without it the row would stack its panels instead
    // of setting them side by side.
    auto top = std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{row});
    return std::make_shared<LayoutConfiguration>(Axis::horizontal, top);
}

// --- item ------------------------------------------------------------------------------------

LayoutConfigurationItem::LayoutConfigurationItem(Axis axis, std::string id, Options options)
    : visible(options.visible), mainAxisSize(options.mainAxisSize), crossAxisSize(options.crossAxisSize),
      mainAxisAlignment(options.mainAxisAlignment), axis(axis), key_(nextItemKey()), id_(std::move(id))
{
}

std::optional<double> LayoutConfigurationItem::getAxisSize(Axis along) const
{
    // For a vertical item with main size 100 and cross size 200, asking along vertical gives 100
    // and along horizontal 200.
    const double size = along == axis ? mainAxisSize : crossAxisSize;
    if (size == unset)
        return std::nullopt;
    return size;
}

void LayoutConfigurationItem::setAxisSize(Axis along, double value)
{
    (along == axis ? mainAxisSize : crossAxisSize) = value;
}

JsonValue LayoutConfigurationItem::toJson() const
{
    JsonValue json = JsonValue::object();
    json["type"] = kItemType;
    json["id"] = id_;
    json["visible"] = visible;
    json["mainAxisSize"] = sizeJson(mainAxisSize);
    json["crossAxisSize"] = sizeJson(crossAxisSize);
    json["mainAxisAlignment"] = name(mainAxisAlignment);
    json["axis"] = name(axis);
    return json;
}

LayoutItemPtr LayoutConfigurationItem::fromJson(const JsonMap& map)
{
    const MainAxisAlignment alignment = readEnum(map, "mainAxisAlignment", allMainAxisAlignments, MainAxisAlignment::start);
    const Axis axis = readEnum(map, "axis", allAxes, Axis::horizontal);
    // The one field read without a fallback value: an item cannot do without its id.
    std::string id = map.getString("id");
    Options options;
    options.visible = map.getBool("visible", true);
    // Only a real number counts: a whole number (250) is a field of another kind and reads unset.
    // A stored non-finite size cannot come from JSON text, but a hand-made value might hold one.
    options.mainAxisSize = map.getDouble("mainAxisSize", unset);
    options.crossAxisSize = map.getDouble("crossAxisSize", unset);
    // NaN compares unequal even to itself, so getAxisSize would return it as a set size if it were
    // kept.
    if (std::isnan(options.mainAxisSize))
        options.mainAxisSize = unset;
    if (std::isnan(options.crossAxisSize))
        options.crossAxisSize = unset;
    options.mainAxisAlignment = alignment;
    return std::make_shared<LayoutConfigurationItem>(axis, std::move(id), options);
}

std::string LayoutConfigurationItem::toString() const
{
    return "LayoutConfigurationItem{type: " + id_ + ", visible: " + (visible ? "true" : "false") +
           ", mainAxisSize: " + realText(mainAxisSize) + ", crossAxisSize: " + realText(crossAxisSize) + "}";
}

// --- reading a stored tree -------------------------------------------------------------------

LayoutNodePtr sharedNode(const ILayoutConfiguration* node)
{
    // Locking the weak pointer gives null for a node that no shared pointer holds, where
    // shared_from_this would throw. The cast drops const so that the caller can edit the node.
    return node ? std::const_pointer_cast<ILayoutConfiguration>(node->weak_from_this().lock()) : nullptr;
}

std::vector<LayoutItemPtr> layoutItems(const LayoutNodePtr& node)
{
    std::vector<LayoutItemPtr> items;
    if (!node)
        return items;
    if (node->asItem()) {
        items.push_back(std::static_pointer_cast<LayoutConfigurationItem>(node));
        return items;
    }
    // A node that is not an item is a group here, so asGroup is not null. Going depth first, the
    // default tree yields tool options, layers, canvas, toolbar, history.
    for (const LayoutNodePtr& child : node->asGroup()->children().peek()) {
        std::vector<LayoutItemPtr> below = layoutItems(child);
        items.insert(items.end(), below.begin(), below.end());
    }
    return items;
}

LayoutConfigurationPtr readLayoutConfiguration(const std::optional<std::string>& text)
{
    // No stored text is an ordinary case and gives the default without a warning.
    if (!text)
        return LayoutConfiguration::defaultConfiguration();
    try {
        LayoutConfigurationPtr configuration = LayoutConfiguration::fromJson(Json::decode(*text).asMap());
        // A tree that lost a panel (or shows one twice) would keep it lost for good: start over.
        std::map<std::string, int> counts;
        for (const LayoutItemPtr& item : layoutItems(configuration))
            ++counts[item->id()];
        for (const char* id : LayoutPanelIds::all) {
            // Looking up an id that was never counted inserts 0, so a missing panel fails this
            // test just as a doubled one does. Only the five listed ids are checked; items with
            // other ids do not cause a refusal.
            if (counts[id] != 1) {
                Logger::w(std::string("The stored layout does not place the panel ") + id +
                          " once, the default layout is used");
                return LayoutConfiguration::defaultConfiguration();
            }
        }
        return configuration;
    } catch (const std::exception& error) {
        // Errors thrown while decoding or building the tree arrive here, so one bad node discards
        // the whole stored layout, not just its branch.
        Logger::w(std::string("The stored layout is not readable, the default layout is used: ") + error.what());
        return LayoutConfiguration::defaultConfiguration();
    }
}

} // namespace vandrel
