/*
 * Serves the current page's drawable tree to a Qt view, with raw node pointers carried inside the
 * indexes. A page change goes through followPage and a hierarchy change straight to reload; either
 * way the model is reset and its cached places, list rows and node watches are dropped. index,
 * rowCount and data read the live tree, while indexOf and the list-row lookups refill their caches
 * on the first call after a reset. watchShown has to be called again after a reset, since no row
 * is watched until then.
 */
#include "presentation/screens/editor/layers/layers_model.h"

#include "draw/drawables/draw_page.h"

#include <functional>
#include <unordered_set>

namespace vandrel {

LayersModel::LayersModel(Observable<std::shared_ptr<DrawPage>>& page, QObject* parent)
    : QAbstractItemModel(parent), page_(page)
{
    pageWatch_ = ScopedSubscription(page_.addListener(VoidCallback([this] { followPage(); })));
    followPage();
}

LayersModel::~LayersModel() = default;

void LayersModel::followPage()
{
    const std::shared_ptr<DrawPage>& page = page_.peek();
    DrawablePtr root = page ? DrawablePtr(page->content()) : nullptr;
    // Another page object around the same root keeps the hierarchy subscription. Without a root
    // the subscription is replaced by an empty one.
    if (root != root_ || !root) {
        root_ = root;
        hierarchyWatch_ =
            root_ ? ScopedSubscription(root_->hierarchyObs().addListener(VoidCallback([this] { reload(); })))
                  : ScopedSubscription();
    }
    reload();
}

void LayersModel::reload()
{
    // The caches are emptied before endResetModel because views query the model again on that
    // signal and would otherwise get places and node pointers of the old tree.
    beginResetModel();
    watches_.clear();
    placesRead_ = false;
    rowsRead_ = false;
    places_.clear();
    itemRows_.clear();
    rows_.clear();
    rowNodes_.clear();
    endResetModel();
}

void LayersModel::readRows() const
{
    if (rowsRead_)
        return;
    rowsRead_ = true;
    rows_.clear();
    rowNodes_.clear();
    itemRows_.clear();
    if (!root_)
        return;
    // The last callback creates no widget and just notes the node. The loop below reads rows_ and
    // rowNodes_ at the same position, so the two have to grow in step.
    appendTreeRows(
        root_->children().peek(), 0, -1, rows_,
        [](const DrawablePtr& node) -> const std::vector<DrawablePtr>& { return node->children().peek(); },
        [this](const DrawablePtr& node) -> QWidget* {
            rowNodes_.push_back(node.get());
            return nullptr;
        });
    // Gap rows are skipped so that a node maps to its item: with a gap at row 0 and the first item
    // at row 1, that node gets 1.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (!rows_[r].isGap)
            itemRows_[rowNodes_[r]] = static_cast<int>(r);
}

void LayersModel::readPlaces() const
{
    if (placesRead_)
        return;
    placesRead_ = true;
    places_.clear();
    if (!root_)
        return;
    // One walk stores the sibling place of the whole tree, so a third child gets 2 whatever its
    // depth, and later indexOf calls are plain hash lookups.
    std::function<void(const std::vector<DrawablePtr>&)> placeAll = [&](const std::vector<DrawablePtr>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            places_[nodes[i].get()] = static_cast<int>(i);
            placeAll(nodes[i]->children().peek());
        }
    };
    placeAll(root_->children().peek());
}

const std::vector<TreeRow>& LayersModel::treeRows() const
{
    readRows();
    return rows_;
}

Drawable* LayersModel::nodeOfRow(int row) const
{
    readRows();
    // The row is not range-checked: it must be a valid position in treeRows().
    return rowNodes_[static_cast<std::size_t>(row)];
}

void LayersModel::watchShown(const std::vector<Drawable*>& nodes)
{
    // Works by difference, so nodes that stay in sight keep their subscriptions: going from A, B,
    // C to B, C, D drops the watches of A and adds those of D.
    const std::unordered_set<const Drawable*> shown(nodes.begin(), nodes.end());
    for (auto it = watches_.begin(); it != watches_.end();)
        it = shown.count(it->first) ? std::next(it) : watches_.erase(it);
    for (Drawable* node : nodes) {
        if (watches_.count(node))
            continue;
        const auto changed = VoidCallback([this, node] { rowChanged(node); });
        std::vector<ScopedSubscription>& watch = watches_[node];
        watch.reserve(5);
        watch.emplace_back(node->nameObs().addListener(changed));
        watch.emplace_back(node->visibleObs().addListener(changed));
        watch.emplace_back(node->lockedObs().addListener(changed));
        watch.emplace_back(node->isSelectedObs().addListener(changed));
        watch.emplace_back(node->isHoveredObs().addListener(changed));
    }
}

void LayersModel::rowChanged(const Drawable* node)
{
    // A node outside the current tree gives an invalid index, and no signal is sent for it.
    const QModelIndex at = indexOf(node);
    if (at.isValid())
        emit dataChanged(at, at);
}

Drawable* LayersModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Drawable*>(index.internalPointer()) : nullptr;
}

DrawablePtr LayersModel::sharedNodeOf(const QModelIndex& index) const
{
    Drawable* node = nodeOf(index);
    // Turns the index's raw pointer into shared ownership, so the caller's node survives a later
    // reset.
    return node ? node->shared_from_this() : nullptr;
}

QModelIndex LayersModel::indexOf(const Drawable* node) const
{
    readPlaces();
    auto found = places_.find(node);
    // The root itself has no place and ends here too, which suits Qt: an invalid index stands for
    // the top of the tree.
    if (found == places_.end())
        return {};
    return createIndex(found->second, 0, const_cast<Drawable*>(node));
}

int LayersModel::itemRowOf(const Drawable* node) const
{
    readRows();
    auto found = itemRows_.find(node);
    return found == itemRows_.end() ? -1 : found->second;
}

QModelIndex LayersModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Drawable* owner = parent.isValid() ? nodeOf(parent) : root_.get();
    if (!owner)
        return {};
    const std::vector<DrawablePtr>& children = owner->children().peek();
    if (row >= static_cast<int>(children.size()))
        return {};
    return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex LayersModel::parent(const QModelIndex& child) const
{
    Drawable* node = nodeOf(child);
    Drawable* up = node ? node->parent() : nullptr;
    // Top-level nodes report no parent, because the root frame is not a row of the model.
    if (!up || up == root_.get())
        return {};
    return indexOf(up);
}

int LayersModel::rowCount(const QModelIndex& parent) const
{
    // An invalid parent has column -1 and passes this test, so the top level is still counted.
    if (parent.column() > 0)
        return 0;
    const Drawable* owner = parent.isValid() ? nodeOf(parent) : root_.get();
    return owner ? static_cast<int>(owner->children().peek().size()) : 0;
}

int LayersModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant LayersModel::data(const QModelIndex& index, int role) const
{
    const Drawable* node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->name();
    case VisibleRole:
        return node->visible();
    case LockedRole:
        return node->locked();
    case SelectedRole:
        return node->isSelected();
    case HoveredRole:
        return node->isHovered();
    default:
        return {};
    }
}

} // namespace vandrel
