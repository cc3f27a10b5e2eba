#pragma once

#include "draw/drawables/drawable.h"

#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vandrel {

// What the canvas keeps of the page it shows: for every node, the page-axis extent of its own
// painting and of its subtree, and a revision of its look. It follows each node's own repaint
// signal and children, and turns every change into the page areas that must be painted again:
// the old and new extents of what changed (a whole subtree when a node moved or was shown or
// hidden, its own painting otherwise).
class SceneIndex {
public:
    // Receives the page areas to paint again, as they come, with the node whose own change caused
    // them (none for a change of the tree's structure).
    using DirtyCallback = std::function<void(const Drawable* cause, const QRectF& pageArea)>;

    explicit SceneIndex(DirtyCallback onDirty);
    ~SceneIndex();
    SceneIndex(const SceneIndex&) = delete;
    SceneIndex& operator=(const SceneIndex&) = delete;

    // Follows another page (none: nothing). Everything of the old and the new page is dirty.
    void setRoot(std::shared_ptr<Drawable> root);
    const std::shared_ptr<Drawable>& root() const { return root_; }

    // The extent of the node's own painting (effects and a group's decoration included) and of its
    // whole subtree; empty for a node the index does not follow.
    QRectF ownExtent(const Drawable& node) const;
    QRectF subtreeExtent(const Drawable& node);
    // The node's global matrix as last seen (identity when it is not followed).
    const Matrix2D& globalMatrix(const Drawable& node) const;
    // Counts the changes of the node's look or place.
    std::uint64_t revision(const Drawable& node) const;
    // The position of the node in painting order (its subtree follows it), and the end of its
    // subtree; recomputed after the tree changed.
    int paintIndex(const Drawable& node);
    int subtreeEnd(const Drawable& node);
    // Bumps on every change of the tree's structure.
    std::uint64_t structureRevision() const { return structureRevision_; }
    std::size_t size() const { return entries_.size(); }
    bool contains(const Drawable* node) const { return entries_.count(node) != 0; }
    // The followed node as a shared pointer (none when it is not followed).
    std::shared_ptr<Drawable> shared(const Drawable& node) const
    {
        const Entry* entry = find(node);
        return entry ? entry->node : nullptr;
    }

private:
    struct Entry {
        std::shared_ptr<Drawable> node;
        Drawable* parent = nullptr;
        QRectF own;
        QRectF subtree;
        bool subtreeValid = false;
        Matrix2D global;
        bool visible = true;
        std::uint64_t revision = 0;
        int index = 0;
        int end = 0;
    };

    void add(const std::shared_ptr<Drawable>& node, const Matrix2D& global);
    void subscribe(Drawable& node);
    void unsubscribe(Drawable& node);
    void dirty(const Drawable* cause, const QRectF& area);
    void remove(const std::shared_ptr<Drawable>& node);
    void onRepaint(Notifier& signal);
    void onChildrenChanged(const ListChange<DrawablePtr>& change);
    // Recomputes the places and own extents of the node and its descendants (their places
    // changed); `global` is the node's global matrix.
    void refreshSubtree(Drawable& node, const Matrix2D& global);
    void invalidateUpward(Drawable* node);
    void renumber();
    Entry* find(const Drawable& node);
    const Entry* find(const Drawable& node) const;

    DirtyCallback onDirty_;
    std::shared_ptr<Drawable> root_;
    std::unordered_map<const Drawable*, Entry> entries_;
    std::unordered_map<const Notifier*, Drawable*> bySignal_;
    std::uint64_t structureRevision_ = 0;
    std::uint64_t numberedRevision_ = ~std::uint64_t(0);
};

} // namespace vandrel
