#pragma once

#include "draw/drawables/drawable.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace vandrel {

// What an edit action reads of the document controller: the flat list of the current page's
// drawables and the selected ones among them. Both agree with the tree and the flags as they are
// at the read, also right after an action changed them; a read may bring the lists up to date, so
// an action never reads while it walks the list a read returned.
class IDrawableController {
public:
    virtual ~IDrawableController() = default;
    virtual const DrawableList& pageDrawables() = 0;
    virtual DrawableList selectedDrawables() = 0;
};

// The kinds of edits that can merge into the undo step before them (see DrawAction::mergeWith).
enum class DrawMergeId {
    none,              // never merges
    driverEdit,        // UndoDriverAction: the same driver
    drawablesUpdate,   // UpdateDrawableAction: the same drawables
    selection,         // SelectDrawablesAction: a rubber band's selection, move after move
};

// One undoable change of a document. init prepares it (none: there is nothing to do, and nothing
// is recorded); perform applies it and answers the entry for the undo list; undo takes it back and
// answers the entry for the redo list; redo performs it again with the redoing flag set. Actions
// are held by shared pointers: the history keeps them, and they keep what they act on alive.
//
// Merging: one drag, scrub or slider gesture is one undo step. An action of a mergeable kind
// (mergeId() other than none) that comes while the step on top of the history has the same id and
// is still open is folded into that step by mergeWith, after it has been performed. A step is open
// until an action with the commit flag closes it (the last edit of a gesture), another step is
// pushed over it, or it is undone. UndoHistory applies these rules; nothing else should.
class DrawAction : public std::enable_shared_from_this<DrawAction> {
public:
    explicit DrawAction(bool commit = true) : committed_(commit) {}
    virtual ~DrawAction() = default;

    virtual std::shared_ptr<DrawAction> init(IDrawableController& controller) = 0;
    virtual std::shared_ptr<DrawAction> perform(IDrawableController& controller) = 0;
    virtual std::shared_ptr<DrawAction> undo(IDrawableController& controller) = 0;
    std::shared_ptr<DrawAction> redo(IDrawableController& controller)
    {
        redoing_ = true;
        auto result = perform(controller);
        redoing_ = false;
        return result;
    }
    bool isRedoing() const { return redoing_; }

    virtual DrawMergeId mergeId() const { return DrawMergeId::none; }
    // Folds `next` (same id, already performed) into this step; false when it edits something
    // else. Called only on an open step.
    virtual bool mergeWith(const DrawAction& next)
    {
        (void)next;
        return false;
    }
    // A merged step that changes nothing (a slider scrubbed back to where it started) is dropped.
    virtual bool isNoOp() const { return false; }
    // The edit that made the step is over: a step that puts back whole states takes what the edit
    // left now, so that undo and redo write back only what the step itself changed, and a change
    // made later outside the history (a value that records no step) stays. Called before anything
    // else happens to the history and before such a change; until the step folds in another edit,
    // a later call changes nothing.
    virtual void settle() {}
    // Whether it may add, remove or move nodes: the controller then reads the tree anew for the
    // lists. Selection and property edits do not.
    virtual bool changesTree() const { return true; }

    // Whether the step is closed to further merges.
    bool isCommitted() const { return committed_; }
    void commit() { committed_ = true; }

protected:
    std::shared_ptr<DrawAction> self() { return shared_from_this(); }

private:
    bool redoing_ = false;
    bool committed_;
};

using DrawActionPtr = std::shared_ptr<DrawAction>;

inline bool containsDrawable(const DrawableList& list, const DrawablePtr& node)
{
    return std::find(list.begin(), list.end(), node) != list.end();
}

// The nodes of a list, for asking of many nodes whether the list holds them.
using DrawableSet = std::unordered_set<const Drawable*>;
inline DrawableSet drawableSetOf(const DrawableList& list)
{
    DrawableSet set;
    set.reserve(list.size());
    for (const DrawablePtr& node : list)
        set.insert(node.get());
    return set;
}

// Clears the selection of every page drawable, then selects the given ones.
inline void restoreSelection(IDrawableController& controller, const DrawableList& selected)
{
    for (const DrawablePtr& node : controller.pageDrawables())
        node->setSelected(false);
    for (const DrawablePtr& node : selected)
        node->setSelected(true);
}

} // namespace vandrel
