/*
 * Mirrors a drawable tree as a table of entries with each followed node's matrix, extents and
 * revision, and reports the areas to repaint when the tree changes. Nodes enter through follow,
 * called by setRoot, the sliced walk in catchUp, or add. Their signals then lead to onRepaint and
 * onChildrenChanged, which update the entries and report the areas affected. The grid, large_ and
 * bySignal_ hold raw pointers that must be dropped before the entry or node goes. Subtree extents
 * and paint numbers are computed when read, if subtreeValid or structureRevision_ shows them to be
 * stale.
 */
#include "draw/views/scene_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vandrel {

namespace {

// A child's global matrix from its parent's: the parent's frame, the child's matrix, its anchor.
Matrix2D childGlobal(const Matrix2D& parentGlobal, const Drawable& child)
{
    return parentGlobal.multiplied(child.matrix()).translated(-child.anchorOffset());
}

QRectF ownExtentOf(const Drawable& node, const Matrix2D& global)
{
    // A hidden node gets a null extent, which keeps it out of both the grid and large_.
    return node.visible() ? node.paintExtent(global) : QRectF();
}

} // namespace

SceneIndex::SceneIndex(DirtyCallback onDirty) : onDirty_(std::move(onDirty)) {}

// The listeners are bound to this object, and a node may outlive it through another shared
// pointer, so the followed nodes are detached here.
SceneIndex::~SceneIndex()
{
    for (auto& [key, entry] : entries_)
        unsubscribe(*entry.node);
}

void SceneIndex::dirty(const Drawable* cause, const QRectF& area)
{
    // Drops only a rectangle with neither width nor height; one of zero width but some height is
    // still reported.
    if (onDirty_ && !area.isNull())
        onDirty_(cause, area);
}

void SceneIndex::subscribe(Drawable& node)
{
    // onRepaint receives just the signal, so the signal's address is the way back to the node.
    bySignal_[&node.repaintObs()] = &node;
    node.repaintObs().addListenerValue(Callback<void(Notifier&)>::bind<&SceneIndex::onRepaint>(this));
    node.childrenObs().addListenerChange(
        Callback<void(const ListChange<DrawablePtr>&)>::bind<&SceneIndex::onChildrenChanged>(this));
}

void SceneIndex::unsubscribe(Drawable& node)
{
    bySignal_.erase(&node.repaintObs());
    node.repaintObs().removeListener(Callback<void(Notifier&)>::bind<&SceneIndex::onRepaint>(this).key());
    node.childrenObs().removeListenerChange(
        Callback<void(const ListChange<DrawablePtr>&)>::bind<&SceneIndex::onChildrenChanged>(this));
}

void SceneIndex::setRoot(std::shared_ptr<Drawable> root, std::chrono::nanoseconds budget)
{
    if (root == root_)
        return;
    walk_.clear();
    if (root_) {
        // Must come before the entries go: subtreeExtent answers empty for a node that is no
        // longer followed.
        dirty(nullptr, subtreeExtent(*root_));
        // The whole grid goes: emptied at once rather than node by node.
        cells_.clear();
        large_.clear();
        // The entries have to agree with the emptied grid. unplace, called by remove, erases an
        // entry marked large from large_ and relies on finding it there.
        for (auto& [key, entry] : entries_) {
            entry.cells = QRect();
            entry.large = false;
        }
        remove(root_);
    }
    root_ = std::move(root);
    ++structureRevision_;
    if (!root_)
        return;
    // The root is followed before the walk starts because catchUp accepts a node only when its
    // parent has an entry.
    follow(root_, root_->calculateGlobalMatrix());
    const DrawableList& children = root_->children().peek();
    if (children.empty()) {
        dirty(nullptr, subtreeExtent(*root_));
        return;
    }
    walk_.start(*root_);
    catchUp(budget);
}

bool SceneIndex::catchUp(std::chrono::nanoseconds budget)
{
    if (walk_.done())
        return true;
    walk_.run(budget, [this](const std::shared_ptr<Drawable>& node) {
        // A node the page lost meanwhile has no followed parent; one added since is followed already.
        const Entry* parent = node->parent() ? find(*node->parent()) : nullptr;
        if (!parent || entries_.count(node.get()) != 0)
            return false;
        follow(node, childGlobal(parent->global, *node));
        return true;
    });
    if (!walk_.done())
        return false;
    // Whole: the extents of subtrees taken in parts, and the order of painting, are found anew.
    for (auto& [key, entry] : entries_)
        entry.subtreeValid = false;
    // Makes renumber run again even if paint positions were already asked for between slices.
    ++structureRevision_;
    dirty(nullptr, subtreeExtent(*root_));
    return true;
}

void SceneIndex::follow(const std::shared_ptr<Drawable>& node, const Matrix2D& global)
{
    // The grid and large_ keep this entry's address. It stays valid while entries_ grows, since
    // rehashing an unordered_map does not move its elements.
    Entry& entry = entries_[node.get()];
    entry.node = node;
    entry.parent = node->parent();
    entry.global = global;
    entry.visible = node->visible();
    entry.own = ownExtentOf(*node, global);
    place(entry);
    subscribe(*node);
}

// Parents are followed first, so a child's matrix takes its parent's as the starting point. A node
// that already has an entry ends the recursion, and its children are not looked at.
void SceneIndex::add(const std::shared_ptr<Drawable>& node, const Matrix2D& global)
{
    if (entries_.count(node.get()) != 0)
        return;
    follow(node, global);
    for (const DrawablePtr& child : node->children().peek())
        add(child, childGlobal(global, *child));
    ++structureRevision_;
}

// unplace must run before the erase, or the grid and large_ would keep a dangling pointer. The
// recursion goes through the node's present children and stops at one without an entry.
void SceneIndex::remove(const std::shared_ptr<Drawable>& node)
{
    auto it = entries_.find(node.get());
    if (it == entries_.end())
        return;
    unsubscribe(*node);
    unplace(it->second);
    entries_.erase(it);
    for (const DrawablePtr& child : node->children().peek())
        remove(child);
    ++structureRevision_;
}

SceneIndex::Entry* SceneIndex::find(const Drawable& node)
{
    auto it = entries_.find(&node);
    return it == entries_.end() ? nullptr : &it->second;
}

const SceneIndex::Entry* SceneIndex::find(const Drawable& node) const
{
    auto it = entries_.find(&node);
    return it == entries_.end() ? nullptr : &it->second;
}

// --- changes ---------------------------------------------------------------------------------------

void SceneIndex::onRepaint(Notifier& signal)
{
    auto it = bySignal_.find(&signal);
    if (it == bySignal_.end())
        return;
    Drawable& node = *it->second;
    Entry* entry = find(node);
    if (!entry)
        return;
    const Matrix2D global = node.calculateGlobalMatrix();
    if (!global.entriesEqual(entry->global) || node.visible() != entry->visible) {
        // The node moved, or was shown or hidden: its whole subtree did.
        dirty(&node, subtreeExtent(node));
        // The report above used cached places and so covers where the subtree was; the one after
        // the refresh covers where it is now. Refreshing first would lose the old area.
        refreshSubtree(node, global);
        invalidateUpward(entry->parent);
        dirty(&node, subtreeExtent(node));
        return;
    }
    const QRectF old = entry->own;
    entry->own = ownExtentOf(node, global);
    ++entry->revision;
    place(*entry);
    // Reported even when the extent is unchanged, because the look may differ within the same
    // bounds. The cached subtree extents of the ancestors stay valid in that case.
    dirty(&node, old.united(entry->own));
    if (old != entry->own) {
        entry->subtreeValid = false;
        invalidateUpward(entry->parent);
    }
}

// An item that is no longer a child of one parent but is still in the page keeps its entry, so a
// later addition takes the branch that gives it a new parent. Only an item that has left the page
// is removed.
void SceneIndex::onChildrenChanged(const ListChange<DrawablePtr>& change)
{
    for (const DrawablePtr& node : change.items) {
        if (!node)
            continue;
        Entry* entry = find(*node);
        const bool inPage = root_ && root_->containsInSubtree(node.get());
        if (change.isItemAdded()) {
            if (!inPage)
                continue;
            if (entry) {
                // Moved within the page: out of the old place, into the new one.
                dirty(nullptr, subtreeExtent(*node));
                // The old ancestors are reached through the cached parent, so this has to happen
                // before that pointer is replaced.
                invalidateUpward(entry->parent);
                entry->parent = node->parent();
                refreshSubtree(*node, node->calculateGlobalMatrix());
            } else {
                add(node, node->calculateGlobalMatrix());
            }
            invalidateUpward(node->parent());
            dirty(nullptr, subtreeExtent(*node));
            ++structureRevision_;
        } else if (entry && !inPage) {
            // The area and the old ancestors both come from the entry, which remove is about to
            // erase.
            dirty(nullptr, subtreeExtent(*node));
            invalidateUpward(entry->parent);
            remove(node);
        }
    }
}

// Matrices are passed down from parent to child, so only the top one needs calculateGlobalMatrix.
// A node without an entry ends the descent, as happens while the page is partly followed.
void SceneIndex::refreshSubtree(Drawable& node, const Matrix2D& global)
{
    Entry* entry = find(node);
    if (!entry)
        return;
    entry->global = global;
    entry->visible = node.visible();
    entry->own = ownExtentOf(node, global);
    place(*entry);
    entry->subtreeValid = false;
    ++entry->revision;
    for (const DrawablePtr& child : node.children().peek())
        refreshSubtree(*child, childGlobal(global, *child));
}

// Climbs by the cached parents rather than the tree's current ones, which lets a moved node's
// former ancestors be reached.
void SceneIndex::invalidateUpward(Drawable* node)
{
    for (Drawable* at = node; at;) {
        Entry* entry = find(*at);
        if (!entry)
            return;
        entry->subtreeValid = false;
        at = entry->parent;
    }
}

// --- reading ---------------------------------------------------------------------------------------

QRectF SceneIndex::ownExtent(const Drawable& node) const
{
    const Entry* entry = find(node);
    return entry ? entry->own : QRectF();
}

// Recomputes only the parts marked stale. A hidden node caches an empty extent without asking its
// children. A child not followed yet contributes nothing, and that partial result is cached as
// valid, which is why catchUp resets the flags at the end.
QRectF SceneIndex::subtreeExtent(const Drawable& node)
{
    Entry* entry = find(node);
    if (!entry)
        return {};
    if (!entry->subtreeValid) {
        QRectF extent;
        if (entry->visible) {
            extent = entry->own;
            for (const DrawablePtr& child : node.children().peek()) {
                const QRectF c = subtreeExtent(*child);
                if (!c.isEmpty())
                    extent = extent.isEmpty() ? c : extent.united(c);
            }
        }
        entry->subtree = extent;
        entry->subtreeValid = true;
    }
    return entry->subtree;
}

const Matrix2D& SceneIndex::globalMatrix(const Drawable& node) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const Matrix2D identity;
    const Entry* entry = find(node);
    return entry ? entry->global : identity;
}

std::uint64_t SceneIndex::revision(const Drawable& node) const
{
    const Entry* entry = find(node);
    return entry ? entry->revision : 0;
}

// Numbers the tree depth first, parent before children. For a root with children A and B, where A
// has one child, the root gets index 0 and end 4, A gets 1 and 3, A's child 2 and 3, and B 3 and
// 4. A subtree is thus the range [index, end). Children without an entry take no number.
void SceneIndex::renumber()
{
    if (numberedRevision_ == structureRevision_)
        return;
    numberedRevision_ = structureRevision_;
    int next = 0;
    std::function<void(Drawable&)> number = [&](Drawable& node) {
        Entry* entry = find(node);
        if (!entry)
            return;
        entry->index = next++;
        for (const DrawablePtr& child : node.children().peek())
            number(*child);
        entry->end = next;
    };
    if (root_)
        number(*root_);
}

int SceneIndex::paintIndex(const Drawable& node)
{
    renumber();
    const Entry* entry = find(node);
    return entry ? entry->index : -1;
}

int SceneIndex::subtreeEnd(const Drawable& node)
{
    renumber();
    const Entry* entry = find(node);
    return entry ? entry->end : -1;
}

// --- the grid --------------------------------------------------------------------------------------

QRect SceneIndex::cellsOf(const QRectF& area)
{
    // Cells from the one holding the top left corner to the one holding the bottom right (edges
    // included), as a rectangle of cell coordinates; none for what cannot be placed.
    constexpr double limit = 1e9;
    // Floored rather than truncated, so -1 falls in cell -1 and not in cell 0. An area from 0 to
    // 256 spans cells 0 and 1, because its far edge already belongs to the next cell.
    auto cell = [](double v) { return static_cast<int>(std::floor(v / kCellSize)); };
    // Negated so that NaN edges fail as well. The limit also keeps the cell numbers well within
    // int.
    if (!(std::abs(area.left()) < limit && std::abs(area.right()) < limit && std::abs(area.top()) < limit &&
          std::abs(area.bottom()) < limit))
        return {};
    return QRect(QPoint(cell(area.left()), cell(area.top())), QPoint(cell(area.right()), cell(area.bottom())));
}

std::uint64_t SceneIndex::cellKey(int x, int y)
{
    // Going through 32 unsigned bits stops a negative y from spreading its sign into the half that
    // holds x: (-1, 2) becomes 0xffffffff00000002.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

void SceneIndex::unplace(Entry& entry)
{
    if (entry.large) {
        large_.erase(std::find(large_.begin(), large_.end(), &entry));
        entry.large = false;
    }
    // For an entry outside the grid, cells is a default QRect with bottom -1 and top 0, so the
    // loop does not run.
    for (int y = entry.cells.top(); y <= entry.cells.bottom(); ++y) {
        for (int x = entry.cells.left(); x <= entry.cells.right(); ++x) {
            auto it = cells_.find(cellKey(x, y));
            if (it == cells_.end())
                continue;
            std::vector<Entry*>& list = it->second;
            auto at = std::find(list.begin(), list.end(), &entry);
            if (at != list.end()) {
                *at = list.back();
                list.pop_back();
            }
            // Empty lists are dropped so that cells_.size() counts the cells in use, which
            // forEachMeeting compares against.
            if (list.empty())
                cells_.erase(it);
        }
    }
    entry.cells = QRect();
}

void SceneIndex::place(Entry& entry)
{
    const bool empty = entry.own.isNull();
    QRect cells = empty ? QRect() : cellsOf(entry.own);
    // An extent that cellsOf cannot place goes to large_ rather than being lost. 8 by 8 cells
    // still fit the grid, while 9 by 8, being 72, do not. The product is taken in 64 bits because
    // a huge extent could overflow int.
    const bool large = !empty && (cells.isEmpty() || static_cast<qint64>(cells.width()) * cells.height() > kMaxCellsPerNode);
    if (large)
        cells = QRect();
    // A move within the same cells needs no grid work: queries test the entry's own extent, not
    // just its cells.
    if (cells == entry.cells && large == entry.large)
        return;
    unplace(entry);
    if (large) {
        large_.push_back(&entry);
        entry.large = true;
        return;
    }
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x)
            cells_[cellKey(x, y)].push_back(&entry);
    entry.cells = cells;
}

namespace {

// Whether two page rectangles meet, edges touching included; an empty one meets nothing.
bool meets(const QRectF& a, const QRectF& b)
{
    if (a.isNull() || b.isNull())
        return false;
    // QRectF::intersects would not do here, as it rejects touching edges and rectangles of zero
    // width or height.
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

} // namespace

// An entry spread over several cells is seen once for each, so a fresh stamp marks those already
// visited. Stamps start at 1 and a new entry holds 0, so it counts as unvisited. `f` must not
// change the grid or start another query, since cells_ and its lists are being iterated.
template <class F>
void SceneIndex::forEachMeeting(const QRectF& area, F f)
{
    if (area.isNull())
        return;
    const std::uint64_t stamp = ++stamp_;
    auto visit = [&](Entry* entry) {
        if (entry->stamp == stamp)
            return;
        entry->stamp = stamp;
        if (meets(entry->own, area))
            f(*entry);
    };
    for (Entry* entry : large_)
        visit(entry);
    const QRect range = cellsOf(area);
    // An area that cannot be placed has no range; the maximum count sends it to the branch that
    // goes through the cells in use. An area from 0 to 2560 on both axes asks for 11 by 11, or 121
    // cells, so with 40 in use those 40 are scanned instead.
    const qint64 count = range.isEmpty() ? std::numeric_limits<qint64>::max() : static_cast<qint64>(range.width()) * range.height();
    if (count > static_cast<qint64>(cells_.size())) {
        // More cells asked for than are in use: those in use are fewer to look at.
        for (auto& [key, list] : cells_) {
            // Undoes cellKey; the signed 32-bit casts bring negative cell numbers back.
            const int x = static_cast<int>(static_cast<std::int32_t>(key >> 32));
            const int y = static_cast<int>(static_cast<std::int32_t>(key & 0xffffffffu));
            if (range.isEmpty() || range.contains(x, y))
                for (Entry* entry : list)
                    visit(entry);
        }
        return;
    }
    for (int y = range.top(); y <= range.bottom(); ++y) {
        for (int x = range.left(); x <= range.right(); ++x) {
            auto it = cells_.find(cellKey(x, y));
            if (it != cells_.end())
                for (Entry* entry : it->second)
                    visit(entry);
        }
    }
}

std::vector<Drawable*> SceneIndex::ownExtentsMeeting(const QRectF& area)
{
    std::vector<Drawable*> out;
    forEachMeeting(area, [&out](Entry& entry) { out.push_back(entry.node.get()); });
    return out;
}

bool SceneIndex::nodesMeeting(const QRectF& area, int from, int to, std::vector<Visit>& out)
{
    out.clear();
    if (!root_)
        return true;
    renumber();
    // Most of the page: a walk costs no more than the query and the sort.
    const std::size_t most = entries_.size() / 2;
    std::vector<Entry*> found;
    bool tooMany = false;
    // The visit cannot be stopped early, so entries after the limit are just skipped. With 9
    // entries the limit is 4, and the fifth match gives up.
    forEachMeeting(area, [&](Entry& entry) {
        if (tooMany || entry.index < from || entry.index >= to)
            return;
        found.push_back(&entry);
        tooMany = found.size() > most;
    });
    if (tooMany)
        return false;
    // The ancestors, each once (the stamp of this query marks those taken).
    const std::uint64_t stamp = ++stamp_;
    const Drawable* root = root_.get();
    for (Entry* entry : found) {
        // A node with this stamp ends the climb, because its ancestors below the root were taken
        // along with it. The range [from, to) does not restrict ancestors.
        for (Entry* at = entry; at && at->stamp != stamp && at->node.get() != root;) {
            at->stamp = stamp;
            out.push_back({at->node.get(), at->parent, at->index});
            at = at->parent ? find(*at->parent) : nullptr;
        }
    }
    // Checked again because the ancestors may have pushed the count over the limit.
    if (out.size() > most) {
        out.clear();
        return false;
    }
    // A parent's index is lower than its children's, so sorting also puts each ancestor ahead of
    // its descendants.
    std::sort(out.begin(), out.end(), [](const Visit& a, const Visit& b) { return a.index < b.index; });
    return true;
}

} // namespace vandrel
