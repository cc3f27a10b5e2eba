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
// whole tree is read again when the page's hierarchy changes or another page is shown; a change of
// one node's name, visibility, lock, selection or hover marks only its row changed.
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
    // children, a gap after each last sibling) and the item row of each node, for the drop rules.
    const std::vector<TreeRow>& treeRows() const { return rows_; }
    int itemRowOf(const Drawable* node) const;
    Drawable* nodeOfRow(int row) const { return rowNodes_[static_cast<std::size_t>(row)]; }

private:
    void followPage();
    void reload();
    void watch(const DrawablePtr& node);
    void rowChanged(const Drawable* node);

    Observable<std::shared_ptr<DrawPage>>& page_;
    DrawablePtr root_;
    ScopedSubscription pageWatch_;
    ScopedSubscription hierarchyWatch_;
    std::vector<ScopedSubscription> nodeWatches_;
    // Per node: its place among its siblings.
    std::unordered_map<const Drawable*, int> places_;
    std::unordered_map<const Drawable*, int> itemRows_;
    std::vector<TreeRow> rows_;
    std::vector<Drawable*> rowNodes_;
};

} // namespace vandrel
