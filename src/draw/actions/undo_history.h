#pragma once

#include "core/observable.h"
#include "core/observable_list.h"
#include "draw/actions/draw_action.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace vandrel {

// The undo and redo lists of one document, and the one place where edit actions merge into steps
// (see DrawAction). Unlimited; cleared when a document is loaded or cleared. The lists are
// observable (an edit menu follows canUndo and canRedo).
class UndoHistory {
public:
    UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Runs a new action: init, perform, then either folds it into the open step on top (same merge
    // id, mergeWith agrees) or pushes it as a new step, closing the one below. False when init
    // refuses: nothing changes, except that a refused action with the commit flag still closes the
    // open step (a gesture that ends where its last edit left the value). What was undone can no
    // longer be redone once a step is recorded; while the step on top is open the redo list waits
    // aside, and comes back when that step is dropped as changing nothing (a menu's previews that
    // end where they began).
    bool perform(const DrawActionPtr& action, IDrawableController& controller);
    // Closes the step on top to further merges (a gesture ended without a last edit).
    void commit();
    // The document is about to change outside the history: the step on top takes what its own edit
    // left, so that undoing it gives back only what it changed (see DrawAction::settle).
    void settle();

    // False when there is nothing to undo or redo.
    bool undo(IDrawableController& controller);
    bool redo(IDrawableController& controller);
    void clear();

    ObservableList<DrawActionPtr>& undoList() { return undoList_; }
    ObservableList<DrawActionPtr>& redoList() { return redoList_; }
    Observable<bool>& canUndoObs() { return *canUndo_; }
    Observable<bool>& canRedoObs() { return *canRedo_; }
    bool canUndo() const { return !undoList_.peek().empty(); }
    bool canRedo() const { return !redoList_.peek().empty(); }
    std::size_t undoCount() const { return undoList_.peek().size(); }
    std::size_t redoCount() const { return redoList_.peek().size(); }

private:
    ObservableList<DrawActionPtr> undoList_;
    ObservableList<DrawActionPtr> redoList_;
    // The redo list while the open step on top may still come to nothing.
    std::vector<DrawActionPtr> redoAside_;
    std::unique_ptr<Observable<bool>> canUndo_;
    std::unique_ptr<Observable<bool>> canRedo_;
};

} // namespace vandrel
