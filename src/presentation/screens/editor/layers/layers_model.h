#pragma once

#include "core/observable.h"
#include "draw/drawables/drawable.h"
#include "presentation/widgets/reorderable_tree_list.h"

#include <QAbstractItemModel>

#include <unordered_map>
#include <vector>

namespace vandrel {

class DrawPage;

// The drawables of the current page as a tree model: the root frame's children in document order
// (the first child, painted first, is the first row), each with its own children below it. The
// model reads the page's tree as the view asks for it, so a reset costs nothing per node: the tree
// is read again when the page's hierarchy changes or another page is shown. A change of the name,
// visibility, lock, selection or hover of a node whose row is in sight marks only its row changed;
// the other rows read their nodes when they come into sight.
class LayersModel : public QAbstractItemModel {
public:
    enum Role { NodeRole = Qt::UserRole + 1, VisibleRole, LockedRole, SelectedRole, HoveredRole };

    // Follows the page the observable holds.
    explicit LayersModel(Observable<std::shared_ptr<DrawPage>>& page, QObject* parent = nullptr);
    ~LayersModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    Drawable* nodeOf(const QModelIndex& index) const;
    DrawablePtr sharedNodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Drawable* node) const;
    // The page's root frame, none without a page.
    DrawablePtr root() const { return root_; }

    // The tree as the rows of a reorderable tree list (a gap before each item, the item, its
    // children, a gap after each last sibling) and the item row of each node, for the drop rules;
    // read once per tree, when a drag first asks.
    const std::vector<TreeRow>& treeRows() const;
    int itemRowOf(const Drawable* node) const;
    Drawable* nodeOfRow(int row) const;

    // The nodes whose rows are in sight: their changes mark their rows changed from now on, and
    // those of the nodes no longer in sight no longer do.
    void watchShown(const std::vector<Drawable*>& nodes);
    std::size_t watchedCount() const { return watches_.size(); }

private:
    void followPage();
    void reload();
    void rowChanged(const Drawable* node);
    void readRows() const;
    void readPlaces() const;

    Observable<std::shared_ptr<DrawPage>>& page_;
    DrawablePtr root_;
    ScopedSubscription pageWatch_;
    ScopedSubscription hierarchyWatch_;
    // Per node in sight: its five watches.
    std::unordered_map<const Drawable*, std::vector<ScopedSubscription>> watches_;
    // Read from the tree when first asked after a reset.
    mutable bool placesRead_ = false;
    mutable bool rowsRead_ = false;
    // Per node: its place among its siblings.
    mutable std::unordered_map<const Drawable*, int> places_;
    mutable std::unordered_map<const Drawable*, int> itemRows_;
    mutable std::vector<TreeRow> rows_;
    mutable std::vector<Drawable*> rowNodes_;
};

} // namespace vandrel
