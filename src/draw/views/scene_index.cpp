#include "draw/views/scene_index.h"

namespace vandrel {

namespace {

// A child's global matrix from its parent's: the parent's frame, the child's matrix, its anchor.
Matrix2D childGlobal(const Matrix2D& parentGlobal, const Drawable& child)
{
    return parentGlobal.multiplied(child.matrix()).translated(-child.anchorOffset());
}

QRectF ownExtentOf(const Drawable& node, const Matrix2D& global)
{
    return node.visible() ? node.paintExtent(global) : QRectF();
}

} // namespace

SceneIndex::SceneIndex(DirtyCallback onDirty) : onDirty_(std::move(onDirty)) {}

SceneIndex::~SceneIndex()
{
    for (auto& [key, entry] : entries_)
        unsubscribe(*entry.node);
}

void SceneIndex::dirty(const Drawable* cause, const QRectF& area)
{
    if (onDirty_ && !area.isNull())
        onDirty_(cause, area);
}

void SceneIndex::subscribe(Drawable& node)
{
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

void SceneIndex::setRoot(std::shared_ptr<Drawable> root)
{
    if (root == root_)
        return;
    if (root_) {
        dirty(nullptr, subtreeExtent(*root_));
        remove(root_);
    }
    root_ = std::move(root);
    ++structureRevision_;
    if (root_) {
        add(root_, root_->calculateGlobalMatrix());
        dirty(nullptr, subtreeExtent(*root_));
    }
}

void SceneIndex::add(const std::shared_ptr<Drawable>& node, const Matrix2D& global)
{
    if (entries_.count(node.get()) != 0)
        return;
    Entry& entry = entries_[node.get()];
    entry.node = node;
    entry.parent = node->parent();
    entry.global = global;
    entry.visible = node->visible();
    entry.own = ownExtentOf(*node, global);
    subscribe(*node);
    for (const DrawablePtr& child : node->children().peek())
        add(child, childGlobal(global, *child));
    ++structureRevision_;
}

void SceneIndex::remove(const std::shared_ptr<Drawable>& node)
{
    auto it = entries_.find(node.get());
    if (it == entries_.end())
        return;
    unsubscribe(*node);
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
        refreshSubtree(node, global);
        invalidateUpward(entry->parent);
        dirty(&node, subtreeExtent(node));
        return;
    }
    const QRectF old = entry->own;
    entry->own = ownExtentOf(node, global);
    ++entry->revision;
    dirty(&node, old.united(entry->own));
    if (old != entry->own) {
        entry->subtreeValid = false;
        invalidateUpward(entry->parent);
    }
}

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
            dirty(nullptr, subtreeExtent(*node));
            invalidateUpward(entry->parent);
            remove(node);
        }
    }
}

void SceneIndex::refreshSubtree(Drawable& node, const Matrix2D& global)
{
    Entry* entry = find(node);
    if (!entry)
        return;
    entry->global = global;
    entry->visible = node.visible();
    entry->own = ownExtentOf(node, global);
    entry->subtreeValid = false;
    ++entry->revision;
    for (const DrawablePtr& child : node.children().peek())
        refreshSubtree(*child, childGlobal(global, *child));
}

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
    static const Matrix2D identity;
    const Entry* entry = find(node);
    return entry ? entry->global : identity;
}

std::uint64_t SceneIndex::revision(const Drawable& node) const
{
    const Entry* entry = find(node);
    return entry ? entry->revision : 0;
}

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

} // namespace vandrel
