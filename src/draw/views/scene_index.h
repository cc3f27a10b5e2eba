#pragma once

#include "draw/drawables/drawable.h"
#include "draw/drawables/tree_walk_in_slices.h"

#include <QRectF>

#include <chrono>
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
//
// The own extents are also kept in a grid of square page cells, so that the nodes painting in an
// area are found without a walk over the page: a painting pass over a small area visits those and
// their ancestors only.
//
// A page of tens of thousands of nodes takes a tenth of a second and more to follow: it may be
// taken a slice at a time (setRoot with a budget, then catchUp), each node after its parent. Until
// the index is whole it knows part of the page only, and nothing is to be painted from it.
class SceneIndex {
public:
    // Receives the page areas to paint again, as they come, with the node whose own change caused
    // them (none for a change of the tree's structure).
    using DirtyCallback = std::function<void(const Drawable* cause, const QRectF& pageArea)>;

    explicit SceneIndex(DirtyCallback onDirty);
    ~SceneIndex();
    SceneIndex(const SceneIndex&) = delete;
    SceneIndex& operator=(const SceneIndex&) = delete;

    // Follows another page (none: nothing). Everything of the old and the new page is dirty (the
    // new page's once the index is whole). With a budget, what it leaves of the page is taken by
    // catchUp.
    void setRoot(std::shared_ptr<Drawable> root,
                 std::chrono::nanoseconds budget = std::chrono::nanoseconds::max());
    // Follows more of the page for about `budget` (a few nodes at least); true once the index is
    // whole.
    bool catchUp(std::chrono::nanoseconds budget = std::chrono::nanoseconds::max());
    // Whether the index follows all of its page.
    bool whole() const { return walk_.done(); }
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
    // A node found by an area query, or an ancestor of one, with its parent and its position in
    // painting order.
    struct Visit {
        Drawable* node = nullptr;
        Drawable* parent = nullptr;
        int index = 0;
    };
    // The nodes whose own extent meets the page area (edges touching count) and whose position in
    // painting order lies in [from, to), with their ancestors below the root, in painting order.
    // Answers false, and leaves `out` empty, where that is most of the page: a walk over the tree
    // costs no more there.
    bool nodesMeeting(const QRectF& area, int from, int to, std::vector<Visit>& out);
    // The followed nodes whose own extent meets the page area, in no particular order.
    std::vector<Drawable*> ownExtentsMeeting(const QRectF& area);
    // Side of a grid cell in page units, and how many cells a node may fill before it is kept
    // apart (checked by every query) instead.
    static constexpr double kCellSize = 256.0;
    static constexpr int kMaxCellsPerNode = 64;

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
        // The cells the own extent is kept in (none: not in the grid), or kept apart as large.
        QRect cells;
        bool large = false;
        std::uint64_t stamp = 0;
    };

    void add(const std::shared_ptr<Drawable>& node, const Matrix2D& global);
    // The node alone, without its children.
    void follow(const std::shared_ptr<Drawable>& node, const Matrix2D& global);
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
    // Keeps the entry's own extent in the grid where it is now.
    void place(Entry& entry);
    void unplace(Entry& entry);
    static QRect cellsOf(const QRectF& area);
    static std::uint64_t cellKey(int x, int y);
    // Calls `f` once with every entry whose own extent meets the area.
    template <class F>
    void forEachMeeting(const QRectF& area, F f);
    Entry* find(const Drawable& node);
    const Entry* find(const Drawable& node) const;

    DirtyCallback onDirty_;
    std::shared_ptr<Drawable> root_;
    // Nodes of the page still to be followed, each after its parent.
    TreeWalkInSlices walk_;
    std::unordered_map<const Drawable*, Entry> entries_;
    std::unordered_map<const Notifier*, Drawable*> bySignal_;
    std::uint64_t structureRevision_ = 0;
    std::uint64_t numberedRevision_ = ~std::uint64_t(0);
    std::unordered_map<std::uint64_t, std::vector<Entry*>> cells_;
    std::vector<Entry*> large_;
    std::uint64_t stamp_ = 0;
};

} // namespace vandrel
