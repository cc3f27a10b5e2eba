/*
 * Keeps performed steps in one list and undone steps in another, and moves a step across on undo
 * and redo. A new action passes settle, init and perform before it is merged or pushed, and the
 * last step of the undo list is the one open to merging. Closing that step also gives up the redo
 * steps set aside for it.
 */
#include "draw/actions/undo_history.h"

#include <utility>

namespace vandrel {

namespace {

bool hasEntries(const std::vector<DrawActionPtr>& list)
{
    return !list.empty();
}

} // namespace

// Both observables derive from the lists, which the class declares first so that they exist here.
UndoHistory::UndoHistory() : canUndo_(undoList_.transform(&hasEntries)), canRedo_(redoList_.transform(&hasEntries)) {}

bool UndoHistory::perform(const DrawActionPtr& action, IDrawableController& controller)
{
    if (!action)
        return false;
    // Must come before init and perform, while the document still shows what the top step left.
    settle();
    DrawActionPtr ready = action->init(controller);
    if (!ready) {
        if (action->isCommitted())
            commit();
        return false;
    }
    DrawActionPtr entry = ready->perform(controller);
    if (!undoList_.peek().empty()) {
        DrawAction& top = *undoList_.peek().back();
        if (!top.isCommitted() && entry->mergeId() != DrawMergeId::none && top.mergeId() == entry->mergeId() &&
            top.mergeWith(*entry)) {
            // With UndoDriverAction, an edit from 1 to 2 followed by a merge back to 1 makes
            // prevValue_ equal newValue_, so the step is dropped.
            if (top.isNoOp()) {
                undoList_.removeLast();
                // Nothing was changed after all: what could be redone before still can.
                if (!redoAside_.empty())
                    redoList_.addAll(std::exchange(redoAside_, {}));
                return true;
            }
            if (entry->isCommitted())
                commit();
            return true;
        }
        commit();
    }
    if (!redoList_.peek().empty()) {
        std::vector<DrawActionPtr> undone = redoList_.peek();
        redoList_.clear();
        if (!entry->isCommitted())
            redoAside_ = std::move(undone);
    }
    undoList_.add(std::move(entry));
    return true;
}

void UndoHistory::commit()
{
    if (!undoList_.peek().empty())
        undoList_.peek().back()->commit();
    redoAside_.clear();
}

void UndoHistory::settle()
{
    if (!undoList_.peek().empty())
        undoList_.peek().back()->settle();
}

bool UndoHistory::undo(IDrawableController& controller)
{
    if (undoList_.peek().empty())
        return false;
    settle();
    commit();
    DrawActionPtr last = undoList_.removeLast();
    // The action that undo returns is what can be redone, not necessarily the object removed.
    redoList_.add(last->undo(controller));
    return true;
}

bool UndoHistory::redo(IDrawableController& controller)
{
    if (redoList_.peek().empty())
        return false;
    settle();
    commit();
    DrawActionPtr last = redoList_.removeLast();
    undoList_.add(last->redo(controller));
    return true;
}

void UndoHistory::clear()
{
    undoList_.clear();
    redoList_.clear();
    redoAside_.clear();
}

} // namespace vandrel
